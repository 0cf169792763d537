// The real program in xterm with sixel graphics (-ti vt340) on an X server of its own
// (Xvfb): keys come through the X keyboard (xdotool), and a screenshot of the screen (xwd)
// shows where and how large the DRAW FIT plot appears. The plot's frame is a cyan
// rectangle at page pixels 58..636 x 15..455; its place on the screen follows from the
// cell size of the font, xterm's inner border of 2 pixels and the largest sixel image xterm
// tells (its maxGraphicSize, 1000x1000 unless set, within the window). Where the page is
// shown smaller than its own size, its texts are characters, read back from the screenshot
// by the glyphs of the same font in a window of their own.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "support/screen_run.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

std::string Shell(const std::string& command) { return CommandOutput(command); }

bool Installed(const char* program) {
  return !Shell(std::string("command -v ") + program + " 2>/dev/null").empty();
}

// A child process started from an argument list, ended by its id.
class Child {
 public:
  Child() = default;
  Child(const std::vector<std::string>& args, int keepOpen = -1) {
    pid_ = fork();
    if (pid_ == 0) {
      std::vector<char*> argv;
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      for (int fd = 3; fd < 256; ++fd) {
        if (fd != keepOpen) close(fd);
      }
      execvp(argv[0], argv.data());
      _exit(127);
    }
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() { Stop(); }
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

// An X server of its own: Xvfb picks a free display and writes its number to a pipe.
class XServer {
 public:
  XServer() {
    int fds[2];
    if (pipe(fds) != 0) return;
    server_ = std::make_unique<Child>(
        std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                 "1920x1080x24", "-nolisten", "tcp"},
        fds[1]);
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  bool Started() const { return !display_.empty(); }
  const std::string& Display() const { return display_; }
  // Presses keys by their X names (space, Return, a).
  void Keys(const std::string& keys) const {
    Shell("DISPLAY=" + display_ + " xdotool mousemove 40 40 key --delay 150 " + keys);
  }

 private:
  std::unique_ptr<Child> server_;
  std::string display_;
};

struct Shot {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  // Pixels in a colour rather than black, white or grey (xterm's text is black on white).
  int Colourful() const {
    int n = 0;
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
      n += rgb[i] != rgb[i + 1] || rgb[i + 1] != rgb[i + 2];
    return n;
  }
  unsigned Rgb(int x, int y) const {
    const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
    return (p[0] << 16) | (p[1] << 8) | p[2];
  }
  bool Cyan(int x, int y) const {  // the VGA cyan, 0 170 170, as the sixel colour 0% 67% 67%
    const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
    return p[0] < 20 && p[1] > 150 && p[1] < 190 && p[2] > 150 && p[2] < 190;
  }
};

Shot Screenshot(const std::string& display) {
  const std::string ppm =
      Shell("xwd -root -silent -display " + display + " | xwdtopnm 2>/dev/null");
  Shot shot;
  int maxValue = 0, used = 0;
  if (std::sscanf(ppm.c_str(), "P6 %d %d %d%n", &shot.width, &shot.height, &maxValue, &used) != 3 ||
      maxValue != 255) {
    return {};
  }
  const std::size_t start = static_cast<std::size_t>(used) + 1;
  const std::size_t size = static_cast<std::size_t>(shot.width) * shot.height * 3;
  if (ppm.size() < start + size) return {};
  shot.rgb.assign(ppm.begin() + static_cast<long>(start),
                  ppm.begin() + static_cast<long>(start + size));
  return shot;
}

// The frame: the outermost columns and rows with a long run of cyan pixels.
struct Frame {
  int left = -1, right = -1, top = -1, bottom = -1;
  int leftWidth = 0;  // columns of the left edge
};

Frame FindFrame(const Shot& shot, int minRun) {
  Frame f;
  std::vector<int> columns(shot.width), rows(shot.height);
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      if (shot.Cyan(x, y)) ++columns[x], ++rows[y];
    }
  }
  for (int x = 0; x < shot.width; ++x) {
    if (columns[x] < minRun) continue;
    if (f.left < 0) f.left = x;
    if (x == f.left + f.leftWidth) ++f.leftWidth;
    f.right = x;
  }
  for (int y = 0; y < shot.height; ++y) {
    if (rows[y] < minRun) continue;
    if (f.top < 0) f.top = y;
    f.bottom = y;
  }
  return f;
}

