// The window frontend on a real X server: Xvfb (a display of the test's own, found with
// -displayfd, its screen written to a file with -fbdir) shows `quorvix --window`, xdotool
// types as a person would, with a pause after each key, and the window's part of the
// screen is compared with the headless program's dumps of the same keys: the main menu
// cell by cell in the 8x16 font and its colours, at the window's first size (twice the PC's
// on this display) and after the window was made smaller, and a DRAW FIT plot pixel for
// pixel. Alt+F4, what closing the window types, asks the Quit question.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "display/fonts.h"
#include "support/png_reader.h"
#include "support/screen_run.h"
#include "support/test_files.h"

namespace {

using std::chrono::milliseconds;

bool Installed(const char* program) {
  return !CommandOutput(std::string("command -v ") + program + " 2>/dev/null").empty();
}

// A child process started with /bin/sh -c, ended by its process id.
class Child {
 public:
  Child(const std::string& command, int keepFd = -1) {
    pid_ = fork();
    if (pid_ == 0) {
      for (int fd = 3; fd < 256; ++fd) {
        if (fd != keepFd) close(fd);
      }
      execl("/bin/sh", "sh", "-c", ("exec " + command).c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~Child() {
    if (pid_ > 0 && !Exited(milliseconds(0))) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  // Waits up to `limit` for the process to end.
  bool Exited(milliseconds limit) {
    if (done_) return true;
    const auto end = std::chrono::steady_clock::now() + limit;
    do {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        done_ = true;
        code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return true;
      }
      std::this_thread::sleep_for(milliseconds(20));
    } while (std::chrono::steady_clock::now() < end);
    return false;
  }
  int Code() const { return code_; }

 private:
  pid_t pid_ = -1;
  bool done_ = false;
  int code_ = -1;
};

// The X server's screen from its -fbdir file (XWD: a big-endian header, a colour map, then
// 32-bit pixels), as 0xRRGGBB.
struct Screenshot {
  int width = 0, height = 0;
  std::vector<unsigned> pixels;
  unsigned At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

unsigned BigEndian(const std::string& d, std::size_t at) {
  return static_cast<unsigned char>(d[at]) << 24 | static_cast<unsigned char>(d[at + 1]) << 16 |
         static_cast<unsigned char>(d[at + 2]) << 8 | static_cast<unsigned char>(d[at + 3]);
}

bool ReadScreenshot(const std::string& path, Screenshot& shot) {
  const std::string d = ReadFile(path);
  if (d.size() < 100) return false;
  const unsigned header = BigEndian(d, 0), width = BigEndian(d, 16), height = BigEndian(d, 20);
  const unsigned bitsPerPixel = BigEndian(d, 44), bytesPerLine = BigEndian(d, 48);
  const unsigned colours = BigEndian(d, 76);
  const std::size_t first = header + colours * 12;
  if (bitsPerPixel != 32 || d.size() < first + static_cast<std::size_t>(bytesPerLine) * height) {
    return false;
  }
  shot.width = static_cast<int>(width);
  shot.height = static_cast<int>(height);
  shot.pixels.resize(static_cast<std::size_t>(width) * height);
  for (unsigned y = 0; y < height; ++y) {
    for (unsigned x = 0; x < width; ++x) {
      const std::size_t p = first + y * bytesPerLine + x * 4;  // blue, green, red, unused
      shot.pixels[y * width + x] = static_cast<unsigned char>(d[p + 2]) << 16 |
                                   static_cast<unsigned char>(d[p + 1]) << 8 |
                                   static_cast<unsigned char>(d[p]);
    }
  }
  return true;
}

constexpr unsigned kVga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                               0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                               0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// Text pixels of rows `from`..25 that differ from the dump, each a scale x scale block, for
// a text picture whose top-left corner lies at (left, top) of the screen.
int WrongTextPixels(const Screenshot& shot, int left, int top, const DumpedScreen& dump, int from,
                    int scale = 1) {
  const BitmapFont& font = Vga8x16Font();
  int wrong = 0;
  for (int row = from; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const Byte ch = static_cast<Byte>(dump.Row(row)[column - 1]);
      const Byte attr = dump.Attr(column, row);
      for (int y = 0; y < 16 * scale; ++y) {
        for (int x = 0; x < 8 * scale; ++x) {
          const bool ink = font.rows[ch * 16 + y / scale] & (0x80 >> (x / scale));
          const unsigned want = ink ? kVga[attr & 15] : kVga[(attr >> 4) & 7];
          wrong += shot.At(left + (column - 1) * 8 * scale + x, top + (row - 1) * 16 * scale + y) !=
                   want;
        }
      }
    }
  }
  return wrong;
}

class WindowRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Installed("Xvfb") || !Installed("xdotool")) GTEST_SKIP() << "Xvfb or xdotool missing";
    ASSERT_FALSE(temp_.Path().empty());
    folder_ = temp_.Path();
    std::filesystem::create_directories(folder_ + "/fb");
    std::filesystem::create_directories(folder_ + "/root");
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    xvfb_ = std::make_unique<Child>("Xvfb -displayfd " + std::to_string(fds[1]) +
                                        " -screen 0 1600x1200x24 -br -nolisten tcp -fbdir '" +
                                        folder_ + "/fb' 2>/dev/null",
                                    fds[1]);
    close(fds[1]);
    char number[16] = {};
    const ssize_t n = read(fds[0], number, sizeof number - 1);
    close(fds[0]);
    if (n <= 0) GTEST_SKIP() << "Xvfb did not start";
    display_ = ":" + std::string(number, std::strcspn(number, "\n"));
  }
  void TearDown() override {
    program_.reset();
    xvfb_.reset();
  }

