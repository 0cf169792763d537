/*
 * Checks the actions that interrupt normal work: the fatal error message, the question before
 * quitting and the shell. Each case builds its own test platform, whose typed keys, counted shell
 * runs and simulated clock stand in for the real devices.
 */
#include "program/escapes.h"

#include <gtest/gtest.h>

#include "display/console.h"
#include "state/program_state.h"
#include "support/test_platform.h"

namespace {

TEST(ShowFatalError, ShowsTheCodeForUpToAMinute) {
  TestPlatform p;
  // No key is typed, so the wait runs its full length on the simulated clock.
  ShowFatalError(200);
  EXPECT_EQ(ScreenRow(25).substr(0, 60),
            " NUMERIC ERROR! (200)  Check variable and parameters range !");
  EXPECT_EQ(p.clock.elapsed, 1100u + 60000u);  // the error signal, then the wait
  EXPECT_EQ(FatalErrorText(160), " PRINTER NOT READY !!! ");
}

TEST(ShowFatalError, UsesRow25EvenFromANarrowedWindow) {
  TestPlatform p;
  Con().Window(1, 18, 80, 24);  // the main menu's window while it waits for a key
  ShowFatalError(255);
  EXPECT_EQ(ScreenRow(25).substr(0, 21), " NUMERIC ERROR! (255)");
  // Row 18 is the first row of the narrowed window and must stay blank.
  EXPECT_EQ(ScreenRow(18), std::string(80, ' '));
}

TEST(ConfirmQuit, OnlyYesQuits) {
  for (const char* key : {"Y", "y"}) {
    TestPlatform p;
    p.keyboard.Type(key);
    ConfirmQuit();
    EXPECT_TRUE(State().QuitRequested);
  }
  for (const char* key : {"n", "<Esc>", "<Enter>"}) {
    TestPlatform p;
    p.keyboard.Type(key);
    ConfirmQuit();
    EXPECT_FALSE(State().QuitRequested);
    EXPECT_FALSE(Con().CursorVisible());
  }
}

TEST(RunShell, StartsTheShellAndClearsTheScreenAfter) {
  TestPlatform p;
  // Gives the screen something that must be gone after the shell returns.
  Con().Write("old text");
  RunShell();
  EXPECT_EQ(p.shell.runs, 1);
  EXPECT_EQ(ScreenRow(1), std::string(80, ' '));
  EXPECT_EQ(p.clock.elapsed, 2400u);  // two confirmation signals
}

}  // namespace
