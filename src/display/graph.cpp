/*
 * Draws lines, bars, pixels and text into in-memory pages of one colour number per pixel, and lets
 * frontends read the pages, palette and recorded texts back. InitGraph and SetGraphMode choose a
 * table entry and pass it to StartMode, which allocates blank pages and restores the default
 * settings. Drawing checks that graphics were started and then sets its pixels through
 * PlotAbsolute, where clipping and colour masking take place. Viewport, position, colour and
 * styles are shared state that later calls depend on. Refused arguments leave a result code for
 * GraphResult, and a version counter tells frontends when to redraw.
 */
#include "display/graph.h"

#include <strings.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "display/fonts.h"
#include "platform/services.h"

using namespace bgi;

namespace {

// A mode is identified by driver and mode together. maxColor also serves as a bit mask for colour
// numbers, so it must be one less than a power of two, as 15 and 1 are.
struct ModeInfo {
  int driver, mode, width, height, pages, maxColor;
};

// The modes the canvas provides: the three VGA modes and the Hercules page mode.
constexpr ModeInfo kModes[] = {
    {kVGA, 0, 640, 200, 4, 15},
    {kVGA, 1, 640, 350, 2, 15},
    {kVGA, 2, 640, 480, 1, 15},
    {kHercMono, 0, 720, 348, 2, 1},
};

// Gives null for an unknown pair, which InitGraph and SetGraphMode turn into grInvalidMode.
const ModeInfo* FindMode(int driver, int mode) {
  for (const ModeInfo& m : kModes) {
    if (m.driver == driver && m.mode == mode) return &m;
  }
  return nullptr;
}

constexpr Rgb kVgaPalette[16] = {
    {0, 0, 0},     {0, 0, 170},     {0, 170, 0},    {0, 170, 170},   {170, 0, 0},   {170, 0, 170},
    {170, 85, 0},  {170, 170, 170}, {85, 85, 85},   {85, 85, 255},   {85, 255, 85}, {85, 255, 255},
    {255, 85, 85}, {255, 85, 255},  {255, 255, 85}, {255, 255, 255},
};

// Indexed by line style, SolidLn to DashedLn; UserBitLn has no entry because the caller supplies
// its pattern. DrawLine reads from the highest bit, so 0xCCCC gives two pixels on, two off.
constexpr Word kLinePatterns[] = {0xFFFF, 0xCCCC, 0xFC78, 0xF8F8};

// Sizes beyond this are drawn at this size, as the classic library does.
constexpr int kMaxCharSize = 10;
// Stroke fonts have their natural size (one pixel per font unit) at this size.
constexpr double kNaturalStrokeSize = 4.0;

const char kNotInitialized[] = "BGI Error: Graphics not initialized (use InitGraph)\n";

// The adapter found by detection: colour VGA, unless $QUORVIX_ADAPTER names "hercules",
// or "none" for a machine without a graphics adapter.
void DetectAdapter(int& driver, int& mode) {
  // Upper and lower case count the same. An unset variable or any other value gives VGA, and
  // "none" leaves the caller's mode as it was.
  const char* env = std::getenv("QUORVIX_ADAPTER");
  if (env && strcasecmp(env, "hercules") == 0) {
    driver = kHercMono;
    mode = 0;
  } else if (env && strcasecmp(env, "none") == 0) {
    driver = grNotDetected;
  } else {
    driver = kVGA;
    mode = 2;
  }
}

// The top-left corner of a text, relative to the viewport; Plot adds the viewport's origin later.
struct Box {
  int left, top;
};

}  // namespace