  void Start(const std::string& options = {}) {
    if (!options.empty()) std::ofstream(folder_ + "/Quorvix.opt", std::ios::binary) << options;
    program_ = std::make_unique<Child>("env -C '" + folder_ + "' DISPLAY=" + display_ + " HOME='" +
                                       folder_ + "/root' QUORVIX_ROOT='" + folder_ +
                                       "/root' QUORVIX_DATA='" QUORVIX_SOURCE_DIR
                                       "/share/quorvix' SDL_AUDIODRIVER=none '" QUORVIX_BINARY
                                       "' --window 2>/dev/null");
    for (int i = 0; i < 600 && window_.empty(); ++i) {
      window_ = CommandOutput(X() + "xdotool search --name '^Quorvix$' 2>/dev/null");
      window_ = window_.substr(0, window_.find('\n'));
      if (window_.empty()) std::this_thread::sleep_for(milliseconds(50));
    }
    ASSERT_FALSE(window_.empty()) << "no window appeared";
    const std::string geometry =
        CommandOutput(X() + "xdotool getwindowgeometry --shell " + window_);
    CommandOutput(X() + "xdotool windowfocus --sync " + window_);
    Pause();
  }

  // Types the keys (xdotool key names), each followed by a pause.
  void Keys(const std::vector<std::string>& keys) {
    for (const std::string& key : keys) {
      CommandOutput(X() + "xdotool key " + key);
      Pause();
    }
  }

  // Waits until the window's picture (at its top-left corner) satisfies `good`.
  bool WaitForPicture(const std::function<bool(const Screenshot&)>& good) {
    for (int i = 0; i < 300; ++i) {
      Screenshot shot;
      if (ReadScreenshot(folder_ + "/fb/Xvfb_screen0", shot) && good(shot)) return true;
      std::this_thread::sleep_for(milliseconds(50));
    }
    return false;
  }

  std::string X() const { return "DISPLAY=" + display_ + " "; }
  static void Pause() { std::this_thread::sleep_for(milliseconds(400)); }

