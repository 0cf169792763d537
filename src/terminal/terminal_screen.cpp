/*
 * Draws the program's text console or graphics page on the terminal, through ncurses for character
 * cells and through raw escape sequences for sixel and kitty pictures. Present compares version
 * counters with those last drawn, lets Enter reset everything when the view changes or the screen
 * is invalid, and then runs DrawText or DrawGraphics. DrawGraphics captures the page, splits off
 * the status band and picks blocks, a pixel picture, or a shrunk picture combined with real
 * characters. Cells are flushed by ncurses before picture bytes go out, and the cursor is then put
 * back where ncurses expects it. The ncurses screen must be running before a TerminalScreen is
 * made.
 */
#include "terminal/terminal_screen.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

#include "display/console.h"
#include "display/fonts.h"
#include "display/graph.h"
#include "pictures/band_reader.h"
#include "pictures/indexed_image.h"
#include "pictures/kitty_image.h"
#include "pictures/sixel_encoder.h"
#include "platform/services.h"
#include "terminal/picture_fit.h"
#include "terminal/text_overlay.h"
#include "text/cp437.h"

#ifndef NCURSES_WIDECHAR
// Must come before curses.h, which declares cchar_t, setcchar and the other wide-character calls
// only when this is set.
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>

namespace {

constexpr int kBandRows = 10;  // the graphics status band at the bottom of the page
constexpr int kImageId = 1;
// Pixels of a terminal cell when the terminal does not tell.
constexpr int kDefaultCellWidth = 8, kDefaultCellHeight = 16;
// Block pictures keep the page's aspect only as far as the 8x8 texts over them keep one
// cell a character: the page is 80 characters wide.
constexpr int kTextColumns = 80;
// The colour number of pixels that a sixel image leaves unpainted (the page has 16).
constexpr Byte kUnpainted = 16;

using SteadyClock = std::chrono::steady_clock;

int ScreenRows() { return LINES; }
int ScreenColumns() { return COLS; }

// Rows and columns count from 0 here, but from 1 in the escape sequence.
void MoveTerminalCursor(int row, int column) {
  WriteToTerminal("\033[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H");
}

// Puts the terminal's cursor back where ncurses believes it is, after bytes past ncurses.
void RealignCursor() {
  // curscr is ncurses' record of the physical screen. Later updates may move the cursor relative
  // to that position, so a cursor left elsewhere would put text in the wrong cells.
  int row = 0, column = 0;
  getyx(curscr, row, column);
  MoveTerminalCursor(row, column);
}

// The visible page split into the picture and the status band's text.
struct PageParts {
  IndexedImage picture;
  std::optional<BandText> band;
  std::array<Rgb, 16> palette{};
  std::vector<BitmapText> texts;
};

// The band's text, read again only when its pixels changed.
std::optional<BandText> BandTextOf(const IndexedImage& band) {
  static IndexedImage lastBand;
  static std::optional<BandText> lastText;
  // The cache also remembers that a band held no readable text, so an unchanged picture area is
  // not read again on each frame.
  if (!(band == lastBand)) {
    lastText = ReadBandText(band, Vga8x8Font());
    lastBand = band;
  }
  return lastText;
}

PageParts CapturePage(const GraphicsCanvas& g) {
  PageParts parts;
  IndexedImage page(g.Width(), g.Height());
  const int visual = g.VisualPage();
  for (int y = 0; y < page.height; ++y) {
    for (int x = 0; x < page.width; ++x) page.Set(x, y, g.PagePixel(visual, x, y));
  }
  for (int c = 0; c < 16; ++c) parts.palette[c] = g.PaletteRgb(c);
  parts.texts = g.PageTexts(visual);
  // On a page 200 pixels high the band is rows 190 to 199 and the picture rows 0 to 189. When no
  // text can be read there, the whole page stays the picture.
  if (page.height > kBandRows) {
    parts.band = BandTextOf(Rows(page, page.height - kBandRows, kBandRows));
  }
  parts.picture = parts.band ? Rows(page, 0, page.height - kBandRows) : std::move(page);
  return parts;
}

}  // namespace

// Returns once all bytes are written or the terminal fails. Short writes continue with the
// remainder, an interrupted write is retried, and a full non-blocking output is waited for in
// steps of up to 100 ms.
void WriteToTerminal(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EAGAIN) {
      pollfd out{STDOUT_FILENO, POLLOUT, 0};
      poll(&out, 1, 100);
    } else if (n < 0 && errno != EINTR) {
      return;  // the terminal is gone
    }
  }
}

