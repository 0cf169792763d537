// The program's start in a terminal that the test plays itself through a pseudo-terminal:
// it reads the program's queries, answers them late (as a terminal that starts the program
// as its first process, or a slow link, does) or as tmux does, and checks which graphics
// the title screen then comes in, that no kitty query reaches a multiplexer and that only
// terminals that list sixel are asked about it, in a second round.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr std::string_view kKittyQuery = "\033_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\033\\";
constexpr std::string_view kDeviceAttributesQuery = "\033[c";
constexpr std::string_view kSixelSizeQuery = "\033[?2;1;0S";  // the form xterm answers
constexpr std::string_view kAnySixelQuery = "\033[?2;1";

class PlayedTerminal {
 public:
  PlayedTerminal(const fs::path& folder, bool insideTmux) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;  // no pixel size: the program asks for the cell size
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      if (chdir(folder.c_str()) != 0) _exit(126);
      setenv("TERM", "xterm-256color", 1);
      setenv("HOME", folder.c_str(), 1);
      setenv("QUORVIX_DATA", QUORVIX_SOURCE_DIR "/share/quorvix", 1);
      unsetenv("QUORVIX_GRAPHICS");
      unsetenv("STY");
      if (insideTmux) {
        setenv("TMUX", "/tmp/tmux-0/default,1,0", 1);
      } else {
        unsetenv("TMUX");
      }
      execl(QUORVIX_BINARY, QUORVIX_BINARY, static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  PlayedTerminal(const PlayedTerminal&) = delete;
  PlayedTerminal& operator=(const PlayedTerminal&) = delete;
  ~PlayedTerminal() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }
  bool Started() const { return pid_ > 0; }
  // Reads what the program writes until it contains `text` or `limit` passes.
  bool ReadUntil(std::string_view text, milliseconds limit) {
    const auto end = SteadyClock::now() + limit;
    while (output_.find(text) == std::string::npos) {
      const auto left = std::chrono::duration_cast<milliseconds>(end - SteadyClock::now());
      if (left.count() <= 0) return false;
      pollfd in{master_, POLLIN, 0};
      if (poll(&in, 1, static_cast<int>(left.count())) <= 0) continue;
      char buffer[65536];
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) return false;
      output_.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
  }
  void Answer(std::string_view bytes) {
    [[maybe_unused]] const ssize_t n = write(master_, bytes.data(), bytes.size());
  }
  const std::string& Output() const { return output_; }

 private:
  pid_t pid_ = -1;
  int master_ = -1;
  std::string output_;
};

// The value of key=NUMBER in a kitty control string; -1 when missing.
int KittyValue(const std::string& command, const std::string& key) {
  const std::size_t at = command.find("," + key + "=");
  if (at == std::string::npos) return -1;
  return std::atoi(command.c_str() + at + key.size() + 2);
}

struct StartCase {
  const char* what;
  bool insideTmux;
  int answerAfterMs;
  const char* answer;
  const char* sixelAnswer;  // to the second round, null when none may come
  const char* shows;        // what the title screen's drawing contains
};
// Test names show the case, not its bytes.
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.what; }

std::string CaseName(const ::testing::TestParamInfo<StartCase>& info) {
  static const char* const kNames[] = {"SlowKitty", "SlowSixel", "Tmux", "TmuxWithSixel"};
  return kNames[info.index];
}

class TerminalStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(TerminalStart, ChoosesGraphicsFromLateAnswers) {
  const StartCase& c = GetParam();
  char folderName[] = "/tmp/quorvix-pty-XXXXXX";
  ASSERT_NE(mkdtemp(folderName), nullptr);
  {
    PlayedTerminal terminal(folderName, c.insideTmux);
    ASSERT_TRUE(terminal.Started());
    ASSERT_TRUE(terminal.ReadUntil(kDeviceAttributesQuery, milliseconds(10000)))
        << terminal.Output();
    EXPECT_EQ(terminal.Output().find(kKittyQuery) != std::string::npos, !c.insideTmux) << c.what;
    std::this_thread::sleep_for(milliseconds(c.answerAfterMs));
    terminal.Answer(c.answer);
    if (c.sixelAnswer) {
      ASSERT_TRUE(terminal.ReadUntil(kSixelSizeQuery, milliseconds(10000))) << c.what;
      ASSERT_TRUE(terminal.ReadUntil(std::string(kSixelSizeQuery) + "\033[?1;1S\033[?2;1S\033[c",
                                     milliseconds(10000)))
          << c.what;
      terminal.Answer(c.sixelAnswer);
    }
    EXPECT_TRUE(terminal.ReadUntil(c.shows, milliseconds(10000))) << c.what;
    const std::string& out = terminal.Output();
    if (!c.sixelAnswer) {
      EXPECT_EQ(out.find(kAnySixelQuery), std::string::npos) << c.what;
    }
    const std::size_t sixel = out.find("\033P");
    if (std::string_view(c.shows) == "\033P" && sixel != std::string::npos) {
      // Never higher than the largest image the terminal told (350 pixels), though 24 rows
      // of 16 pixels would hold more.
      int width = 0, height = 0;
      const std::size_t raster = out.find("\"1;1;", sixel);
      ASSERT_NE(raster, std::string::npos);
      ASSERT_EQ(std::sscanf(out.c_str() + raster, "\"1;1;%d;%d", &width, &height), 2);
      EXPECT_GT(height, 0) << c.what;
      EXPECT_LE(height, c.insideTmux ? 24 * 16 : 350) << c.what;
    }
    const std::size_t image = out.find("\033_Ga=T");
    if (std::string_view(c.shows) == "\033_Ga=T" && image != std::string::npos) {
      // Placed by columns and rows that keep the picture's aspect in cells of 9x18.
      const std::string command = out.substr(image, out.find(';', image) - image);
      const int width = KittyValue(command, "s"), height = KittyValue(command, "v");
      const int columns = KittyValue(command, "c"), rows = KittyValue(command, "r");
      ASSERT_GT(width * height * columns * rows, 0) << command;
      EXPECT_LT(columns, 80) << command;
      EXPECT_NEAR(columns * 9.0 / (rows * 18.0), static_cast<double>(width) / height, 0.03)
          << command;
    }
    if (c.insideTmux) {
      EXPECT_EQ(out.find("\033_G"), std::string::npos) << c.what;
    }
  }
  fs::remove_all(folderName);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, TerminalStart,
    ::testing::Values(
        StartCase{"kitty answering after 300 ms", false, 300,
                  "\033_Gi=31;OK\033\\\033[6;18;9t\033[4;450;720t\033[?62;c", nullptr, "\033_Ga=T"},
        StartCase{"sixel terminal answering after 600 ms", false, 600,
                  "\033[6;16;8t\033[?63;1;2;4;6;9;15;22c",
                  "\033[?1;0;16S\033[?2;0;1000;350S\033[?63;1;2;4;6;9;15;22c", "\033P"},
        StartCase{"tmux without sixel", true, 0, "\033[?1;2c", nullptr, "\xe2\x96"},
        StartCase{"tmux with sixel", true, 0, "\033[?1;2;4c", "\033[?1;2;4c", "\033P"}),
    CaseName);

}  // namespace