  TempFolder temp_{"quorvix-window"};
  std::string folder_, display_, window_;
  // Where a picture of width x height lies on the screen, and its whole factor, from the
  // window's place and size now.
  struct Placement {
    int left, top, scale;
  };
  Placement Place(int width, int height) const {
    const std::string g = CommandOutput(X() + "xdotool getwindowgeometry --shell " + window_);
    int x = 0, y = 0, w = 0, h = 0;
    std::sscanf(g.c_str() + g.find("X="), "X=%d\nY=%d\nWIDTH=%d\nHEIGHT=%d", &x, &y, &w, &h);
    const int scale = std::max(1, std::min(w / width, h / height));
    return {x + (w - width * scale) / 2, y + (h - height * scale) / 2, scale};
  }
  bool ShowsText(const DumpedScreen& dump) {
    const Placement p = Place(640, 400);
    return WaitForPicture([&](const Screenshot& shot) {
      return WrongTextPixels(shot, p.left, p.top, dump, 2, p.scale) == 0;
    });
  }
  std::unique_ptr<Child> xvfb_, program_;
};

const char* const kQuietOptions =
    "\r\n"
    "Errors calculation           on \r\n"
    "Automatic logging            off\r\n"
    "Jingle                       no \r\n";

TEST_F(WindowRun, MainMenuLooksAsTheHeadlessDumpAndAltF4AsksTheQuitQuestion) {
  const ScreenRun headless = RunQuorvix("<Space><Enter><Esc><Esc><Dump>Qy");
  ASSERT_EQ(headless.exitCode, 0) << headless.stderrText;
  ASSERT_TRUE(headless.Last().Shows("MAIN MENU"));
  Start();
  // On a display of 1600x1200 the window opens at twice the PC's size.
  EXPECT_EQ(Place(640, 480).scale, 2);
  Keys({"space", "Return", "Escape", "Escape"});
  // The header's clock differs; everything from row 2 on is the same, pixel for pixel.
  EXPECT_TRUE(ShowsText(headless.Last())) << "the window does not show the main menu";
  // Made smaller, the window shows the text mode at the size that fits, in the middle.
  CommandOutput(X() + "xdotool windowsize --sync " + window_ + " 700 500");
  EXPECT_EQ(Place(640, 400).scale, 1);
  EXPECT_TRUE(ShowsText(headless.Last())) << "the smaller window does not show the main menu";
  Keys({"alt+F4"});
  const ScreenRun asked = RunQuorvix("<Space><Enter><Esc><Esc>Q<Dump>y");
  EXPECT_TRUE(ShowsText(asked.Last())) << "Alt+F4 did not ask the Quit question";
  Keys({"y"});
  ASSERT_TRUE(program_->Exited(milliseconds(5000)));
  EXPECT_EQ(program_->Code(), 0);
}

TEST_F(WindowRun, DrawFitPlotIsTheHeadlessPagePixelForPixel) {
  RunSetup setup;
  setup.files["Quorvix.opt"] = kQuietOptions;
  const ScreenRun headless =
      RunQuorvix("<Space><Enter>R<Enter>HGS<Dump><Esc><Esc>FD<Dump><Esc><Esc>Qy", setup);
  ASSERT_EQ(headless.exitCode, 0) << headless.stderrText;
  ASSERT_EQ(headless.screens.size(), 2u);
  ASSERT_TRUE(headless.Last().graphics);
  PngImage page;
  ASSERT_TRUE(ReadPng(headless.Last().pngPath, page));
  Start(kQuietOptions);
  // A person answers "Press a key" after the data load, which the headless run lets time
  // out; the fit runs in real time, and the next keys wait for its final values.
  Keys({"space", "Return", "R", "Return", "space", "H", "G", "S"});
  ASSERT_TRUE(ShowsText(headless.screens[0])) << "the fit's final values did not come";
  Keys({"Escape", "Escape", "F", "D"});
  int wrong = -1;
  const Placement p = Place(page.width, page.height);
  // The plot's title line holds the clock; every row below it must be the same.
  const bool same = WaitForPicture([&](const Screenshot& shot) {
    wrong = 0;
    for (int y = 14; y < page.height; ++y) {
      for (int x = 0; x < page.width; ++x) {
        for (int dy = 0; dy < p.scale; ++dy) {
          for (int dx = 0; dx < p.scale; ++dx) {
            wrong +=
                shot.At(p.left + x * p.scale + dx, p.top + y * p.scale + dy) != page.Pixel(x, y);
          }
        }
      }
    }
    return wrong == 0;
  });
  EXPECT_TRUE(same) << wrong << " pixels differ";
}

}  // namespace
