/*
 * Checks that a log which fails while in use is reported once on the status line and then closed,
 * so that later log lines are dropped silently.
 */
#include "program/log_file.h"

#include <gtest/gtest.h>

#include "display/console.h"
#include "state/program_state.h"
#include "support/test_files.h"
#include "support/test_platform.h"

namespace {

TEST(ChooseLogFile, ALogThatLaterFailsIsToldOnceOnTheStatusLine) {
  const ScratchFolder folder;
  TestPlatform p;
  ProgramState& s = State();
  s.LogFileName = folder.Path("Quorvix.log");
  p.keyboard.Type("<Enter>");
  ChooseLogFile();
  ASSERT_TRUE(s.LogOpen);
  // The disk fills up: the log now writes to a device that takes nothing.
  s.LogFile = std::make_unique<TextWriter>("/dev/full");
  LogLine("Data loaded from file example.dat");
  EXPECT_EQ(ScreenRow(25).substr(0, 49), " Cannot write the log file !!!  Logging stopped. ");
  EXPECT_FALSE(s.LogOpen);
  // Wipes the first message, so that row 25 stays blank only if the second line reports nothing.
  Con().Reset();
  LogLine("Parameters saved to file Gauss.par");
  EXPECT_EQ(ScreenRow(25), std::string(80, ' '));
  // The state is global; replacing it drops the writer and the log name before another test runs.
  State() = ProgramState();
}

}  // namespace