// Reads terminal cells of a font of w x h pixels: a cell's ink is every pixel of another
// colour than the cell's most frequent one, and the glyph whose ink is the same gives its
// character ('?' for none).
class CellReader {
 public:
  CellReader(int cellWidth, int cellHeight) : w_(cellWidth), h_(cellHeight) {}
  // The glyphs of `text`, shown from the top-left cell of the shot.
  void Learn(const Shot& shot, const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      glyphs_.emplace_back(Ink(shot, static_cast<int>(i), 0), text[i]);
    }
  }
  std::string Row(const Shot& shot, int row, int columns) const {
    std::string line;
    for (int c = 0; c < columns; ++c) {
      const std::vector<bool> ink = Ink(shot, c, row);
      char ch = std::find(ink.begin(), ink.end(), true) == ink.end() ? ' ' : '?';
      for (const auto& [glyph, g] : glyphs_) {
        if (ch == '?' && glyph == ink) ch = g;
      }
      line += ch;
    }
    return line;
  }
  // Every row of the screen, one line each.
  std::string Screen(const Shot& shot, int columns, int rows) const {
    std::string all;
    for (int r = 0; r < rows; ++r) all += Row(shot, r, columns) + "\n";
    return all;
  }

 private:
  static constexpr int kBorder = 3;  // the window's border of 1 pixel, xterm's inner one of 2
  std::vector<bool> Ink(const Shot& shot, int column, int row) const {
    const int x0 = kBorder + column * w_, y0 = kBorder + row * h_;
    std::vector<unsigned> colours;
    for (int y = y0; y < y0 + h_; ++y) {
      for (int x = x0; x < x0 + w_; ++x) colours.push_back(shot.Rgb(x, y));
    }
    std::vector<unsigned> sorted = colours;
    std::sort(sorted.begin(), sorted.end());
    unsigned background = sorted[0];
    for (std::size_t i = 0, best = 0; i < sorted.size();) {
      std::size_t j = i;
      while (j < sorted.size() && sorted[j] == sorted[i]) ++j;
      if (j - i > best) best = j - i, background = sorted[i];
      i = j;
    }
    std::vector<bool> ink;
    for (unsigned c : colours) ink.push_back(c != background);
    return ink;
  }
  int w_, h_;
  std::vector<std::pair<std::vector<bool>, char>> glyphs_;
};

// The characters the plots' texts use, as the font shows them.
constexpr const char* kGlyphs =
    "0123456789.-+:<>*()ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

struct XtermCase {
  const char* what;
  const char* font;  // a fixed font of 6x13 or 7x14 pixels
  int columns, rows;
  const char* maxGraphicSize;  // xterm's resource, null for its default
  Frame expected;              // screen pixels of the frame
  bool texts;                  // shown smaller than the page: the texts are characters
};
void PrintTo(const XtermCase& c, std::ostream* os) { *os << c.what; }

// What the plots' texts say: every one must read exactly so.
const char* const kDrawFitTexts[] = {"Quorvix", "0.00",     "2.00",      "4.00",
                                     "6.00",    "8.00",     "10.00",     "20.00",
                                     "30.00",   "Y  vs  X", "<*>-print", "<Esc>-menu"};
const char* const kContourTexts[] = {
    "sigma vs m    contours from 40.613893 to 70.613893 step 1.000000",
    "1.260",
    "1.240",
    "1.220",
    "1.200",
    "1.180",
    "1.160",
    "1.140",
    "4.900",
    "4.950",
    "5.000",
    "<*> - print",
    "<Esc> - menu"};