// has_colors and COLORS have meaning only after ncurses has started its colours, so construction
// has to follow that.
TerminalScreen::TerminalScreen(const GraphicsSetup& setup)
    : setup_(setup), depth_(has_colors() ? DepthOf(COLORS) : ColorDepth::Mono) {}

// Size is checked first, so a terminal that is too small gets the message even while graphics are
// active.
TerminalScreen::View TerminalScreen::WantedView() const {
  if (ScreenRows() < TextConsole::kRows || ScreenColumns() < TextConsole::kCols) {
    return View::TooSmall;
  }
  return Sys().graph && Sys().graph->Active() ? View::Graphics : View::Text;
}

bool TerminalScreen::Dirty() const {
  const View want = WantedView();
  if (invalid_ || want != shown_) return true;
  if (want == View::Text) return Con().Version() != textVersion_;
  // WantedView returns Graphics only with a non-null graph, so the pointer needs no second check
  // here.
  if (want == View::Graphics) return Sys().graph->Version() != graphVersion_;
  return false;
}

std::chrono::milliseconds TerminalScreen::UntilNextFrame() const {
  const auto since =
      std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - lastPresent_);
  // Never negative, so a frame that is overdue gives a wait of 0.
  return std::max(std::chrono::milliseconds(0), kFrameInterval - since);
}

void TerminalScreen::Invalidate() { invalid_ = true; }

void TerminalScreen::Resize(int rows, int columns, int pixelWidth, int pixelHeight) {
  if (rows > 0 && columns > 0) resizeterm(rows, columns);
  // The cell size is the window's pixels divided by its cells: 800 pixels over 100 columns gives
  // 8. Without pixel sizes the earlier cell size is kept.
  if (pixelWidth > 0 && pixelHeight > 0 && rows > 0 && columns > 0) {
    setup_.cellWidth = pixelWidth / columns;
    setup_.cellHeight = pixelHeight / rows;
  }
  Invalidate();
}

// Kitty images lie apart from the character cells, so repainting the cells does not remove them
// and they need their own delete command. Sixels are wiped by the full repaint in Enter.
void TerminalScreen::ClearPixelGraphics() {
  if (setup_.rendering == GraphicsRendering::Kitty && imageRows_ > 0) {
    WriteToTerminal(KittyDeleteAll());
  }
  imageRows_ = 0;
}

// A change that comes too early is not lost: Dirty stays true until a later call presents it.
void TerminalScreen::PresentThrottled() {
  if (SteadyClock::now() - lastPresent_ >= kFrameInterval && Dirty()) Present();
}

void TerminalScreen::Present() {
  if (!Dirty()) return;
  const View want = WantedView();
  // Enter sets shown_, which the two lines below test, so it has to run first. TooSmall is drawn
  // by Enter itself.
  if (invalid_ || want != shown_) Enter(want);
  if (shown_ == View::Text) DrawText();
  if (shown_ == View::Graphics) DrawGraphics();
  lastPresent_ = SteadyClock::now();
}

// Prepares a full redraw in the given view. It clears the invalid mark, so a resize while the
// terminal is too small comes through here again and updates the size in the message.
void TerminalScreen::Enter(View view) {
  ClearPixelGraphics();
  // The terminal's real cursor state is unknown now; -1 makes SetCursorVisible send it afresh.
  if (invalid_) cursorShown_ = -1;
  werase(stdscr);
  clearok(curscr, TRUE);  // repaints all, which also wipes sixels from the screen
  shown_ = view;
  invalid_ = false;
  // One less than the current version never equals it, so the draw methods do not take their early
  // return for unchanged content.
  textVersion_ = Con().Version() - 1;
  graphVersion_ = Sys().graph ? Sys().graph->Version() - 1 : 0;
  fullText_ = true;
  if (view == View::TooSmall) DrawTooSmall();
}

void TerminalScreen::SetCursorVisible(bool visible) {
  if (cursorShown_ == static_cast<int>(visible)) return;
  // ncurses sends nothing when it believes the cursor already has the wanted state. Setting the
  // opposite first makes the next call reach the terminal.
  if (cursorShown_ < 0) curs_set(visible ? 0 : 1);  // the terminal may differ from ncurses
  curs_set(visible ? 1 : 0);
  cursorShown_ = visible;
}

