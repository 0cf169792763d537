// The real program in xterm with sixel graphics (-ti vt340) on an X server of its own
// (Xvfb): keys come through the X keyboard (xdotool), and a screenshot of the screen (xwd)
// shows where and how large the DRAW FIT plot appears. The plot's frame is a cyan
// rectangle at page pixels 58..636 x 15..455; its place on the screen follows from the
// cell size of the font, xterm's inner border of 2 pixels and its largest sixel image of
// 1000x1000 pixels.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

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
                                 "1600x1000x24", "-nolisten", "tcp"},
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

struct XtermCase {
  const char* what;
  const char* font;  // a fixed font of 6x13 or 7x14 pixels
  int columns, rows;
  Frame expected;  // screen pixels of the frame
};
void PrintTo(const XtermCase& c, std::ostream* os) { *os << c.what; }

class XtermSixel : public ::testing::TestWithParam<XtermCase> {};

TEST_P(XtermSixel, DrawFitPlotAppearsAtItsPlaceAndScale) {
  const XtermCase& c = GetParam();
  for (const char* program : {"Xvfb", "xterm", "xdotool", "xwd", "xwdtopnm"}) {
    if (!Installed(program)) GTEST_SKIP() << program << " is not installed";
  }
  XServer x;
  if (!x.Started()) GTEST_SKIP() << "Xvfb cannot start here: no X server for the xterm test";
  char folderName[] = "/tmp/quorvix-xterm-XXXXXX";
  ASSERT_NE(mkdtemp(folderName), nullptr);
  const fs::path folder = folderName;
  std::ofstream(folder / "run.sh")
      << "cd '" << folder.string() << "'\nexport QUORVIX_DATA='"
      << QUORVIX_SOURCE_DIR "/share/quorvix' HOME='" << folder.string() << "'\n'" QUORVIX_BINARY
      << "'\necho $? > exit-status\nsleep 60\n";
  setenv("DISPLAY", x.Display().c_str(), 1);
  Child xterm({"xterm", "-ti", "vt340", "-fn", c.font, "-geometry",
               std::to_string(c.columns) + "x" + std::to_string(c.rows) + "+0+0", "-e", "bash",
               (folder / "run.sh").string()});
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
  // The log notes the data once they are read; the signal tune follows.
  for (int i = 0; i < 200 && ReadFile((folder / "Quorvix.log").string()).find("Data loaded") ==
                                 std::string::npos;
       ++i) {
    std::this_thread::sleep_for(milliseconds(100));
  }
  std::this_thread::sleep_for(milliseconds(2500));
  x.Keys("h g f d");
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

// Small: 80x24 cells of 6x13 for the plot (480x312 pixels) shrink the 640x470 picture to
// 424x312, from cell column 4. Large: 200x59 cells of 7x14 (1400x826) hold the picture at
// its own size under the 1000x1000 limit, centred from cell 54, 12; every line one pixel.
INSTANTIATE_TEST_SUITE_P(
    Sizes, XtermSixel,
    ::testing::Values(
        XtermCase{"80x25", "6x13", 80, 25, {2 + 24 + 38, 2 + 24 + 421, 2 + 9, 2 + 302, 1}},
        XtermCase{"200x60",
                  "7x14",
                  200,
                  60,
                  {2 + 378 + 58, 2 + 378 + 636, 2 + 168 + 15, 2 + 168 + 455, 1}}),
    [](const auto& info) { return std::string(info.param.what) == "80x25" ? "Small" : "Large"; });

}  // namespace
