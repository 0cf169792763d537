// The data reader and the parameter files as the user meets them: chosen lines of a data
// file with an incorrect line echoed, a file with too many points refused, a column number
// the reader cannot address refused at entry, and a parameter file written for another
// function alerted and loaded all the same.
#include <gtest/gtest.h>

#include <string>

#include "support/screen_run.h"

namespace {

// Any key on the title screen, Enter on the log prompt.
const std::string kStart = "<Space><Enter>";
const Byte kStatus = 116;  // red on grey once the title screen found a colour adapter
const Byte kAlert = 7 + 8 + 128;

std::string Padded(std::string text) {
  text.resize(80, ' ');
  return text;
}

std::string Repeat(const std::string& key, int times) {
  std::string keys;
  for (int i = 0; i < times; ++i) keys += key;
  return keys;
}

// R on the READ DATA POINTS menu, the offered "example.dat" replaced by name.
std::string LoadFile(const std::string& name) {
  return "R" + Repeat("<Del>", 11) + name + "<Enter>";
}

TEST(DataScreens, ReadsTheChosenLinesAndEchoesTheIncorrectOne) {
  RunSetup setup;
  setup.files["mixed.dat"] =
      "x y ex ey\r\n1 10 0.5 1\r\n1 two 3 4\r\n3 30 0.5 1\r\n4 40 0.5 1\r\n5 50 0.5 1\r\n";
  // Lines 2 to 4: the limit counts three correct points, so line 5 is read too and line 6
  // is not. Then Esc on SELECT FUNCTION and the menu opened again from the main menu.
  const ScreenRun run = RunQuorvix(
      kStart + "F2<Enter>L4<Enter><Dump>" + LoadFile("mixed.dat") + "<Snap><Esc>P<Dump><Esc>Qy",
      setup);
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  ASSERT_EQ(run.screens.size(), 3u);

  const DumpedScreen& menu = run.screens[0];
  EXPECT_EQ(menu.Row(8).substr(26, 27), "First line" + std::string(16, ' ') + "2");
  EXPECT_EQ(menu.Row(9).substr(26, 27), "Last line" + std::string(17, ' ') + "4");

  const DumpedScreen& loaded = run.screens[1];
  EXPECT_EQ(loaded.Row(1), Padded("1 two 3 4"));
  EXPECT_EQ(loaded.Attr(1, 1), 7);
  for (int row = 2; row <= 24; ++row) {
    EXPECT_EQ(loaded.Row(row), std::string(80, ' ')) << "row " << row;
  }
  EXPECT_EQ(loaded.Row(25), Padded(" Data succesfully loaded   -   Press a key       "));
  EXPECT_EQ(loaded.Attr(80, 25), kStatus);

  // Every visit starts again from the first line to the end of the file.
  const DumpedScreen& again = run.screens[2];
  EXPECT_EQ(again.Row(8).substr(26, 27), "First line" + std::string(16, ' ') + "1");
  EXPECT_EQ(again.Row(9).substr(26, 27), "Last line" + std::string(17, ' ') + "0");

  const std::string log = ReadFile(run.folder + "/Quorvix.log");
  EXPECT_NE(log.find("Data loaded from file mixed.dat\r\n\r\n"), std::string::npos) << log;
}

TEST(DataScreens, AFileOfMoreThan500PointsIsRefused) {
  RunSetup setup;
  std::string text;
  for (int i = 1; i <= 501; ++i) text += std::to_string(i) + " 1 0 1\r\n";
  setup.files["many.dat"] = text;
  // Refused, the start-up goes on to SELECT FUNCTION; H chooses Gauss, and G on the main
  // menu finds no data.
  const ScreenRun run = RunQuorvix(kStart + LoadFile("many.dat") + "<Snap>HG<Snap>Qy", setup);
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  ASSERT_EQ(run.screens.size(), 2u);
  const DumpedScreen& refused = run.screens[0];
  EXPECT_EQ(refused.Row(25), Padded(" Too many data points - only 500 points are allowed."));
  EXPECT_EQ(refused.Attr(80, 25), kStatus);
  EXPECT_EQ(run.screens[1].Row(25), Padded(" Data points not loaded !!! "));
  EXPECT_EQ(run.screens[1].Attr(1, 25), kAlert);

  // A refused file is not noted in the log.
  const std::string log = ReadFile(run.folder + "/Quorvix.log");
  EXPECT_EQ(log.find("many.dat"), std::string::npos) << log;
}

TEST(DataScreens, AColumnBeyondTheFieldTableIsRefusedAtEntry) {
  const ScreenRun run = RunQuorvix(kStart + "X65<Enter><Snap><Dump>X64<Enter><Dump><Esc><Esc>Qy");
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  ASSERT_EQ(run.screens.size(), 3u);
  EXPECT_EQ(run.screens[0].Row(25), Padded(" Illegal column number !!! "));
  EXPECT_EQ(run.screens[0].Attr(1, 25), kAlert);
  EXPECT_EQ(run.screens[1].Row(10).substr(26, 27), "X column" + std::string(18, ' ') + "1");
  EXPECT_EQ(run.screens[1].Row(25),
            Padded(" Arrows, <Enter>, Highlighted letters - select;    <Esc> - main Menu "));
  EXPECT_EQ(run.screens[2].Row(10).substr(26, 27), "X column" + std::string(17, ' ') + "64");
}

TEST(ParamFileScreens, AFileOfAnotherFunctionIsAlertedAndLoaded) {
  RunSetup setup;
  setup.files["other.par"] =
      "Other work\r\nLorentz\r\n name    status       value    start step    accuracy      "
      "l.bound     u.bound\r\n"
      "m         free      2.000000    -0.500000 -1.000E-0004 -1.000E+0006  1.000E+0006\r\n"
      "b         fixed     3.000000    -0.500000 -1.000E-0004 -1.000E+0006  1.000E+0006\r\n"
      "N         free      4.000000    -0.500000 -1.000E-0004 -1.000E+0006  1.000E+0006\r\n"
      "chi \xFD                                     -1.000E-0004\r\n";
  // The example data, Gauss; then Load param. with the offered "\Quorvix\Par\Gauss.par"
  // replaced by the other function's file.
  const ScreenRun run = RunQuorvix(
      kStart + "R<Enter>HL" + Repeat("<Del>", 22) + "other.par<Enter><Snap><Dump><Esc>Qy", setup);
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  ASSERT_EQ(run.screens.size(), 2u);
  EXPECT_EQ(run.screens[0].Row(25), Padded(" ERROR !!!  Parameters for Lorentz"));
  EXPECT_EQ(run.screens[0].Attr(1, 25), kAlert);

  // The load went on and opened the editor.
  const DumpedScreen& editor = run.screens[1];
  EXPECT_EQ(editor.Row(1).substr(0, 12), "Other work  ");
  EXPECT_EQ(editor.Row(8),
            "b         fixed     3.000000    -0.500000 -1.000E-0004 -1.000E+0006  1.000E+0006");
  EXPECT_EQ(editor.Row(9).substr(0, 28), "N         free      4.000000");
  const std::string log = ReadFile(run.folder + "/Quorvix.log");
  EXPECT_NE(log.find("Parameters loaded from file other.par\r\n\r\n"), std::string::npos) << log;
}

}  // namespace