// Gives each colour combination one ncurses pair, made on first use and kept in pairs_ for reuse.
int TerminalScreen::PairOf(TermColor fg, TermColor bg) {
  // The foreground fills the upper 32 bits and the background the lower ones: 1 on 2 is
  // 0x100000002. The unsigned 32-bit cast keeps a negative background number from spilling into
  // the foreground half.
  const std::uint64_t key =
      (static_cast<std::uint64_t>(fg.number) << 32) | static_cast<std::uint32_t>(bg.number);
  if (const auto found = pairs_.find(key); found != pairs_.end()) return found->second;
  if (nextPair_ >= COLOR_PAIRS) return 0;  // all pairs taken: the terminal's own colours
  init_extended_pair(nextPair_, fg.number, bg.number);
  pairs_.emplace(key, nextPair_);
  return nextPair_++;
}

void TerminalScreen::Put(int y, int x, char32_t glyph, TermColor fg, TermColor bg, bool blink) {
  attr_t attrs = blink ? A_BLINK : A_NORMAL;
  if (fg.bold) attrs |= A_BOLD;
  int pair = 0;
  if (depth_ == ColorDepth::Mono) {
    // Without colours, any background other than number 0 is shown as reverse video.
    if (bg.number != 0) attrs |= A_REVERSE;
  } else {
    pair = PairOf(fg, bg);
  }
  const wchar_t text[2] = {static_cast<wchar_t>(glyph), L'\0'};
  cchar_t cell;
  // ncurses takes the pair number from the int behind the last argument, which replaces the short
  // argument 0 and allows numbers beyond its range.
  setcchar(&cell, text, attrs, 0, &pair);
  mvwadd_wch(stdscr, y, x, &cell);
}

void TerminalScreen::DrawTooSmall() {
  SetCursorVisible(false);
  const std::string lines[] = {
      "The terminal is too small for Quorvix.",
      "Please enlarge it to at least " + std::to_string(TextConsole::kCols) + " x " +
          std::to_string(TextConsole::kRows) + ".",
      "(now " + std::to_string(ScreenColumns()) + " x " + std::to_string(ScreenRows()) + ")",
  };
  // Centred, but never above or left of the screen: on 60 x 20 the first line starts at row 8.
  // Text wider than the screen is cut off.
  const int top = std::max(0, (ScreenRows() - 3) / 2);
  for (int i = 0; i < 3; ++i) {
    const int left = std::max(0, (ScreenColumns() - static_cast<int>(lines[i].size())) / 2);
    mvwaddnstr(stdscr, top + i, left, lines[i].c_str(), ScreenColumns());
  }
  wnoutrefresh(stdscr);
  doupdate();
}

void TerminalScreen::DrawText() {
  const TextConsole& con = Con();
  if (con.Version() == textVersion_) return;
  // The 80x25 grid is centred: a terminal of 100 x 30 leaves 10 columns to its left and 2 rows
  // above.
  const int top = (ScreenRows() - TextConsole::kRows) / 2;
  const int left = (ScreenColumns() - TextConsole::kCols) / 2;
  const auto& vga = VgaPalette();
  for (int row = 1; row <= TextConsole::kRows; ++row) {
    for (int column = 1; column <= TextConsole::kCols; ++column) {
      const Cell& cell = con.At(column, row);
      Cell& drawn = drawn_[(row - 1) * TextConsole::kCols + (column - 1)];
      // drawn_ holds the cells last put on the screen. After Enter has erased the window it no
      // longer matches, so fullText_ forces every cell out once.
      if (cell == drawn && !fullText_) continue;
      // The low four attribute bits are the foreground, the next three the background and the top
      // bit blinks: 0x9E is colour 14 on 1, blinking.
      Put(top + row - 1, left + column - 1, Cp437ToUnicode(cell.ch),
          TerminalColorOf(vga[cell.attr & 15], depth_),
          TerminalColorOf(vga[(cell.attr >> 4) & 7], depth_), (cell.attr & 0x80) != 0);
      drawn = cell;
    }
  }
  // Put moves the window's cursor, so the final position is set after all cells and before the
  // refresh.
  DrawTextCursor();
  fullText_ = false;
  textVersion_ = con.Version();
  wnoutrefresh(stdscr);
  doupdate();
}

void TerminalScreen::DrawTextCursor() {
  const TextConsole& con = Con();
  if (!con.CursorVisible()) {
    SetCursorVisible(false);
    return;
  }
  const int top = (ScreenRows() - TextConsole::kRows) / 2;
  const int left = (ScreenColumns() - TextConsole::kCols) / 2;
  wmove(stdscr, top + con.CursorRow() - 1, left + con.CursorColumn() - 1);
  SetCursorVisible(true);
}

// Uses the palette of the page captured last; DrawGraphics sets palette_ before anything asks for
// a colour.
TermColor TerminalScreen::GraphColor(Byte color) const {
  return TerminalColorOf(palette_[color & 15], depth_);
}

