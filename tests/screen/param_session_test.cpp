// A session with the parameters: the example data read, Gauss chosen (its installed
// parameter file loads without a message), a value and a bound edited, the table saved
// to a new file, changed again, and loaded back.
#include <gtest/gtest.h>

#include <string>

#include "support/screen_run.h"

namespace {

std::string Padded(std::string text) {
  text.resize(80, ' ');
  return text;
}

std::string Repeat(const std::string& key, int times) {
  std::string keys;
  for (int i = 0; i < times; ++i) keys += key;
  return keys;
}

const std::string kGaussTitle = "Gauss         y=N/\xFB(2\xE3)\xE5*Exp(-(x-m)\xFD/2\xE5\xFD)";
const std::string kRowM =
    "m         free      4.500000    -0.500000 -1.000E-0004     3.000000  1.000E+0006";

TEST(ParamSession, EditSaveChangeAndLoadBack) {
  // Title, log, example.dat, Gauss; the editor: value of m to 4.5, its lower bound to 3.
  const std::string keys =
      "<Space><Enter>R<Enter>H<Dump>E<Right><Right><Enter>4.5<Enter>"
      "<Right><Right><Right><Enter>3<Enter><Dump><Esc>"
      // Save under a new name in the current folder, then m to 6 and load the file back.
      "S<Home>" +
      Repeat("<Del>", 22) +
      "mygauss.par<Enter><Snap>"
      "E<Right><Right><Enter>6<Enter><Esc>L<Enter><Snap>E<Dump><Esc>Qy";
  const ScreenRun run = RunQuorvix(keys);
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  ASSERT_EQ(run.screens.size(), 5u);

  // Choosing Gauss showed no message: the main menu with its key help.
  EXPECT_EQ(run.screens[0].Row(25), Padded(" Arrows, <Enter>, Highlighted letters - select  "));

  const DumpedScreen& editor = run.screens[1];
  EXPECT_EQ(editor.Row(3), Padded(kGaussTitle));
  EXPECT_EQ(editor.Row(5), Padded(" name    status       value    start step    accuracy      "
                                  "l.bound     u.bound"));
  EXPECT_EQ(editor.Row(7), kRowM);
  EXPECT_EQ(editor.Row(8),
            "sigma     free      1.000000    -0.500000 -1.000E-0004  "
            "1.000E-0006  1.000E+0006");
  EXPECT_EQ(editor.Row(10), Padded("chi \xFD" + std::string(37, ' ') + "-1.000E-0004"));
  EXPECT_EQ(editor.Row(12), Padded("Negative value of \"start step\" or \"accuracy\" make it "
                                   "relative to \"value\"."));
  EXPECT_EQ(editor.Attr(55, 7), 116);  // the lower bound cell is still highlighted
  EXPECT_EQ(editor.Attr(16, 7), 7);
  EXPECT_EQ(editor.Row(25), Padded(" Arrows, <Enter> - select;    <*> - print;    <Esc> - menu"
                                   "     (auto log is on)"));

  EXPECT_EQ(run.screens[2].Row(25),
            Padded(" Parameters succesfully saved to file: `mygauss.par'."));
  EXPECT_EQ(run.screens[3].Row(25),
            Padded(" Parameters succesfully loaded from file: `mygauss.par'."));
  EXPECT_EQ(run.screens[4].Row(7), kRowM);  // 6 was replaced by the saved 4.5

  const std::string file = ReadFile(run.folder + "/mygauss.par");
  EXPECT_NE(file.find("\r\n" + kGaussTitle + "\r\n"), std::string::npos);
  EXPECT_NE(file.find("\r\n" + kRowM + "\r\n"), std::string::npos);
  const std::string log = ReadFile(run.folder + "/Quorvix.log");
  EXPECT_NE(log.find("Parameters saved to file mygauss.par\r\n"), std::string::npos);
  EXPECT_NE(log.find("Parameters loaded from file mygauss.par\r\n"), std::string::npos);
}

}  // namespace