// The glyphs of the font, from a window of their own on the display.
bool LearnGlyphs(const XServer& x, const XtermCase& c, CellReader& reader) {
  setenv("DISPLAY", x.Display().c_str(), 1);
  Child glyphs({"xterm", "-fn", c.font, "-geometry", "100x2+0+0", "-e", "sh", "-c",
                "printf '%s' \"$0\"; sleep 60", kGlyphs});
  unsetenv("DISPLAY");
  for (int i = 0; i < 100; ++i) {
    std::this_thread::sleep_for(milliseconds(100));
    const Shot shot = Screenshot(x.Display());
    if (shot.width == 0) continue;
    CellReader learnt = reader;
    learnt.Learn(shot, kGlyphs);
    if (learnt.Row(shot, 0, 10) == "0123456789") {
      reader = learnt;
      return true;
    }
  }
  return false;
}

// Waits until the screen's cells read `text` somewhere; the screen as read.
std::string WaitForText(const XServer& x, const CellReader& reader, const XtermCase& c,
                        const std::string& text) {
  std::string screen;
  for (int i = 0; i < 60; ++i) {
    screen = reader.Screen(Screenshot(x.Display()), c.columns, c.rows);
    if (screen.find(text) != std::string::npos) break;
    std::this_thread::sleep_for(milliseconds(500));
  }
  return screen;
}

std::string CaseName(const ::testing::TestParamInfo<XtermCase>& info) {
  static const char* const kNames[] = {"Small", "Large", "Raised", "Limited"};
  return kNames[info.index];
}

class XtermSixel : public ::testing::TestWithParam<XtermCase> {};

TEST_P(XtermSixel, DrawFitPlotAppearsAtItsPlaceAndScale) {
  const XtermCase& c = GetParam();
  for (const char* program : {"Xvfb", "xterm", "xdotool", "xwd", "xwdtopnm"}) {
    if (!Installed(program)) GTEST_SKIP() << program << " is not installed";
  }
  XServer x;
  if (!x.Started()) GTEST_SKIP() << "Xvfb cannot start here: no X server for the xterm test";
  const int cellWidth = c.font[0] - '0', cellHeight = std::atoi(c.font + 2);
  CellReader reader(cellWidth, cellHeight);
  if (c.texts) {
    ASSERT_TRUE(LearnGlyphs(x, c, reader)) << "the font's glyphs did not show";
  }
  char folderName[] = "/tmp/quorvix-xterm-XXXXXX";
  ASSERT_NE(mkdtemp(folderName), nullptr);
  const fs::path folder = folderName;
  std::ofstream(folder / "run.sh")
      << "cd '" << folder.string() << "'\nexport TERM=xterm-256color QUORVIX_DATA='"
      << QUORVIX_SOURCE_DIR "/share/quorvix' HOME='" << folder.string() << "'\n'" QUORVIX_BINARY
      << "'\necho $? > exit-status\nsleep 60\n";
  setenv("DISPLAY", x.Display().c_str(), 1);
  std::vector<std::string> args = {
      "xterm",
      "-ti",
      "vt340",
      "-fn",
      c.font,
      "-geometry",
      std::to_string(c.columns) + "x" + std::to_string(c.rows) + "+0+0"};
  if (c.maxGraphicSize) {
    args.insert(args.end(), {"-xrm", std::string("XTerm*maxGraphicSize: ") + c.maxGraphicSize});
  }
  args.insert(args.end(), {"-e", "bash", (folder / "run.sh").string()});
  Child xterm(args);
  unsetenv("DISPLAY");
  // A person's pace: the title screen, the log file, reading example.dat, and its signal
  // tune, during which typed keys are dropped.
  for (int i = 0; i < 100 && Screenshot(x.Display()).Colourful() < 1000; ++i) {
    std::this_thread::sleep_for(milliseconds(200));
  }
  x.Keys("space Return");
  for (int i = 0; i < 100 && !fs::exists(folder / "Quorvix.log"); ++i) {
    std::this_thread::sleep_for(milliseconds(100));
  }
  x.Keys("r Return");
  const std::string log = (folder / "Quorvix.log").string();
  // The log notes the data once they are read; the signal tune follows.
  for (int i = 0; i < 200 && ReadFile(log).find("Data loaded") == std::string::npos; ++i) {
    std::this_thread::sleep_for(milliseconds(100));
  }
  std::this_thread::sleep_for(milliseconds(3500));
  // The Gauss function and a Simplex fit, one key at a time, then DRAW FIT.
  for (const char* key : {"space", "h", "g", "s"}) {
    x.Keys(key);
    std::this_thread::sleep_for(milliseconds(1000));
  }
  for (int i = 0; i < 100 && ReadFile(log).find("converged") == std::string::npos; ++i) {
    std::this_thread::sleep_for(milliseconds(100));
  }
  std::this_thread::sleep_for(milliseconds(3000));
  x.Keys("Escape Escape");
  std::this_thread::sleep_for(milliseconds(500));
  x.Keys("f d");
  Frame frame;
  for (int i = 0; i < 60 && frame.bottom < 0; ++i) {
    std::this_thread::sleep_for(milliseconds(500));
    frame = FindFrame(Screenshot(x.Display()), 150);
  }
  EXPECT_NEAR(frame.left, c.expected.left, 2) << c.what;
  EXPECT_NEAR(frame.right, c.expected.right, 2) << c.what;
  EXPECT_NEAR(frame.top, c.expected.top, 2) << c.what;
  EXPECT_NEAR(frame.bottom, c.expected.bottom, 2) << c.what;
  EXPECT_EQ(frame.leftWidth, c.expected.leftWidth) << c.what;
  if (c.texts) {
    const std::string screen = WaitForText(x, reader, c, "<Esc>-menu");
    for (const char* text : kDrawFitTexts)
      EXPECT_NE(screen.find(text), std::string::npos) << text << "\n" << screen;
    x.Keys("Escape");
    std::this_thread::sleep_for(milliseconds(500));
    x.Keys("Escape");
    std::this_thread::sleep_for(milliseconds(500));
    for (const char* key : {"c", "Return", "d"}) {
      x.Keys(key);
      std::this_thread::sleep_for(milliseconds(1000));
    }
    const std::string contour = WaitForText(x, reader, c, "<Esc> - menu");
    for (const char* text : kContourTexts)
      EXPECT_NE(contour.find(text), std::string::npos) << text << "\n" << contour;
  }
  x.Keys("Escape");
  std::this_thread::sleep_for(milliseconds(500));
  x.Keys("Escape q y");
  for (int i = 0; i < 100 && !fs::exists(folder / "exit-status"); ++i) {
    std::this_thread::sleep_for(milliseconds(100));
  }
  std::ifstream status(folder / "exit-status");
  int exitStatus = -1;
  status >> exitStatus;
  EXPECT_EQ(exitStatus, 0) << c.what;
  xterm.Stop();
  fs::remove_all(folder);
}

