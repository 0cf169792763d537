// The real program in a real terminal: tmux runs it, send-keys types, capture-pane reads
// the screen. These tests wait for what a person would wait for (a screen to appear), up
// to a generous limit, and check what the terminal shows and how it is left.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "support/screen_run.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;

std::string Shell(const std::string& command) { return CommandOutput(command); }

class Tmux {
 public:
  // Runs the script that `script` makes for the session's own folder.
  explicit Tmux(std::string (*script)(const fs::path& folder)) {
    socket_ = "quorvix-test-" + std::to_string(::getpid());
    folder_ = fs::temp_directory_path() / socket_;
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    std::ofstream(folder_ / "run.sh") << script(folder_);
    Shell(Tmux_() + " new-session -d -x 80 -y 25 -s q 'bash " + (folder_ / "run.sh").string() +
          "'");
  }
  ~Tmux() {
    Shell(Tmux_() + " kill-server 2>/dev/null");
    fs::remove_all(folder_);
  }
  std::string Screen(bool escapes = false) {
    return Shell(Tmux_() + " capture-pane -p" + (escapes ? " -e" : "") + " -t q");
  }
  void Keys(const std::string& keys) { Shell(Tmux_() + " send-keys -t q " + keys); }
  std::string PaneTitle() { return Shell(Tmux_() + " display -p -t q '#{pane_title}'"); }
  // Waits until the screen shows the text, looking `tries` times 50 ms apart; false when it
  // never does.
  bool WaitFor(const std::string& text, int tries = 200) {
    for (int i = 0; i < tries; ++i) {
      if (Screen().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  // The title screen is graphics, drawn in block characters; the status band is empty.
  bool WaitForTitle() { return WaitFor("▘") || WaitFor("▝") || WaitFor("▀"); }
  fs::path Folder() const { return folder_; }
  // Copies what the program writes to the terminal from now on into the file.
  void Record(const fs::path& file) {
    Shell(Tmux_() + " pipe-pane -o -t q 'cat >> " + file.string() + "'");
  }
  // A tmux format of the pane, such as #{alternate_on}.
  std::string Pane(const std::string& format) {
    return Shell(Tmux_() + " display-message -p -t q '" + format + "'");
  }

 private:
  std::string Tmux_() const { return "tmux -L " + socket_ + " -f /dev/null"; }
  std::string socket_;
  fs::path folder_;
};

// A script that starts the program in the session's folder through `launch` (nothing, or a
// shell command that ends by exec "$0" with the program as $0) and notes the terminal modes
// before and after it.
std::string ScriptLaunching(const fs::path& folder, const std::string& launch) {
  return "cd '" + folder.string() +
         "'\nexport QUORVIX_DATA='" QUORVIX_SOURCE_DIR "/share/quorvix' HOME='" + folder.string() +
         "'\nstty -g > stty-before\n" + launch +
         "'" QUORVIX_BINARY "'\necho \"EXIT=$?\"\nstty -g > stty-after\nsleep 60\n";
}

std::string ProgramScript(const fs::path& folder) { return ScriptLaunching(folder, ""); }

// The program started so that its process id is in the file "pid".
std::string ProgramWithPidScript(const fs::path& folder) {
  return ScriptLaunching(folder, "sh -c 'echo $$ > pid; exec \"$0\"' ");
}

// The program under a file size limit of 0: no file it writes can grow.
std::string ProgramWithoutFileSpaceScript(const fs::path& folder) {
  return ScriptLaunching(folder, "bash -c 'ulimit -f 0; exec \"$0\"' ");
}

// Waits until the file exists and has something in it (the shell creates it before the
// command writes).
void WaitForFile(const fs::path& path) {
  for (int i = 0; i < 100 && ReadFile(path.string()).empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

// After the program ended: the terminal's modes as before, the normal screen, the cursor
// shown.
void ExpectTerminalRestored(Tmux& session, const std::string& context = {}) {
  WaitForFile(session.Folder() / "stty-after");
  EXPECT_EQ(ReadFile((session.Folder() / "stty-before").string()),
            ReadFile((session.Folder() / "stty-after").string()))
      << context;
  EXPECT_EQ(session.Pane("#{alternate_on} #{cursor_flag}"), "0 1\n") << context;
}

// Signals that end the program give the terminal back first: its modes as before, the
// normal screen, the cursor shown.
TEST(RealTerminal, EndingSignalsRestoreTheTerminal) {
  if (Shell("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
  for (const std::string sig : {"USR1", "USR2", "ALRM", "TERM"}) {
    Tmux session(ProgramWithPidScript);
    ASSERT_TRUE(session.WaitForTitle()) << session.Screen();
    EXPECT_EQ(session.Pane("#{alternate_on}"), "1\n");
    Shell("kill -" + sig + " $(cat '" + (session.Folder() / "pid").string() + "')");
    ASSERT_TRUE(session.WaitFor("EXIT=")) << sig << session.Screen();
    ExpectTerminalRestored(session, sig);
  }
}

// Writing past a file size limit is an ordinary write error, so the log says once that it
// stopped and the run goes on to a normal Quit.
TEST(RealTerminal, AFileSizeLimitIsAWriteErrorAndTheRunGoesOn) {
  if (Shell("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
  Tmux session(ProgramWithoutFileSpaceScript);
  ASSERT_TRUE(session.WaitForTitle()) << session.Screen();
  session.Keys("Space");
  ASSERT_TRUE(session.WaitFor("Enter log file name")) << session.Screen();
  session.Keys("Enter");
  ASSERT_TRUE(session.WaitFor("READ DATA POINTS")) << session.Screen();
  session.Keys("R");
  session.Keys("Enter");
  ASSERT_TRUE(session.WaitFor("Cannot write the log file !!!  Logging stopped."))
      << session.Screen();
  ASSERT_TRUE(session.WaitFor("Data succesfully loaded")) << session.Screen();
  // A key typed before the program waits for it (during the signal tones) is dropped.
  for (int i = 0; i < 10 && !session.WaitFor("SELECT FUNCTION", 20); ++i) session.Keys("Space");
  ASSERT_TRUE(session.WaitFor("SELECT FUNCTION")) << session.Screen();
  session.Keys("Escape");
  ASSERT_TRUE(session.WaitFor("MAIN MENU")) << session.Screen();
  EXPECT_EQ(session.Screen().find("NUMERIC ERROR"), std::string::npos) << session.Screen();
  session.Keys("Q");
  ASSERT_TRUE(session.WaitFor("Are you sure")) << session.Screen();
  session.Keys("y");
  ASSERT_TRUE(session.WaitFor("EXIT=0")) << session.Screen();
  ExpectTerminalRestored(session);
}

TEST(RealTerminal, MainMenuAnswersKeysAndQuitRestoresTheTerminal) {
  if (Shell("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
  Tmux session(ProgramScript);
  ASSERT_TRUE(session.WaitForTitle()) << session.Screen();
  session.Keys("Space");
  ASSERT_TRUE(session.WaitFor("Enter log file name")) << session.Screen();
  session.Keys("Enter");
  ASSERT_TRUE(session.WaitFor("READ DATA POINTS")) << session.Screen();
  session.Keys("Escape");
  ASSERT_TRUE(session.WaitFor("SELECT FUNCTION")) << session.Screen();
  session.Keys("Escape");
  ASSERT_TRUE(session.WaitFor("MAIN MENU")) << session.Screen();
  const std::string menu = session.Screen();
  EXPECT_NE(menu.find("█▀ MAIN MENU ▀▀▀"), std::string::npos) << menu;
  EXPECT_NE(menu.find("█  Help           Enter param.     Go minimization      draw Fit"),
            std::string::npos)
      << menu;
  EXPECT_NE(menu.find("█▄▄▄▄"), std::string::npos) << menu;
  // The selected cell "Help" and the key help stand in the status colours, red on light
  // grey; hotkeys are bright white.
  const std::string colours = session.Screen(true);
  const std::string status = "\x1b[38;5;124m\x1b[48;5;248m";
  EXPECT_NE(colours.find(status + "Help"), std::string::npos) << colours;
  EXPECT_NE(colours.find(status + " Arrows, <Enter>"), std::string::npos) << colours;
  EXPECT_NE(colours.find("\x1b[38;5;231mE\x1b[38;5;248mnter param."), std::string::npos);

  session.Keys("F1");
  ASSERT_TRUE(session.WaitFor("press a key to exit")) << session.Screen();
  EXPECT_NE(session.Screen().find("HELP"), std::string::npos);
  session.Keys("Space");
  ASSERT_TRUE(session.WaitFor("Highlighted letters")) << session.Screen();
  session.Keys("Right");
  session.Keys("Down");
  session.Keys("Q");
  ASSERT_TRUE(session.WaitFor("Are you sure")) << session.Screen();
  session.Keys("y");
  ASSERT_TRUE(session.WaitFor("EXIT=0")) << session.Screen();
  ExpectTerminalRestored(session);
  EXPECT_TRUE(fs::exists(session.Folder() / "Quorvix.log"));
}

// The plot of the data and a Gauss curve in blocks: its axis numbers and the status band are
// characters a person (and capture-pane) reads, and no graphics query leaks into tmux as
// the pane's title.
TEST(RealTerminal, DrawFitPlotShowsReadableAxisNumbersAndLeavesThePaneTitle) {
  if (Shell("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
  Tmux session(ProgramScript);
  ASSERT_TRUE(session.WaitFor("▘") || session.WaitFor("▝") || session.WaitFor("▀"))
      << session.Screen();
  const std::string title = session.PaneTitle();
  struct Step {
    const char* key;
    const char* screen;  // shown once the key is taken
    int readMs;          // a person's pause before the key: keys typed during a signal's
                         // tune (after "Press a key") are dropped
  };
  const Step steps[] = {
      {"Space", "Enter log file name", 0},
      {"Enter", "READ DATA POINTS", 0},
      {"R", "Enter file name to load data", 0},
      {"Enter", "Press a key", 0},
      {"H", "select,  <Esc> - main Menu", 2000},
      {"G", "MAIN MENU", 0},
      {"F", "DRAW FIT", 0},
      {"D", "<*>-print", 0},
  };
  for (const Step& step : steps) {
    std::this_thread::sleep_for(std::chrono::milliseconds(step.readMs));
    session.Keys(step.key);
    ASSERT_TRUE(session.WaitFor(step.screen)) << step.key << "\n" << session.Screen();
  }
  ASSERT_TRUE(session.WaitFor("30.00")) << session.Screen();
  const std::string plot = session.Screen();
  for (const char* number : {"0.00", "2.00", "4.00", "6.00", "8.00", "10.00", "20.00", "30.00"}) {
    EXPECT_NE(plot.find(number), std::string::npos) << number << "\n" << plot;
  }
  EXPECT_NE(plot.find("Y  vs  X"), std::string::npos) << plot;
  EXPECT_NE(plot.find("<Esc>-menu"), std::string::npos) << plot;
  session.Keys("Escape");
  ASSERT_TRUE(session.WaitFor("DRAW FIT")) << session.Screen();
  session.Keys("Escape");
  ASSERT_TRUE(session.WaitFor("MAIN MENU")) << session.Screen();
  session.Keys("Q");
  ASSERT_TRUE(session.WaitFor("Are you sure")) << session.Screen();
  session.Keys("y");
  ASSERT_TRUE(session.WaitFor("EXIT=0")) << session.Screen();
  EXPECT_EQ(session.PaneTitle(), title);
  EXPECT_EQ(session.PaneTitle().find("Gi="), std::string::npos);
}

// Without an audio device, a question rings the terminal bell once; with the jingle
// option off, nothing rings.
std::string SilentAudioScript(const fs::path& folder) {
  return "cd '" + folder.string() +
         "'\nexport SDL_AUDIODRIVER=none QUORVIX_DATA='" QUORVIX_SOURCE_DIR
         "/share/quorvix' HOME='" +
         folder.string() + "'\n'" QUORVIX_BINARY "'\nsleep 60\n";
}

TEST(RealTerminal, AQuestionRingsTheBellOnceUnlessTheJingleIsOff) {
  if (Shell("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
  Tmux session(SilentAudioScript);
  ASSERT_TRUE(session.WaitFor("▘") || session.WaitFor("▝") || session.WaitFor("▀"));
  session.Keys("Space");
  ASSERT_TRUE(session.WaitFor("Enter log file name")) << session.Screen();
  session.Keys("Escape");
  ASSERT_TRUE(session.WaitFor("READ DATA POINTS")) << session.Screen();
  session.Keys("Escape");
  ASSERT_TRUE(session.WaitFor("SELECT FUNCTION")) << session.Screen();
  session.Keys("Escape");
  ASSERT_TRUE(session.WaitFor("MAIN MENU")) << session.Screen();
  const fs::path bytes = session.Folder() / "terminal.bytes";
  session.Record(bytes);
  session.Keys("Q");
  ASSERT_TRUE(session.WaitFor("Are you sure")) << session.Screen();
  session.Keys("n");
  ASSERT_TRUE(session.WaitFor("Highlighted letters")) << session.Screen();
  session.Keys("O");
  ASSERT_TRUE(session.WaitFor("OPTIONS")) << session.Screen();
  session.Keys("J");
  session.Keys("Escape");
  ASSERT_TRUE(session.WaitFor("MAIN MENU")) << session.Screen();
  session.Keys("Q");
  ASSERT_TRUE(session.WaitFor("Are you sure")) << session.Screen();
  session.Keys("n");
  ASSERT_TRUE(session.WaitFor("Highlighted letters")) << session.Screen();
  const std::string written = ReadFile(bytes.string());
  EXPECT_EQ(std::count(written.begin(), written.end(), '\a'), 1) << written.size() << " bytes";
}

}  // namespace