// All state of a canvas. A pixel is a colour number, not an RGB value, so a palette change
// recolours what is already drawn.
struct GraphicsCanvas::Impl {
  // initialized means that pages exist and drawing is allowed; active means that graphics mode is
  // showing. RestoreCrtMode clears only the second.
  bool initialized = false, active = false;
  // Starts as a real mode so that sizes and the colour limit have values before InitGraph.
  ModeInfo mode{kVGA, 2, 640, 480, 1, 15};
  std::vector<std::vector<Byte>> pages;
  std::vector<std::vector<BitmapText>> texts;  // of each page
  int activePage = 0, visualPage = 0;
  ViewPortType view;
  // The current position, relative to the viewport.
  int cpX = 0, cpY = 0;
  int color = 15, bkColor = 0;
  LineSettingsType line;
  TextSettingsType text;
  int result = grOk;
  std::array<Rgb, 16> palette{};
  std::vector<std::pair<Word, Byte>> portWrites;
  // Relaxed atomic steps keep the count itself whole; they put no order on the pixel writes around
  // it.
  std::atomic<std::uint64_t> version{0};

  void Touch() { version.fetch_add(1, std::memory_order_relaxed); }
  void RequireInit() const {
    // Must come before any use of pages[activePage], as pages is empty before StartMode and after
    // CloseGraph.
    if (!initialized) Terminate(1, kNotInitialized);
  }
  void StartMode(const ModeInfo& m);
  void ResetSettings();
  void PlotAbsolute(int x, int y, int c);
  void Plot(int x, int y, int c) { PlotAbsolute(x + view.x1, y + view.y1, c); }
  void DrawLine(int x1, int y1, int x2, int y2, Word pattern, int thickness);
  void FillAbsolute(int x1, int y1, int x2, int y2, int c);
  // With two pages, 5 becomes page 1 and -1 becomes page 0, so the result is a usable index once a
  // mode has started.
  int PageIndex(int page) const { return std::clamp(page, 0, mode.pages - 1); }

  // Text.
  int CharSize() const { return std::clamp(text.charSize, 1, kMaxCharSize); }
  // Size 4 gives 1.0, size 1 gives 0.25 and size 10 gives 2.5 pixels per font unit.
  double StrokeScale() const { return CharSize() / kNaturalStrokeSize; }
  int Width(const std::string& s) const;
  int Height() const;
  Box TextBox(int x, int y, int w, int h) const;
  void TextPixel(const Box& box, int w, int u, int v);
  void TextLine(const Box& box, int w, int u1, int v1, int u2, int v2);
  void DrawBitmapText(const Box& box, int w, const std::string& s);
  void DrawStrokeText(const Box& box, int w, const std::string& s);
  void DrawText(int x, int y, const std::string& s);
  void RecordBitmapText(const Box& box, const std::string& s);
  void ForgetTexts(int x1, int y1, int x2, int y2);
};

void GraphicsCanvas::Impl::ResetSettings() {
  // Derived from mode, so the mode must be set before this runs. The corners are inclusive:
  // 640x480 gives 639 and 479.
  view = ViewPortType{0, 0, mode.width - 1, mode.height - 1, true};
  cpX = cpY = 0;
  color = mode.maxColor;
  bkColor = 0;
  line = LineSettingsType{};
  text = TextSettingsType{};
  activePage = visualPage = 0;
  for (int c = 0; c < 16; ++c) {
    // In a two-colour mode every number except 0 shows as white.
    palette[c] = mode.maxColor == 1 ? (c == 0 ? Rgb{0, 0, 0} : Rgb{255, 255, 255}) : kVgaPalette[c];
  }
}

void GraphicsCanvas::Impl::StartMode(const ModeInfo& m) {
  mode = m;
  // The pages are built anew even if the mode is the same as before, so starting a mode also
  // clears the screen.
  pages.assign(m.pages, std::vector<Byte>(static_cast<std::size_t>(m.width) * m.height, 0));
  texts.assign(m.pages, {});
  ResetSettings();
  initialized = active = true;
  result = grOk;
  Touch();
}

void GraphicsCanvas::Impl::PlotAbsolute(int x, int y, int c) {
  // The viewport limits drawing only while clipping is on, but the screen test below must run
  // every time because it keeps the index inside the page.
  if (view.clip && (x < view.x1 || x > view.x2 || y < view.y1 || y > view.y2)) return;
  if (x < 0 || x >= mode.width || y < 0 || y >= mode.height) return;
  // Rows lie one after another: in a 640 pixel wide mode (10, 2) is at 1290. The mask brings any
  // colour into range; with maxColor 1, colour 14 is stored as 0 and 15 as 1.
  pages[activePage][static_cast<std::size_t>(y) * mode.width + x] =
      static_cast<Byte>(c & mode.maxColor);
}

