// The graphics canvas: our own implementation of the graphics library operations the
// plots use, named as the program's code names them (InitGraph, SetViewPort, Line,
// OutTextXY, ...). It draws into pixel pages in memory; frontends show the visual page.
// Adapters: colour VGA (driver 9, mode 2: 640x480, 16 colours, one page used) and
// Hercules monochrome (driver 7, mode 0: 720x348, two pages). The adapter that
// detection finds is colour VGA unless $QUORVIX_ADAPTER is "hercules" (or "none": no
// adapter, InitGraph fails). A page number beyond the adapter's last page means the last.
// Drawing is clipped to the viewport when clipping is on, and always to the screen;
// drawing before InitGraph ends the program with exit code 1.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/types.h"

namespace bgi {
// Driver numbers.
constexpr int kDetect = 0, kEGAMono = 5, kHercMono = 7, kATT400 = 8, kVGA = 9, kPC3270 = 10;
// Result codes of GraphResult.
constexpr int grOk = 0, grNoInitGraph = -1, grNotDetected = -2, grFileNotFound = -3,
              grInvalidDriver = -4, grNoLoadMem = -5, grNoScanMem = -6, grNoFloodMem = -7,
              grFontNotFound = -8, grNoFontMem = -9, grInvalidMode = -10, grError = -11,
              grIOerror = -12, grInvalidFont = -13, grInvalidFontNum = -14;
// Fonts.
constexpr int DefaultFont = 0, TriplexFont = 1, SmallFont = 2, SansSerifFont = 3, GothicFont = 4;
constexpr int HorizDir = 0, VertDir = 1;
// Justification.
constexpr int LeftText = 0, CenterText = 1, RightText = 2;
constexpr int BottomText = 0, TopText = 2;
// Line styles and widths.
constexpr int SolidLn = 0, DottedLn = 1, CenterLn = 2, DashedLn = 3, UserBitLn = 4;
constexpr int NormWidth = 1, ThickWidth = 3;
}  // namespace bgi

struct ViewPortType {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool clip = true;
};

struct Rgb {
  Byte r = 0, g = 0, b = 0;
};

struct LineSettingsType {
  int lineStyle = bgi::SolidLn;
  Word pattern = 0xFFFF;
  int thickness = bgi::NormWidth;
};

struct TextSettingsType {
  int font = bgi::DefaultFont, direction = bgi::HorizDir, charSize = 1;
  int horiz = bgi::LeftText, vert = bgi::TopText;
};

// A text drawn in the 8x8 bitmap font, as a terminal without pixel graphics shows it in
// characters: the absolute top-left pixel of its box, the glyphs' size (8 x size pixels a
// side), its direction (vertical text reads upwards from the box's bottom), colour and
// horizontal justification (bgi::LeftText, CenterText or RightText).
struct BitmapText {
  int x = 0, y = 0;
  int size = 1;
  bool vertical = false;
  Byte color = 0;
  std::string text;  // CP437
  int justify = 0;
};

class GraphicsCanvas {
 public:
  GraphicsCanvas();

  // Registration of the built-in drivers and fonts; returns a driver or font number,
  // or a negative result code.
  int RegisterBGIdriver(const std::string& name);
  int RegisterBGIfont(const std::string& name);

  void DetectGraph(int& driver, int& mode);
  // Starts graphics: driver 0 detects; writes the chosen driver and mode back.
  void InitGraph(int& driver, int& mode, const std::string& path);
  void SetGraphMode(int mode);
  int GetGraphMode() const;
  void RestoreCrtMode();
  void CloseGraph();
  int GraphResult();  // the last result code, reset to grOk by the call
  static std::string GraphErrorMsg(int code);

  void SetActivePage(int page);
  void SetVisualPage(int page);
  void ClearDevice();
  void SetViewPort(int x1, int y1, int x2, int y2, bool clip);
  ViewPortType GetViewSettings() const;
  void ClearViewPort();

  int GetMaxX() const;
  int GetMaxY() const;
  int GetMaxColor() const;
  void SetColor(int color);
  int GetColor() const;
  void SetBkColor(int color);  // palette entry 0 shows this standard colour
  int GetBkColor() const;

  void PutPixel(int x, int y, int color);  // viewport-relative
  int GetPixel(int x, int y) const;        // viewport-relative
  void Line(int x1, int y1, int x2, int y2);
  void MoveTo(int x, int y);
  void MoveRel(int dx, int dy);
  void LineTo(int x, int y);
  void LineRel(int dx, int dy);
  int GetX() const;
  int GetY() const;
  void Rectangle(int x1, int y1, int x2, int y2);
  void Bar(int x1, int y1, int x2, int y2);  // filled with the current colour
  void SetLineStyle(int style, Word pattern, int thickness);
  LineSettingsType GetLineSettings() const;

  // DefaultFont: the 8x8 bitmap font, each pixel drawn size x size. Stroke fonts: one
  // pixel per font unit at size 4, scaled by size / 4; their height runs from the
  // capital top to the descender bottom. Sizes are taken within 1..10.
  void SetTextStyle(int font, int direction, int size);
  void SetTextJustify(int horiz, int vert);
  TextSettingsType GetTextSettings() const;
  void OutTextXY(int x, int y, const std::string& cp437);
  // At the current position; left-justified horizontal text moves it past the text.
  void OutText(const std::string& cp437);
  int TextWidth(const std::string& cp437) const;
  int TextHeight(const std::string& cp437) const;

  // Hercules mode-control port writes, recorded for tests.
  void PortWrite(Word port, Byte value);
  const std::vector<std::pair<Word, Byte>>& PortWrites() const;

  // For frontends and tests.
  bool Active() const;  // graphics mode is on (between InitGraph/SetGraphMode and RestoreCrtMode)
  bool Initialized() const;
  int Width() const;   // GetMaxX() + 1
  int Height() const;  // GetMaxY() + 1
  int VisualPage() const;
  int ActivePage() const;
  int PageCount() const;
  // Colour number of an absolute pixel of a page (not clipped, not viewport-relative).
  Byte PagePixel(int page, int x, int y) const;
  Rgb PaletteRgb(int color) const;
  // The latest 8x8 texts drawn on a page since it was last cleared, oldest first; a text
  // drawn at the place of an earlier one replaces it. Later drawing may cover them.
  const std::vector<BitmapText>& PageTexts(int page) const;
  // Counts every change to pixels, pages or mode, so frontends redraw only when needed.
  std::uint64_t Version() const;

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

// The canvas the program draws on (the one installed in the platform services).
GraphicsCanvas& Graph();