void TerminalScreen::DrawGraphics() {
  const GraphicsCanvas& g = *Sys().graph;
  if (g.Version() == graphVersion_) return;
  graphVersion_ = g.Version();
  SetCursorVisible(false);
  const PageParts parts = CapturePage(g);
  palette_ = parts.palette;
  const bool sixel = setup_.rendering == GraphicsRendering::Sixel;
  // The band takes the last row. Sixel output leaves that row free even without a band, since an
  // image reaching the bottom line can scroll the screen.
  const int rows = parts.band || sixel ? ScreenRows() - 1 : ScreenRows();
  if (parts.band) DrawBandRow(*parts.band);
  const bool pixels = setup_.rendering != GraphicsRendering::Blocks;
  // A shrunk picture with 8x8 texts shows them as characters; one without keeps its shape.
  const bool shrunk = pixels && !parts.texts.empty() && Shrinks(parts.picture, rows);
  const CellBox textBox = shrunk ? TextBox(parts.picture, rows) : CellBox{};
  if (!pixels || (shrunk && textBox.columns == 0)) {  // blocks, also where the texts find no room
    DrawBlocks(parts.picture, parts.texts, rows);
    wnoutrefresh(stdscr);
    doupdate();
    return;
  }
  const Byte background = BackgroundOf(parts.picture);
  FillRows(rows, GraphColor(background));  // around the picture
  TextOverlay overlay;
  if (shrunk) {
    overlay = PlaceTexts(parts.picture, parts.texts, textBox, Vga8x8Font());
    for (const OverlayChar& c : overlay.chars) {
      Put(c.row, c.column, Cp437ToUnicode(c.ch), GraphColor(c.color), GraphColor(background),
          false);
    }
  }
  // Cells go out before the picture; flushed afterwards, they would paint over the sixels.
  wnoutrefresh(stdscr);
  doupdate();
  if (shrunk) {
    DrawUnderTexts(overlay, textBox, background, rows);
  } else if (sixel) {
    DrawSixel(parts.picture, rows);
  } else {
    DrawKitty(parts.picture, rows);
  }
}

// True when the picture would lose pixels at its normal fit. A box of 60 columns with 8-pixel
// cells has 480 pixels, so a picture 640 wide shrinks.
bool TerminalScreen::Shrinks(const IndexedImage& picture, int rows) const {
  if (setup_.rendering == GraphicsRendering::Sixel) {
    const SixelFit fit = FitSixel(picture.width, picture.height, ScreenColumns(), rows, CellWidth(),
                                  CellHeight(), setup_.sixelLimit);
    return fit.width < picture.width || fit.height < picture.height;
  }
  const CellBox box =
      FitCells(picture.width, picture.height, ScreenColumns(), rows, CellWidth(), CellHeight());
  return box.columns * CellWidth() < picture.width || box.rows * CellHeight() < picture.height;
}

CellBox TerminalScreen::TextBox(const IndexedImage& picture, int rows) const {
  // Only sixel has an image size limit of its own; for kitty the limit is simply the whole
  // available area.
  const PixelSize limit = setup_.rendering == GraphicsRendering::Sixel
                              ? setup_.sixelLimit
                              : PixelSize{ScreenColumns() * CellWidth(), rows * CellHeight()};
  return FitTextCells(picture.width, picture.height, ScreenColumns(), rows, CellWidth(),
                      CellHeight(), kTextColumns, limit);
}

// Sends the shrunk picture around characters that are already on the screen. The overlay must have
// been placed with this same box, as its screen positions are turned into pixels relative to the
// box.
void TerminalScreen::DrawUnderTexts(const TextOverlay& overlay, const CellBox& box, Byte background,
                                    int rows) {
  const int cellWidth = CellWidth(), cellHeight = CellHeight();
  IndexedImage scaled =
      ScaleKeepingInk(overlay.rest, box.columns * cellWidth, box.rows * cellHeight);
  const bool sixel = setup_.rendering == GraphicsRendering::Sixel;
  // The characters' cells: left unpainted in sixels, where the text under them shows, and
  // in the background under kitty's text.
  const Byte under = sixel ? kUnpainted : background;
  for (const OverlayChar& c : overlay.chars) {
    // With 8-pixel cells and a box starting at column 10, a character at column 12 covers pixels
    // 16 to 23 of the scaled picture.
    const int left = (c.column - box.column) * cellWidth, top = (c.row - box.row) * cellHeight;
    for (int y = top; y < top + cellHeight; ++y) {
      for (int x = left; x < left + cellWidth; ++x) scaled.Set(x, y, under);
    }
  }
  MoveTerminalCursor(box.row, box.column);
  if (sixel) {
    const std::vector<Rgb> palette(palette_.begin(), palette_.end());
    WriteToTerminal(EncodeSixel(scaled, palette, kUnpainted));
  } else {
    WriteToTerminal(KittyPicture(scaled, palette_, box.columns, box.rows, kImageId));
  }
  RealignCursor();
  imageRows_ = rows;
}