// Bresenham's line; the pattern's bits, highest first, tell which pixels along the line
// are set. A thick line adds the neighbours across its major direction.
void GraphicsCanvas::Impl::DrawLine(int x1, int y1, int x2, int y2, Word pattern, int thickness) {
  // dy is held negative, so err = dx + dy balances the two directions. From (0, 0) to (4, 2), dx
  // is 4, dy is -2 and err starts at 2; the pixels are (0, 0), (1, 1), (2, 1), (3, 2) and (4, 2).
  const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
  const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
  const bool mostlyHorizontal = dx >= -dy;
  int err = dx + dy, x = x1, y = y1;
  // The loop ends only at the end point, after plotting it, so a line of no length still sets one
  // pixel if the pattern's first bit is on. i counts the pixels and starts the pattern afresh for
  // each line.
  for (unsigned i = 0;; ++i) {
    if (pattern & (0x8000u >> (i % 16))) {
      Plot(x, y, color);
      if (thickness == ThickWidth) {
        // The bool counts as 0 or 1: a mostly horizontal line gets the pixels below and above, a
        // steep one those to the right and left.
        Plot(x + !mostlyHorizontal, y + mostlyHorizontal, color);
        Plot(x - !mostlyHorizontal, y - mostlyHorizontal, color);
      }
    }
    if (x == x2 && y == y2) break;
    // Taken once before err changes, so both tests judge the same error and a diagonal step can
    // move x and y together.
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
  Touch();
}

void GraphicsCanvas::Impl::FillAbsolute(int x1, int y1, int x2, int y2, int c) {
  // Only the part on the screen is visited; PlotAbsolute applies the viewport.
  const int top = std::max(std::min(y1, y2), 0),
            bottom = std::min(std::max(y1, y2), mode.height - 1);
  const int left = std::max(std::min(x1, x2), 0),
            right = std::min(std::max(x1, x2), mode.width - 1);
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) PlotAbsolute(x, y, c);
  }
  Touch();
}

// ---- text ----

int GraphicsCanvas::Impl::Width(const std::string& s) const {
  // Two characters at size 2 are 8 * 2 * 2 = 32 pixels wide; an empty string has width 0.
  if (text.font == DefaultFont) return 8 * CharSize() * static_cast<int>(s.size());
  const StrokeFont& f = StrokeFontOf(text.font);
  long units = 0;
  // The bytes are taken as unsigned because CP437 codes from 128 up would be negative indexes in a
  // signed char. The widths are added in font units and rounded only once at the end.
  for (unsigned char c : s) units += f.glyphs[c].right - f.glyphs[c].left;
  return static_cast<int>(std::lround(units * StrokeScale()));
}

int GraphicsCanvas::Impl::Height() const {
  // The height depends on font and size alone, not on the string.
  if (text.font == DefaultFont) return 8 * CharSize();
  const StrokeFont& f = StrokeFontOf(text.font);
  return static_cast<int>(std::lround((f.bottom - f.top) * StrokeScale()));
}

// The top-left corner of the text's box (w along the text, h across it) for the
// reference point (x, y) and the justification. Vertical text reads upwards, so its box
// is h wide and w high.
Box GraphicsCanvas::Impl::TextBox(int x, int y, int w, int h) const {
  const bool vertical = text.direction == VertDir;
  const int boxW = vertical ? h : w, boxH = vertical ? w : h;
  // For a horizontal text with w = 32 and x = 100, centring puts the left edge at 84 and right
  // justification at 68. Vertical text uses h here instead, since its box is turned.
  const int left = text.horiz == CenterText ? x - boxW / 2 : text.horiz == RightText ? x - boxW : x;
  const int top = text.vert == CenterText ? y - boxH / 2 : text.vert == BottomText ? y - boxH : y;
  return {left, top};
}