// Small: 80x24 cells of 6x13 for the plot (480x312 pixels) shrink the 640x470 picture; its
// texts are characters, so it keeps 80 columns, from cell 0, squeezed to 480x312. Large:
// 200x59 cells of 7x14 (1400x826) hold the picture at its own size under the 1000x1000
// limit, centred from cell 54, 12; every line one pixel. Raised: 272x74 cells (1904x1036)
// under a limit of 2000x2000 take it twice, 1280x940 from cell 44, 3. Limited: the same
// window under a limit of 600x450 shrinks it to 85x31 cells (595x434) from cell 93, 21.
INSTANTIATE_TEST_SUITE_P(
    Sizes, XtermSixel,
    ::testing::Values(
        XtermCase{"80x25", "6x13", 80, 25, nullptr, {2 + 43, 2 + 477, 2 + 9, 2 + 302, 1}, true},
        XtermCase{"200x60",
                  "7x14",
                  200,
                  60,
                  nullptr,
                  {2 + 378 + 58, 2 + 378 + 636, 2 + 168 + 15, 2 + 168 + 455, 1},
                  false},
        XtermCase{"272x75 raised",
                  "7x14",
                  272,
                  75,
                  "2000x2000",
                  {2 + 308 + 116, 2 + 308 + 1273, 2 + 42 + 30, 2 + 42 + 911, 2},
                  false},
        XtermCase{"272x75 limited",
                  "7x14",
                  272,
                  75,
                  "600x450",
                  {2 + 651 + 54, 2 + 651 + 591, 2 + 294 + 14, 2 + 294 + 420, 1},
                  true}),
    CaseName);

}  // namespace
