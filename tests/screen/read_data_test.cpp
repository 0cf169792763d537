// The READ DATA POINTS dialogue of the start-up: the menu, then the example data read
// from the installed share folder with the default settings.
#include <gtest/gtest.h>

#include <string>

#include "support/screen_run.h"

namespace {

// Any key on the title screen, Enter on the log prompt.
const std::string kStart = "<Space><Enter>";

std::string Padded(std::string text) {
  text.resize(80, ' ');
  return text;
}

TEST(ReadDataScreen, StartUpReadsTheExampleData) {
  // The menu as it waits for the first key, then R and Enter on the offered file name;
  // the snap is taken while the success signal sounds.
  const ScreenRun run = RunQuorvix(kStart + "<Dump>R<Enter><Snap>");
  ASSERT_GE(run.screens.size(), 2u) << run.stderrText;

  const DumpedScreen& menu = run.screens[0];
  EXPECT_EQ(menu.Row(4).substr(14, 21), "\xB0\xB0\xB0 READ DATA POINTS ");
  EXPECT_EQ(menu.Row(7).substr(26, 18), "Read data points  ");
  EXPECT_EQ(menu.Row(8).substr(26, 27), "First line" + std::string(16, ' ') + "1");
  EXPECT_EQ(menu.Row(13).substr(26, 27), "Ver. error column" + std::string(9, ' ') + "4");
  EXPECT_EQ(menu.Row(25),
            Padded(" Arrows, <Enter>, Highlighted letters - select;    <Esc> - main Menu "));
  const Byte status = 116;  // red on grey once the title screen found a colour adapter
  EXPECT_EQ(menu.Attr(27, 7), status);
  EXPECT_EQ(menu.Attr(27, 8), 15);  // the letter F

  const DumpedScreen& loaded = run.screens[1];
  for (int row = 1; row <= 24; ++row) {
    EXPECT_EQ(loaded.Row(row), std::string(80, ' ')) << "row " << row;  // no incorrect line
  }
  EXPECT_EQ(loaded.Row(25), Padded(" Data succesfully loaded   -   Press a key       "));
  EXPECT_EQ(loaded.Attr(2, 25), status);

  const std::string log = ReadFile(run.folder + "/Quorvix.log");
  EXPECT_NE(log.find("Data loaded from file example.dat\r\n\r\n"), std::string::npos) << log;
}

}  // namespace
