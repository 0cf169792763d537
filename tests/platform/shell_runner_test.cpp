/*
 * Checks which program is taken as the shell, that running it waits for its end, and that a failed
 * start leaves the caller's SIGINT handler in place. The tests that run a shell pick it through
 * COMSPEC, which a scoped guard sets before the call and restores afterwards, so that one test's
 * setting does not reach the next.
 */
#include "platform/shell_runner.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

TEST(ShellProgram, ComspecThenShellThenBinSh) {
  EXPECT_EQ(ShellProgram("/bin/dash", "/bin/bash"), "/bin/dash");
  EXPECT_EQ(ShellProgram(nullptr, "/bin/bash"), "/bin/bash");
  EXPECT_EQ(ShellProgram("", "/bin/bash"), "/bin/bash");
  EXPECT_EQ(ShellProgram(nullptr, ""), "/bin/sh");
  EXPECT_EQ(ShellProgram(nullptr, nullptr), "/bin/sh");
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    setenv(name, value.c_str(), 1);
  }
  // had_ keeps an absent variable apart from an empty one: the absent one is removed again instead
  // of staying set.
  ~ScopedEnv() { had_ ? setenv(name_, old_.c_str(), 1) : unsetenv(name_); }

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

TEST(RunCommandShell, RunsTheComspecProgramAndWaitsForIt) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("quorvix-shell-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const auto script = dir / "shell.sh", mark = dir / "ran";
  {
    std::ofstream out(script);
    // The pause gives a runner that did not wait time to return before the mark exists.
    out << "#!/bin/sh\nsleep 0.2\necho done > '" << mark.string() << "'\n";
  }
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  ScopedEnv comspec("COMSPEC", script.string());
  RunCommandShell();
  std::ifstream in(mark);
  std::string text;
  in >> text;
  EXPECT_EQ(text, "done");  // written before the shell ended, so it was waited for
  std::filesystem::remove_all(dir);
}

void MarkInterrupt(int) {}

TEST(RunCommandShell, AShellThatCannotStartReturnsWithTheBreakHandlerBack) {
  struct sigaction mine {
  }, old{}, after{};
  mine.sa_handler = MarkInterrupt;
  sigemptyset(&mine.sa_mask);
  sigaction(SIGINT, &mine, &old);
  {
    ScopedEnv comspec("COMSPEC", "C:\\COMMAND.COM");
    RunCommandShell();
  }
  // One call puts the old handler back and reads into after the one that RunCommandShell left.
  sigaction(SIGINT, &old, &after);
  EXPECT_EQ(after.sa_handler, &MarkInterrupt);
}

}  // namespace