// A pixel at (u, v) in text coordinates: u along the text, v downwards across it.
void GraphicsCanvas::Impl::TextPixel(const Box& box, int w, int u, int v) {
  if (text.direction == VertDir) {
    // A quarter turn to the left: u = 0 is the bottom row of the box and v runs to the right. With
    // top 10 and w = 32, u = 0 falls on row 41 and u = 31 on row 10.
    Plot(box.left + v, box.top + w - 1 - u, color);
  } else {
    Plot(box.left + u, box.top + v, color);
  }
}

void GraphicsCanvas::Impl::TextLine(const Box& box, int w, int u1, int v1, int u2, int v2) {
  // Turns both ends as TextPixel turns a pixel. The solid pattern and normal width keep the
  // caller's line style out of the letters.
  if (text.direction == VertDir) {
    DrawLine(box.left + v1, box.top + w - 1 - u1, box.left + v2, box.top + w - 1 - u2, 0xFFFF,
             NormWidth);
  } else {
    DrawLine(box.left + u1, box.top + v1, box.left + u2, box.top + v2, 0xFFFF, NormWidth);
  }
}

void GraphicsCanvas::Impl::DrawBitmapText(const Box& box, int w, const std::string& s) {
  const BitmapFont& f = Vga8x8Font();
  const int n = CharSize();
  for (std::size_t i = 0; i < s.size(); ++i) {
    const Byte* rows = f.rows + static_cast<unsigned char>(s[i]) * f.height;
    // r and c count enlarged pixels, and dividing by n finds the font's own: at size 2, rows 0 and
    // 1 both read font row 0. Each character starts 8 * n further along u. Only set bits are
    // plotted, so the background stays visible between the strokes.
    for (int r = 0; r < 8 * n; ++r) {
      for (int c = 0; c < 8 * n; ++c) {
        if (rows[r / n] & (0x80 >> (c / n))) TextPixel(box, w, static_cast<int>(i) * 8 * n + c, r);
      }
    }
  }
}

void GraphicsCanvas::Impl::DrawStrokeText(const Box& box, int w, const std::string& s) {
  const StrokeFont& f = StrokeFontOf(text.font);
  const double scale = StrokeScale();
  // Kept unrounded so that rounding errors do not add up along the text.
  long pen = 0;  // font units from the text's start to the current glyph's left edge
  for (unsigned char c : s) {
    const StrokeGlyph& g = f.glyphs[c];
    // Each glyph should begin with a pen-up vertex: one with the pen down would draw a line from
    // the start of the text's box.
    int lastU = 0, lastV = 0;
    for (unsigned k = g.first; k < g.first + g.count; ++k) {
      const StrokeVertex& p = f.vertices[k];
      // With pen 20, left -8, x -4 and scale 0.25 this is (20 - 4 + 8) * 0.25 = 6. In v, the
      // font's top line becomes 0.
      const int u = static_cast<int>(std::lround((pen + p.x - g.left) * scale));
      const int v = static_cast<int>(std::lround((p.y - f.top) * scale));
      if (p.penDown) TextLine(box, w, lastU, lastV, u, v);
      lastU = u;
      lastV = v;
    }
    pen += g.right - g.left;
  }
}

void GraphicsCanvas::Impl::DrawText(int x, int y, const std::string& s) {
  // Comes first, as both the pixels and the record below need the active page's storage.
  RequireInit();
  const int w = Width(s);
  const Box box = TextBox(x, y, w, Height());
  if (text.font == DefaultFont) {
    DrawBitmapText(box, w, s);
    RecordBitmapText(box, s);
  } else {
    DrawStrokeText(box, w, s);
  }
  // Needed for bitmap text, whose pixels go through Plot and leave the version alone.
  Touch();
}