void TerminalScreen::FillRows(int rows, TermColor color) {
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < ScreenColumns(); ++x) Put(y, x, U' ', color, color, false);
  }
}

// Gives the default when the terminal told nothing or a division in Resize came to 0, so the
// result is always positive.
int TerminalScreen::CellWidth() const {
  return setup_.cellWidth > 0 ? setup_.cellWidth : kDefaultCellWidth;
}

int TerminalScreen::CellHeight() const {
  return setup_.cellHeight > 0 ? setup_.cellHeight : kDefaultCellHeight;
}

// Composes the whole area in memory and then puts each cell once: background first, then the block
// picture, then the characters.
void TerminalScreen::DrawBlocks(const IndexedImage& picture, const std::vector<BitmapText>& texts,
                                int rows) {
  const int columns = ScreenColumns();
  const CellBox box = FitCells(picture.width, picture.height, columns, rows, CellWidth(),
                               CellHeight(), kTextColumns);
  const Byte background = BackgroundOf(picture);
  std::vector<BlockCell> cells(static_cast<std::size_t>(columns) * rows,
                               BlockCell{U' ', background, background});
  const TextOverlay overlay = PlaceTexts(picture, texts, box, Vga8x8Font());
  const std::vector<BlockCell> shown =
      RenderBlocks(overlay.rest, box.columns, box.rows, setup_.shape);
  for (int y = 0; y < box.rows; ++y) {
    // Copies one row of the box into the wider screen row. With 100 columns and a box at row 2,
    // column 10, its second row starts at index 310.
    std::copy_n(shown.begin() + y * box.columns, box.columns,
                cells.begin() + (box.row + y) * columns + box.column);
  }
  for (const OverlayChar& c : overlay.chars) {
    // Only glyph and foreground change, so the character stands on the background colour the block
    // picture gave this cell.
    BlockCell& cell = cells[c.row * columns + c.column];
    cell.glyph = Cp437ToUnicode(c.ch);
    cell.fg = c.color;
  }
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < columns; ++x) {
      const BlockCell& cell = cells[y * columns + x];
      Put(y, x, cell.glyph, GraphColor(cell.fg), GraphColor(cell.bg), false);
    }
  }
}

// Centres the band's text in the last row. With 80 characters on 100 columns they fill columns 10
// to 89; text that is too long loses its right end.
void TerminalScreen::DrawBandRow(const BandText& band) {
  const int y = ScreenRows() - 1, columns = ScreenColumns();
  const int shown = std::min(static_cast<int>(band.text.size()), columns);
  const int left = (columns - shown) / 2;
  const TermColor bg = GraphColor(band.background);
  for (int x = 0; x < columns; ++x) {
    const int i = x - left;
    if (i < 0 || i >= shown) {
      Put(y, x, U' ', bg, bg, false);
    } else {
      // Through Byte, because a plain char may be signed and CP437 codes above 127 would turn
      // negative.
      Put(y, x, Cp437ToUnicode(static_cast<Byte>(band.text[i])), GraphColor(band.colors[i]), bg,
          false);
    }
  }
}

void TerminalScreen::DrawSixel(const IndexedImage& picture, int rows) {
  const SixelFit fit = FitSixel(picture.width, picture.height, ScreenColumns(), rows, CellWidth(),
                                CellHeight(), setup_.sixelLimit);
  // The picture is scaled here to its final pixel size before encoding, unlike the kitty picture.
  const IndexedImage scaled = ScaleKeepingInk(picture, fit.width, fit.height);
  const std::vector<Rgb> palette(palette_.begin(), palette_.end());
  MoveTerminalCursor(fit.row, fit.column);
  WriteToTerminal(EncodeSixel(scaled, palette));
  RealignCursor();
  imageRows_ = rows;
}

void TerminalScreen::DrawKitty(const IndexedImage& picture, int rows) {
  const CellBox box =
      FitCells(picture.width, picture.height, ScreenColumns(), rows, CellWidth(), CellHeight());
  MoveTerminalCursor(box.row, box.column);
  // Goes out at its own size along with the box in cells, which the terminal scales it to. Each
  // frame uses the same image id.
  WriteToTerminal(KittyPicture(picture, palette_, box.columns, box.rows, kImageId));
  RealignCursor();
  imageRows_ = rows;
}
