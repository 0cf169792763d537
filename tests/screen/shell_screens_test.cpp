// The shell's own screens as a person meets them: faults caught at the main menu, the
// OPTIONS menu with its file, and the options read quietly at start-up.
#include <gtest/gtest.h>

#include "support/screen_run.h"

namespace {

// Any key on the title screen, Enter on the log prompt, Esc on READ DATA POINTS and on
// SELECT FUNCTION.
const std::string kStart = "<Space><Enter><Esc><Esc>";
// The error signal makes seven pauses before the message waits: the eighth wait shows it.
const std::string kEightSnaps = "<Snap><Snap><Snap><Snap><Snap><Snap><Snap><Snap>";
const std::string kFatal255 = " NUMERIC ERROR! (255)  Check variable and parameters range !";

TEST(ShellRecovery, BreakAtTheMainMenuShowsTheMessageOnRow25) {
  // The menu waits for its key inside its own text window (rows 18 to 24); the message
  // still belongs on the status line.
  const ScreenRun run = RunQuorvix(kStart + "<Ctrl+C>" + kEightSnaps + "<Dump>Qy");
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  ASSERT_EQ(run.screens.size(), 9u);
  EXPECT_EQ(run.screens[7].Row(25).substr(0, 60), kFatal255);
  EXPECT_TRUE(run.screens[7].Shows("MAIN MENU"));
  EXPECT_TRUE(run.screens[8].Shows("MAIN MENU"));
  EXPECT_EQ(run.screens[8].Row(25).substr(0, 48),
            " Arrows, <Enter>, Highlighted letters - select  ");
}

TEST(OptionsScreen, SavesTheFileAndNotesItInTheLog) {
  // Jingle off, then Save options with the default name.
  const ScreenRun run = RunQuorvix(kStart + "oJS<Enter><Snap><Esc>Qy");
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  ASSERT_EQ(run.screens.size(), 1u);
  EXPECT_EQ(run.screens[0].Row(25).substr(0, 50),
            " Options succesfully saved on file `Quorvix.opt'. ");
  const std::string file = ReadFile(run.folder + "/Quorvix.opt");
  EXPECT_EQ(file.substr(0, 2), "\r\n");
  EXPECT_NE(file.find("\r\nJingle                       no \r\n"), std::string::npos);
  EXPECT_NE(file.find("\r\nMaxIterGrad                   1000\r\n"), std::string::npos);
  EXPECT_EQ(file.size() - file.find("MaxIterGrad"), 36u);  // the last line ends in CR LF
  EXPECT_EQ(ReadFile(run.folder + "/Quorvix.log"),
            "Options saved to file Quorvix.opt\r\n"
            "\r\n");
}

TEST(OptionsScreen, StartUpReadsTheOptionsFileQuietly) {
  RunSetup setup;
  setup.files["Quorvix.opt"] =
      "\r\n"
      "Errors calculation           off\r\n"
      "Automatic logging            on \r\n"
      "Jingle                       no \r\n"
      "Printer                      3\r\n"
      "Output to screen             by BIOS\r\n"
      "View for fit                 graphic\r\n"
      "Quorvix directory            D:\\Q\\\r\n"
      "Data file name               my data.dat\r\n"
      "X-errors using               yes\r\n";
  const ScreenRun run = RunQuorvix(kStart + "o<Dump><Esc>Qy", setup);
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  ASSERT_EQ(run.screens.size(), 1u);
  const DumpedScreen& s = run.screens[0];
  EXPECT_EQ(s.Row(5).substr(43, 3), "off");
  EXPECT_EQ(s.Row(7).substr(43, 3), "no ");
  EXPECT_EQ(s.Row(8).substr(43, 12), "24 dot draft");
  EXPECT_EQ(s.Row(9).substr(43, 7), "by BIOS");
  EXPECT_EQ(s.Row(10).substr(43, 7), "graphic");
  EXPECT_EQ(s.Row(11).substr(43, 27), "D:\\Q\\" + std::string(22, ' '));
  EXPECT_EQ(s.Row(12).substr(43, 27), "my data.dat" + std::string(16, ' '));
  EXPECT_EQ(s.Row(13).substr(43, 3), "yes");
  EXPECT_EQ(s.Row(25).substr(0, 72),
            " Arrows, <Enter>, Highlighted letters - select;    <Esc> - main Menu  " +
                std::string(2, ' '));
}

}  // namespace
