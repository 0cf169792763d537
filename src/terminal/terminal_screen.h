// The terminal frontend's picture of the program (inside an ncursesw session): the 80x25
// text grid centred in the terminal, or, while the graphics canvas is active, its visible
// page as large as the terminal allows keeping its aspect, as kitty graphics, sixels (never
// larger than the terminal takes) or Unicode blocks with the 8x8 texts as characters, with
// the status band's text on the last row; a terminal smaller than 80x25 shows a request to enlarge
// it instead. Pixel pictures shown smaller than the page would lose rows and columns of
// their 8x8 glyphs, so there the texts are characters too, over a picture at least 80
// columns wide that leaves their cells to them (blocks when the sixel limit has no room).
// Present draws only what changed since the last time.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "display/console.h"
#include "display/graph.h"
#include "pictures/band_reader.h"
#include "pictures/block_renderer.h"
#include "pictures/terminal_colors.h"
#include "terminal/terminal_replies.h"
#include "terminal/text_overlay.h"

struct GraphicsSetup {
  GraphicsRendering rendering = GraphicsRendering::Blocks;
  BlockShape shape = BlockShape::Quadrants;
  int cellWidth = 0, cellHeight = 0;  // pixels of a terminal cell, 0 when unknown
  PixelSize sixelLimit{1000, 1000};   // the largest sixel image the terminal shows
};

// Writes bytes straight to the terminal (standard output), past ncurses.
void WriteToTerminal(std::string_view bytes);

class TerminalScreen {
 public:
  using Time = std::chrono::steady_clock::time_point;
  static constexpr std::chrono::milliseconds kFrameInterval{50};  // at most 20 frames a second

  explicit TerminalScreen(const GraphicsSetup& setup);

  // Draws what changed now.
  void Present();
  // Draws what changed if a frame interval has passed since the last drawing.
  void PresentThrottled();
  // Something changed that is not drawn yet.
  bool Dirty() const;
  // The time until a throttled drawing may come, when Dirty().
  std::chrono::milliseconds UntilNextFrame() const;
  // The next drawing repaints everything (after a resize, a stop or the shell).
  void Invalidate();
  // Takes the terminal's new size.
  void Resize(int rows, int columns, int pixelWidth, int pixelHeight);
  // Removes pixel graphics the terminal keeps apart from its text (kitty pictures).
  void ClearPixelGraphics();

 private:
  enum class View { None, TooSmall, Text, Graphics };

  View WantedView() const;
  void Enter(View view);
  void DrawTooSmall();
  void DrawText();
  void DrawTextCursor();
  void DrawGraphics();
  void DrawBlocks(const IndexedImage& picture, const std::vector<BitmapText>& texts, int rows);
  int CellWidth() const;  // pixels of a cell, told or assumed
  int CellHeight() const;
  void DrawBandRow(const BandText& band);
  void FillRows(int rows, TermColor color);
  // The picture is shown smaller than its own size, where its 8x8 texts would lose pixels.
  bool Shrinks(const IndexedImage& picture, int rows) const;
  // The cells of a shrunk picture with its texts as characters; no columns when too few fit.
  CellBox TextBox(const IndexedImage& picture, int rows) const;
  // The picture without the characters' ink, under the characters placed over it.
  void DrawUnderTexts(const TextOverlay& overlay, const CellBox& box, Byte background, int rows);
  void DrawSixel(const IndexedImage& picture, int rows);
  void DrawKitty(const IndexedImage& picture, int rows);
  void SetCursorVisible(bool visible);
  void Put(int y, int x, char32_t glyph, TermColor fg, TermColor bg, bool blink);
  int PairOf(TermColor fg, TermColor bg);
  TermColor GraphColor(Byte color) const;

  GraphicsSetup setup_;
  ColorDepth depth_;
  View shown_ = View::None;
  bool invalid_ = true;
  bool fullText_ = true;  // the next text drawing draws every cell
  int cursorShown_ = -1;  // curs_set state we last asked for, -1 unknown
  std::array<Cell, TextConsole::kCols * TextConsole::kRows> drawn_{};
  std::uint64_t textVersion_ = 0, graphVersion_ = 0;
  Time lastPresent_{};
  std::array<Rgb, 16> palette_{};  // of the graphics page being drawn
  std::unordered_map<std::uint64_t, int> pairs_;
  int nextPair_ = 1;
  int imageRows_ = 0;  // rows covered by pixel graphics, 0 when none are shown
};
