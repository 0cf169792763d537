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

// y = 0.1 +- 1 at x = 0..9, fitted by EXP(A) with B, C and D fixed (a HandEnt.par of the
// folder): towards A = -inf chi-square levels off 0.1 above its minimum, so the left error
// search cannot find its crossing while the right one does. The final values screen, the
// log and the printer show "not found" in the left column and numbers in the others.
TEST(FinalValuesScreen, AnErrorItsSearchDidNotFindSaysNotFoundOnScreenInTheLogAndOnPaper) {
  RunSetup setup;
  for (int i = 0; i < 10; ++i) setup.files["tiny.dat"] += std::to_string(i) + " 0.1 0 1\r\n";
  const std::string line = "    0.000000    -0.500000 -1.000E-0004 -1.000E+0006  1.000E+0006\r\n";
  setup.files["HandEnt.par"] = Padded("Quorvix").substr(0, 64) + "2026.01.01  0:00\r\n\r\n" +
                               " name    status       value    start step    accuracy      "
                               "l.bound     u.bound\r\n"
                               "A         free  " +
                               line + "B         fixed " + line + "C         fixed " + line +
                               "D         fixed " + line +
                               "chi \xFD                                     -1.000E-0004\r\n";
  setup.extraArgs = "tiny.dat";
  setup.extraEnv = "QUORVIX_PRINTER=report.prn";
  std::string clear;  // the 21 characters of "hand entered function"
  for (int i = 0; i < 21; ++i) clear += "<Del>";
  const ScreenRun run =
      RunQuorvix("<Space><Enter>R<Enter>A" + clear + "EXP(A)<Enter>GS<Dump>*<Esc><Esc>Qy", setup);
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  ASSERT_EQ(run.screens.size(), 1u);
  const DumpedScreen& values = run.screens[0];
  ASSERT_TRUE(values.Shows("Simplex minimization converged after ")) << values.Row(4);
  EXPECT_EQ(values.Row(6).substr(0, 58),
            " name              value        left error     right error");
  const std::string rowA = values.Row(8);
  EXPECT_EQ(rowA.substr(0, 10), "A         ");
  EXPECT_EQ(rowA.substr(29, 13), "  not found  ") << rowA;
  EXPECT_NE(rowA.substr(45, 13).find('.'), std::string::npos) << rowA;  // the right error
  EXPECT_EQ(values.Row(9).substr(26, 30), "         fixed           fixed");

  // The log (automatic logging) and the printer get the same row.
  const std::string written = "\r\n" + rowA.substr(0, rowA.find_last_not_of(' ') + 1) + "\r\n";
  const std::string log = ReadFile(run.folder + "/Quorvix.log");
  EXPECT_NE(log.find(written), std::string::npos) << log;
  const std::string printed = ReadFile(run.folder + "/report.prn");
  EXPECT_NE(printed.find(written), std::string::npos) << printed;
}

}  // namespace
