// "show final Values" from the main menu: the report of the current values before any
// fit, written to the log by automatic logging, and Esc back to the menu.
#include <gtest/gtest.h>

#include <string>

#include "support/screen_run.h"

namespace {

// Title screen, log prompt, the example data read with the offered name (and the key
// after its message), Gauss chosen as H in SELECT FUNCTION.
const std::string kStartWithGauss = "<Space><Enter>R<Enter><Space>H";

std::string Padded(std::string text) {
  text.resize(80, ' ');
  return text;
}

TEST(FinalValuesScreen, ShowsTheValuesCalculatedWithoutMinimization) {
  const ScreenRun run = RunQuorvix(kStartWithGauss + "V<Dump><Esc><Dump>Qy");
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  ASSERT_EQ(run.screens.size(), 2u);
  const DumpedScreen& s = run.screens[0];
  EXPECT_EQ(s.Row(3), Padded("Data from file: example.dat"));
  EXPECT_EQ(s.Row(4), Padded("Values calculated without minimization."));
  EXPECT_EQ(s.Row(6), Padded(" name              value"));
  EXPECT_EQ(s.Row(8).substr(0, 10), "m         ");
  EXPECT_EQ(s.Row(11).substr(0, 10), "chi \xFD     ");
  EXPECT_EQ(s.Row(12).substr(0, 10), "chi \xFD/ NDF");
  EXPECT_EQ(s.Row(25), Padded(std::string(" <*> - print; <Esc> - Menu") + std::string(35, ' ') +
                              "  (auto log is on)"));
  EXPECT_TRUE(run.screens[1].Shows(" MAIN MENU "));

  const std::string log = ReadFile(run.folder + "/Quorvix.log");
  EXPECT_NE(log.find("Data from file: example.dat\r\nValues calculated without minimization.\r\n"
                     " name              value\r\nm "),
            std::string::npos)
      << log;
}

}  // namespace