void GraphicsCanvas::Impl::RecordBitmapText(const Box& box, const std::string& s) {
  // An empty string draws nothing, and recording it would remove the label already noted at this
  // place.
  if (s.empty()) return;
  constexpr std::size_t kMaxTexts = 1024;  // a page holds far fewer; redrawn labels replace
  BitmapText t;
  // Stored in absolute pixels, so the record stays right when the viewport moves later.
  t.x = box.left + view.x1;
  t.y = box.top + view.y1;
  t.size = CharSize();
  t.vertical = text.direction == VertDir;
  t.color = static_cast<Byte>(color);
  t.text = s;
  t.justify = text.horiz;
  std::vector<BitmapText>& list = texts[activePage];
  // Place and direction alone decide: a label redrawn there with other words, size or colour takes
  // over from the old one. It is added at the end, which keeps the list in drawing order.
  std::erase_if(list, [&](const BitmapText& o) {
    return o.x == t.x && o.y == t.y && o.vertical == t.vertical;
  });
  // At the limit the oldest text, at the front, makes room.
  if (list.size() >= kMaxTexts) list.erase(list.begin());
  list.push_back(std::move(t));
}

// Forgets the texts of the active page that start inside the absolute box.
void GraphicsCanvas::Impl::ForgetTexts(int x1, int y1, int x2, int y2) {
  // Only the starting corner is tested, edges included: a text that begins outside and reaches
  // into the box is kept.
  std::erase_if(texts[activePage], [&](const BitmapText& t) {
    return t.x >= x1 && t.x <= x2 && t.y >= y1 && t.y <= y2;
  });
}

// ---- public operations ----

GraphicsCanvas::GraphicsCanvas() : impl_(std::make_shared<Impl>()) { impl_->ResetSettings(); }

int GraphicsCanvas::RegisterBGIdriver(const std::string& name) {
  if (name == "EGA/VGA") return kVGA;
  if (name == "Herc") return kHercMono;
  // Both returns the code and stores it for GraphResult.
  return impl_->result = grInvalidDriver;
}

int GraphicsCanvas::RegisterBGIfont(const std::string& name) {
  static const char* const kNames[] = {"Triplex", "Small", "SansSerif", "Gothic"};
  for (int i = 0; i < 4; ++i) {
    // The order of kNames must follow the font constants, Triplex = 1 to Gothic = 4, because the
    // index is added to TriplexFont.
    if (name == kNames[i]) return TriplexFont + i;
  }
  return impl_->result = grInvalidFont;
}

void GraphicsCanvas::DetectGraph(int& driver, int& mode) { DetectAdapter(driver, mode); }

// On failure driver holds the negative result code, and a mode started earlier stays in force
// because StartMode is not reached.
void GraphicsCanvas::InitGraph(int& driver, int& mode, const std::string& /*path*/) {
  // Detection replaces the caller's mode as well, unless it finds no adapter.
  if (driver == kDetect) DetectAdapter(driver, mode);
  // Covers failed detection, where driver is now grNotDetected, and a negative number passed in by
  // the caller.
  if (driver < 0) {
    impl_->result = driver;
    return;
  }
  if (driver != kVGA && driver != kHercMono) {
    driver = impl_->result = grFileNotFound;  // no driver of that kind is built in
    return;
  }
  const ModeInfo* m = FindMode(driver, mode);
  if (!m) {
    driver = impl_->result = grInvalidMode;
    return;
  }
  impl_->StartMode(*m);
}

void GraphicsCanvas::SetGraphMode(int mode) {
  if (!impl_->initialized) {
    impl_->result = grNoInitGraph;
    return;
  }
  // The driver stays the one InitGraph chose; only its modes can be picked. Success clears the
  // pages, restores the default settings and turns graphics back on after RestoreCrtMode.
  const ModeInfo* m = FindMode(impl_->mode.driver, mode);
  if (!m) {
    impl_->result = grInvalidMode;
    return;
  }
  impl_->StartMode(*m);
}

int GraphicsCanvas::GetGraphMode() const { return impl_->mode.mode; }

