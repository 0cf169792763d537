// The main menu as a person meets it: after the title screen and the log prompt, moving
// around the grid, refused commands, and Quit.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/screen_run.h"

namespace {

// Keys that pass the start-up: any key on the title screen, Enter on the log prompt, Esc
// on READ DATA POINTS and on SELECT FUNCTION.
const std::string kStart = "<Space><Enter><Esc><Esc>";
const std::string kEightSnaps = "<Snap><Snap><Snap><Snap><Snap><Snap><Snap><Snap>";

std::string PadTo(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

std::string MenuRow(const std::string& c1, const std::string& c2, const std::string& c3,
                    const std::string& c4) {
  std::string row(80, ' ');
  row[0] = row[79] = '\xDB';
  row.replace(3, c1.size(), c1);
  row.replace(18, c2.size(), c2);
  row.replace(35, c3.size(), c3);
  row.replace(56, c4.size(), c4);
  return row;
}

TEST(MainMenuScreen, ShowsTheGridFrameAndKeyHelp) {
  const ScreenRun run = RunQuorvix(kStart + "<Dump><Right><Down><Dump>Qy");
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  ASSERT_GE(run.screens.size(), 2u);
  const DumpedScreen& s = run.screens[0];
  EXPECT_EQ(s.Row(1), "Quorvix" + std::string(57, ' ') + "2026.12.22  9:05");
  EXPECT_EQ(s.Row(2), std::string(80, ' '));
  EXPECT_EQ(s.Row(18), "\xDB\xDF MAIN MENU " + std::string(66, '\xDF') + "\xDB");
  EXPECT_EQ(s.Row(19), MenuRow("Help", "Enter param.", "Go minimization", "draw Fit"));
  EXPECT_EQ(s.Row(20),
            MenuRow("Options", "Save param.", "show final Values", "draw Minimized fun."));
  EXPECT_EQ(s.Row(21),
            MenuRow("Dos shell", "Load param.", "read data Points", "draw Contour plot"));
  EXPECT_EQ(s.Row(22),
            MenuRow("Quit", "function Type", "show data & Range", "save function Array"));
  EXPECT_EQ(s.Row(23), "\xDB" + std::string(78, '\xDC') + "\xDB");
  EXPECT_EQ(s.Row(25), " Arrows, <Enter>, Highlighted letters - select  " + std::string(32, ' '));

  // The colour adapter found by the title screen makes the status red on grey and the
  // header bright green.
  const Byte status = 116, normal = 7, bright = 15;
  EXPECT_EQ(s.Attr(1, 1), 10);
  EXPECT_EQ(s.Attr(80, 25), status);
  EXPECT_EQ(s.Attr(4, 19), status);  // "Help" is selected
  EXPECT_EQ(s.Attr(7, 19), status);
  EXPECT_EQ(s.Attr(19, 19), bright);  // hotkey E of "Enter param."
  EXPECT_EQ(s.Attr(20, 19), normal);
  EXPECT_EQ(s.Attr(28, 22), bright);  // T of "function Type", letter 10
  EXPECT_EQ(s.Attr(47, 20), bright);  // V of "show final Values", letter 12
  EXPECT_EQ(s.Attr(71, 22), bright);  // A of "save function Array", letter 15
  EXPECT_EQ(s.Attr(3, 18), bright);   // the frame title
  EXPECT_EQ(s.Attr(1, 18), normal);

  const DumpedScreen& moved = run.screens[1];
  EXPECT_EQ(moved.Attr(4, 19), bright);  // "Help" back to normal, H bright
  EXPECT_EQ(moved.Attr(5, 19), normal);
  EXPECT_EQ(moved.Attr(19, 20), status);  // "Save param." selected
  EXPECT_EQ(moved.Attr(29, 20), status);
}

TEST(MainMenuScreen, RefusesCommandsWithoutDataOrFunction) {
  // Enter on "Go minimization" (neither data nor function) and on "draw Minimized fun."
  // (no function), each alert caught while it blinks.
  const ScreenRun run =
      RunQuorvix(kStart + "<Right><Right><Enter><Snap><Right><Down><Enter><Snap>Qy");
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  ASSERT_GE(run.screens.size(), 2u);
  const DumpedScreen& data = run.screens[0];
  EXPECT_EQ(data.Row(25), " Data points not loaded !!! " + std::string(52, ' '));
  EXPECT_EQ(data.Attr(2, 25), 0x8F);
  EXPECT_EQ(data.Attr(80, 25), 0x8F);
  const DumpedScreen& function = run.screens[1];
  EXPECT_EQ(function.Row(25), " Function type not selected !!! " + std::string(48, ' '));
  EXPECT_EQ(function.Attr(2, 25), 0x8F);
}

TEST(MainMenuScreen, QuitCreatesTheLogAndClearsTheScreen) {
  const ScreenRun run = RunQuorvix(kStart + "<Up><Left>Q<Dump>n<Dump><Down><Down><Down><Enter>Y");
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  ASSERT_TRUE(std::filesystem::exists(run.folder + "/Quorvix.log"));
  EXPECT_EQ(std::filesystem::file_size(run.folder + "/Quorvix.log"), 0u);
  ASSERT_GE(run.screens.size(), 2u);
  EXPECT_EQ(run.screens[0].Row(25).substr(0, 24), " Are you sure ?   (y/n)\x20");
  // "n" keeps the program running and redraws the key help.
  EXPECT_EQ(run.screens[1].Row(25).substr(0, 48),
            " Arrows, <Enter>, Highlighted letters - select  ");
}

TEST(MainMenuScreen, LowerCaseHotkeyRunsItsCommand) {
  const ScreenRun run = RunQuorvix(kStart + "q<Dump>y");
  ASSERT_EQ(run.exitCode, 0);
  ASSERT_EQ(run.screens.size(), 1u);
  EXPECT_EQ(run.screens[0].Row(25).substr(0, 23), " Are you sure ?   (y/n)");
}

TEST(MainMenuScreen, F1OpensTheHelpOfTheSelectedCell) {
  const ScreenRun run = RunQuorvix(kStart + "<Right><Right><Down><Down><F1><Snap><Esc>Qy");
  ASSERT_EQ(run.exitCode, 0);
  ASSERT_GE(run.screens.size(), 1u);
  const DumpedScreen& s = run.screens[0];
  EXPECT_EQ(s.Row(10).substr(12, 45), "\xDB\xDF HELP " + std::string(36, '\xDF') + "\xDB");
  EXPECT_EQ(s.Row(11).substr(14, 41), PadTo("READ DATA POINTS", 41));
  EXPECT_EQ(s.Row(25).substr(0, 22), "  press a key to exit ");
}

TEST(MainMenuScreen, KeysRunningOutEndWithStatusThree) {
  const ScreenRun run = RunQuorvix(kStart);
  EXPECT_EQ(run.exitCode, 3);
  ASSERT_EQ(run.screens.size(), 1u);
  EXPECT_TRUE(run.Last().Shows("MAIN MENU"));
}

TEST(Recovery, BreakInsideACommandReturnsToAFreshMainMenu) {
  // Ctrl+C at Quit's question is the break fault 255 under the main menu's recovery point.
  // The message follows the error signal's seven pauses: the eighth wait shows it.
  const ScreenRun run = RunQuorvix(kStart + "<Right><Down>Q<Ctrl+C>" + kEightSnaps + "<Dump>Qy");
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  ASSERT_EQ(run.screens.size(), 9u);
  EXPECT_EQ(run.screens[7].Row(25).substr(0, 60),
            " NUMERIC ERROR! (255)  Check variable and parameters range !");
  EXPECT_EQ(run.screens[7].Attr(1, 25), 116);
  // Then the menu is drawn afresh with the selection back on "Help".
  EXPECT_EQ(run.screens[8].Attr(4, 19), 116);
  EXPECT_TRUE(run.screens[8].Shows("MAIN MENU"));
}

TEST(Recovery, BreakDuringStartUpRunsTheStartUpDialoguesAgain) {
  const ScreenRun run = RunQuorvix("<Space><Ctrl+C>" + kEightSnaps + "<Dump><Enter><Esc><Esc>Qy");
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  ASSERT_EQ(run.screens.size(), 9u);
  EXPECT_EQ(run.screens[7].Row(25).substr(0, 21), " NUMERIC ERROR! (255)");
  EXPECT_EQ(run.screens[8].Row(25).substr(0, 22), " Enter log file name  ");
}

TEST(LogPrompt, AsksBeforeOverwritingAndRefusesAnUnwritablePath) {
  RunSetup setup;
  setup.files["Quorvix.log"] = "old log\r\n";
  const ScreenRun run =
      RunQuorvix("<Space><Enter><Dump>nnodir/<Enter><Snap><Esc><Esc><Esc><Dump>Qy", setup);
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  ASSERT_GE(run.screens.size(), 3u);
  EXPECT_EQ(run.screens[0].Row(25).substr(0, 43), " File already exist !   Overwrite ?  (y/n) ");
  EXPECT_EQ(run.screens[1].Row(25).substr(0, 20), " Path not found !!! ");
  EXPECT_EQ(ReadFile(run.folder + "/Quorvix.log"), "old log\r\n");
}

}  // namespace