void GraphicsCanvas::RestoreCrtMode() {
  if (!impl_->initialized) return;
  // Pages and settings are kept, and drawing into them remains allowed.
  impl_->active = false;
  impl_->Touch();
}

void GraphicsCanvas::CloseGraph() {
  // mode is left alone, so the size queries keep answering for the last mode, while PagePixel
  // gives 0 once the pages are gone.
  impl_->initialized = impl_->active = false;
  impl_->pages.clear();
  impl_->Touch();
}

int GraphicsCanvas::GraphResult() { return std::exchange(impl_->result, grOk); }

std::string GraphicsCanvas::GraphErrorMsg(int code) {
  switch (code) {
    case grOk:
      return "No error";
    case grNoInitGraph:
      return "(BGI) graphics not installed (use InitGraph)";
    case grNotDetected:
      return "Graphics hardware not detected";
    case grFileNotFound:
      return "Device driver file not found";
    case grInvalidDriver:
      return "Invalid device driver file";
    case grNoLoadMem:
      return "Not enough memory to load driver";
    case grNoScanMem:
      return "Out of memory in scan fill";
    case grNoFloodMem:
      return "Out of memory in flood fill";
    case grFontNotFound:
      return "Font file not found";
    case grNoFontMem:
      return "Not enough memory to load font";
    case grInvalidMode:
      return "Invalid graphics mode for selected driver";
    case grError:
      return "Graphics error";
    case grIOerror:
      return "Graphics I/O error";
    case grInvalidFont:
      return "Invalid font file";
    case grInvalidFontNum:
      return "Invalid font number";
    default:
      // An unlisted code keeps its number in the text: -20 gives "Graphics error (-20)".
      return "Graphics error (" + std::to_string(code) + ")";
  }
}

void GraphicsCanvas::SetActivePage(int page) {
  impl_->RequireInit();
  // Directs later drawing only; the page on view changes through SetVisualPage, so a page can be
  // drawn while another is shown.
  impl_->activePage = impl_->PageIndex(page);
  impl_->Touch();
}

void GraphicsCanvas::SetVisualPage(int page) {
  impl_->RequireInit();
  impl_->visualPage = impl_->PageIndex(page);
  impl_->Touch();
}

void GraphicsCanvas::ClearDevice() {
  impl_->RequireInit();
  // Clears the whole active page whatever the viewport, and the texts go with the pixels they
  // describe. Viewport, colours and styles stay.
  std::fill(impl_->pages[impl_->activePage].begin(), impl_->pages[impl_->activePage].end(), 0);
  impl_->texts[impl_->activePage].clear();
  impl_->cpX = impl_->cpY = 0;
  impl_->Touch();
}

void GraphicsCanvas::SetViewPort(int x1, int y1, int x2, int y2, bool clip) {
  impl_->RequireInit();
  // The corners are absolute, inclusive and must lie on the screen in order; a refused viewport
  // leaves the old one and the current position in place.
  if (x1 < 0 || y1 < 0 || x2 > GetMaxX() || y2 > GetMaxY() || x1 > x2 || y1 > y2) {
    impl_->result = grError;
    return;
  }
  impl_->view = ViewPortType{x1, y1, x2, y2, clip};
  // The position is relative to the viewport, so it starts again at the new origin. No pixel
  // changes, hence no Touch.
  impl_->cpX = impl_->cpY = 0;
}

ViewPortType GraphicsCanvas::GetViewSettings() const { return impl_->view; }

void GraphicsCanvas::ClearViewPort() {
  impl_->RequireInit();
  const ViewPortType& v = impl_->view;
  // v refers to the live viewport, so its clip flag has to be saved before the next line
  // overwrites it.
  const bool clip = v.clip;
  impl_->view.clip = true;
  impl_->FillAbsolute(v.x1, v.y1, v.x2, v.y2, 0);
  impl_->ForgetTexts(v.x1, v.y1, v.x2, v.y2);
  impl_->view.clip = clip;
  impl_->cpX = impl_->cpY = 0;
}

int GraphicsCanvas::GetMaxX() const { return impl_->mode.width - 1; }
int GraphicsCanvas::GetMaxY() const { return impl_->mode.height - 1; }
int GraphicsCanvas::GetMaxColor() const { return impl_->mode.maxColor; }
void GraphicsCanvas::SetColor(int color) { impl_->color = color & impl_->mode.maxColor; }
int GraphicsCanvas::GetColor() const { return impl_->color; }

void GraphicsCanvas::SetBkColor(int color) {
  impl_->bkColor = color & 15;
  // Only the palette entry changes: every pixel of colour 0 takes the new shade without redrawing.
  // In the two-colour mode the number is remembered but 0 stays black.
  if (impl_->mode.maxColor == 15) impl_->palette[0] = kVgaPalette[impl_->bkColor];
  impl_->Touch();
}

int GraphicsCanvas::GetBkColor() const { return impl_->bkColor; }

void GraphicsCanvas::PutPixel(int x, int y, int color) {
  impl_->RequireInit();
  // The colour may be any number; PlotAbsolute masks it. The current colour is neither used nor
  // changed.
  impl_->Plot(x, y, color);
  impl_->Touch();
}

int GraphicsCanvas::GetPixel(int x, int y) const {
  impl_->RequireInit();
  // Reads outside the viewport are allowed even with clipping on; off the screen the answer is 0.
  return PagePixel(impl_->activePage, x + impl_->view.x1, y + impl_->view.y1);
}

void GraphicsCanvas::Line(int x1, int y1, int x2, int y2) {
  impl_->RequireInit();
  impl_->DrawLine(x1, y1, x2, y2, impl_->line.pattern, impl_->line.thickness);
}

void GraphicsCanvas::MoveTo(int x, int y) {
  impl_->cpX = x;
  impl_->cpY = y;
}

void GraphicsCanvas::MoveRel(int dx, int dy) { MoveTo(impl_->cpX + dx, impl_->cpY + dy); }

void GraphicsCanvas::LineTo(int x, int y) {
  // Draws before moving, since the old position is the line's start. Line itself leaves the
  // position alone.
  Line(impl_->cpX, impl_->cpY, x, y);
  MoveTo(x, y);
}

void GraphicsCanvas::LineRel(int dx, int dy) { LineTo(impl_->cpX + dx, impl_->cpY + dy); }
int GraphicsCanvas::GetX() const { return impl_->cpX; }
int GraphicsCanvas::GetY() const { return impl_->cpY; }

void GraphicsCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  // Goes once round the outline, each side starting where the last ended; a dash pattern begins
  // anew at every corner.
  Line(x1, y1, x2, y1);
  Line(x2, y1, x2, y2);
  Line(x2, y2, x1, y2);
  Line(x1, y2, x1, y1);
}

void GraphicsCanvas::Bar(int x1, int y1, int x2, int y2) {
  impl_->RequireInit();
  const ViewPortType& v = impl_->view;
  // FillAbsolute wants screen coordinates, so the viewport's origin is added here. Line style and
  // thickness play no part.
  impl_->FillAbsolute(x1 + v.x1, y1 + v.y1, x2 + v.x1, y2 + v.y1, impl_->color);
}

void GraphicsCanvas::SetLineStyle(int style, Word pattern, int thickness) {
  // Also keeps the index into kLinePatterns within 0 to 3, the styles other than UserBitLn.
  if (style < SolidLn || style > UserBitLn) {
    impl_->result = grError;
    return;
  }
  impl_->line.lineStyle = style;
  // The caller's pattern counts only for UserBitLn. Below, any thickness but ThickWidth becomes
  // NormWidth.
  impl_->line.pattern = style == UserBitLn ? pattern : kLinePatterns[style];
  impl_->line.thickness = thickness == ThickWidth ? ThickWidth : NormWidth;
}

LineSettingsType GraphicsCanvas::GetLineSettings() const { return impl_->line; }

void GraphicsCanvas::SetTextStyle(int font, int direction, int size) {
  // A refused font leaves direction and size unchanged too, whereas a direction or size out of
  // range is adjusted rather than refused.
  if (font < DefaultFont || font > GothicFont) {
    impl_->result = grInvalidFontNum;
    return;
  }
  impl_->text.font = font;
  impl_->text.direction = direction == VertDir ? VertDir : HorizDir;
  impl_->text.charSize = std::clamp(size, 1, kMaxCharSize);
}

void GraphicsCanvas::SetTextJustify(int horiz, int vert) {
  // Both values are checked before either is stored, so a refused call changes neither.
  if (horiz < LeftText || horiz > RightText || vert < BottomText || vert > TopText) {
    impl_->result = grError;
    return;
  }
  impl_->text.horiz = horiz;
  impl_->text.vert = vert;
}

TextSettingsType GraphicsCanvas::GetTextSettings() const { return impl_->text; }

void GraphicsCanvas::OutTextXY(int x, int y, const std::string& cp437) {
  impl_->DrawText(x, y, cp437);
}

void GraphicsCanvas::OutText(const std::string& cp437) {
  impl_->DrawText(impl_->cpX, impl_->cpY, cp437);
  // Two characters of the bitmap font at size 1 move the position by 16. Vertical, centred or
  // right-justified text leaves it where it was.
  if (impl_->text.direction == HorizDir && impl_->text.horiz == LeftText) {
    impl_->cpX += impl_->Width(cp437);
  }
}

// Measuring uses only the text settings, so it works before InitGraph.
int GraphicsCanvas::TextWidth(const std::string& cp437) const { return impl_->Width(cp437); }
int GraphicsCanvas::TextHeight(const std::string& /*cp437*/) const { return impl_->Height(); }

void GraphicsCanvas::PortWrite(Word port, Byte value) {
  // Only noted, in order of arrival; the write has no effect on pages or mode.
  impl_->portWrites.emplace_back(port, value);
}

const std::vector<std::pair<Word, Byte>>& GraphicsCanvas::PortWrites() const {
  return impl_->portWrites;
}

bool GraphicsCanvas::Active() const { return impl_->active; }
bool GraphicsCanvas::Initialized() const { return impl_->initialized; }
int GraphicsCanvas::Width() const { return impl_->mode.width; }
int GraphicsCanvas::Height() const { return impl_->mode.height; }
int GraphicsCanvas::VisualPage() const { return impl_->visualPage; }
int GraphicsCanvas::ActivePage() const { return impl_->activePage; }
int GraphicsCanvas::PageCount() const { return impl_->mode.pages; }

Byte GraphicsCanvas::PagePixel(int page, int x, int y) const {
  const Impl& d = *impl_;
  // The page is checked against the storage itself, which is empty until a mode starts, although
  // mode already has a size by then.
  if (page < 0 || page >= static_cast<int>(d.pages.size())) return 0;
  if (x < 0 || x >= d.mode.width || y < 0 || y >= d.mode.height) return 0;
  return d.pages[page][static_cast<std::size_t>(y) * d.mode.width + x];
}

const std::vector<BitmapText>& GraphicsCanvas::PageTexts(int page) const {
  // Static, so the reference returned when no mode has been started stays valid. Otherwise the
  // caller gets the live list, which later drawing alters.
  static const std::vector<BitmapText> kNone;
  if (impl_->texts.empty()) return kNone;
  return impl_->texts[impl_->PageIndex(page)];
}

// Numbers beyond 15 wrap round: 16 reads entry 0.
Rgb GraphicsCanvas::PaletteRgb(int color) const { return impl_->palette[color & 15]; }

std::uint64_t GraphicsCanvas::Version() const {
  return impl_->version.load(std::memory_order_relaxed);
}

GraphicsCanvas& Graph() {
  static GraphicsCanvas fallback;
  // A canvas already installed in the services is used as it is; otherwise the fallback is
  // installed there, so that later users of Sys().graph share it.
  if (!Sys().graph) Sys().graph = &fallback;
  return *Sys().graph;
}
