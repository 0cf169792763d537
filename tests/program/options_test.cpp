#include "program/options.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "support/test_files.h"
#include "support/test_platform.h"
#include "ui/screen.h"

namespace {

TEST(OptionsFile, HasSixteenLinesWithValuesAtColumn30) {
  OptionSet o;
  const auto lines = OptionsFileLines(o);
  ASSERT_EQ(lines.size(), 16u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "Errors calculation           on ");
  EXPECT_EQ(lines[3], "Jingle                       yes");
  EXPECT_EQ(lines[4], "Printer                      1");
  EXPECT_EQ(lines[5], "Output to screen             direct ");
  EXPECT_EQ(lines[6], "View for fit                 numeric");
  EXPECT_EQ(lines[7], "Quorvix directory            C:\\Quorvix\\");
  EXPECT_EQ(lines[8], "Data file name               example.dat");
  EXPECT_EQ(lines[10], "MaxIterCxRand                   10");
  EXPECT_EQ(lines[15], "MaxIterGrad                   1000");
}

TEST(OptionsFile, RoundTripGivesBackEveryOption) {
  OptionSet o;
  o.ErrorsCalculation = false;
  o.Jingle = false;
  o.PrinterType = 3;
  o.OutputToScreen = false;
  o.ViewForFit = true;
  o.HomeDirectory = "D:\\work\\";
  o.DataFileName = "my data file.dat";
  o.XErrorsUsing = true;
  o.MaxIterSimp = 12345;
  OptionSet back;
  ApplyOptionsFileLines(OptionsFileLines(o), back);
  EXPECT_EQ(OptionsFileLines(back), OptionsFileLines(o));
  EXPECT_EQ(back.DataFileName, "my data file.dat");
}

// Values at the edges of what the options hold: a data file name past column 80 of its
// line, a directory of 80 characters, limits at both ends of the 16-bit range (and -25536,
// which earlier versions of the GO FIT entry stored for 40000).
TEST(OptionsFile, SavingAndLoadingGivesBackLongNamesAndLargeLimits) {
  const ScratchFolder folder;
  OptionSet o;
  o.DataFileName = "/data/" + std::string(240, 'd') + "/run.dat";
  o.DataFileName.resize(255);
  o.HomeDirectory = "C:\\" + std::string(76, 'h') + "\\";
  o.MaxIterCxRand = 32767;
  o.MaxIterCxSimp = -25536;
  o.MaxIterCxGrad = -1;
  o.MaxIterRand = 0;
  o.MaxIterSimp = -32768;
  {
    TextWriter file(folder.Path("Quorvix.opt"));
    for (const std::string& line : OptionsFileLines(o)) file.WriteLn(line);
    file.Commit();
  }
  State().OptionsFileName = folder.Path("Quorvix.opt");
  State().Options = OptionSet();
  LoadOptionsQuietly();
  const OptionSet& back = State().Options;
  EXPECT_EQ(back.DataFileName, o.DataFileName);
  EXPECT_EQ(back.HomeDirectory, o.HomeDirectory);
  EXPECT_EQ(back.MaxIterCxRand, 32767);
  EXPECT_EQ(back.MaxIterCxSimp, -25536);
  EXPECT_EQ(back.MaxIterCxGrad, -1);
  EXPECT_EQ(back.MaxIterRand, 0);
  EXPECT_EQ(back.MaxIterSimp, -32768);
  EXPECT_EQ(OptionsFileLines(back), OptionsFileLines(o));
  State() = ProgramState();
}

TEST(OptionsFile, ReadsByPositionOnly) {
  OptionSet o;
  std::vector<std::string> lines = OptionsFileLines(o);
  lines[1] = "Errors calculation           ON ";  // upper case N: off
  lines[10] = "MaxIterCxRand                 ten";
  lines[4] = "Printer                      9";
  lines[3] = "Jingle";  // too short: not "y"
  ApplyOptionsFileLines(lines, o);
  EXPECT_FALSE(o.ErrorsCalculation);
  EXPECT_EQ(o.MaxIterCxRand, 0);
  EXPECT_EQ(o.PrinterType, 1);
  EXPECT_FALSE(o.Jingle);
}

TEST(OptionsMenu, PrinterLetterCyclesAndEscKeepsTheDirectory) {
  TestPlatform p;
  p.keyboard.Type("ppppQ<Esc><Esc>");
  RunOptionsMenu();
  EXPECT_EQ(State().Options.PrinterType, 1);
  EXPECT_EQ(State().Options.HomeDirectory, "C:\\Quorvix\\");
  EXPECT_EQ(ScreenRow(11).substr(43, 27), PadRight("C:\\Quorvix\\", 27));
  EXPECT_EQ(ScreenRow(24), std::string(80, ' '));
}

TEST(OptionsMenu, ScreenShowsLabelsAndValues) {
  TestPlatform p;
  p.keyboard.Type("j<Esc>");
  RunOptionsMenu();
  EXPECT_EQ(ScreenRow(5).substr(7, 40), "\xB0\xB0      Errors calculation          on  ");
  EXPECT_EQ(ScreenRow(7).substr(15, 31), "Jingle                      no ");
  EXPECT_EQ(ScreenRow(3).substr(7, 14), "\xB0\xB0\xB0 OPTIONS \xB0\xB0");
  EXPECT_EQ(AttrAt(16, 5), 15);
  EXPECT_EQ(AttrAt(17, 5), 7);
  EXPECT_EQ(AttrAt(17, 7), 7);  // Esc first wrote the selection back as unselected
  EXPECT_FALSE(State().Options.Jingle);
}

// Jingle is on exactly when character 30 of line 4 is "y": a file can turn it on.
TEST(OptionsFile, JingleFollowsCharacter30OfItsLine) {
  struct Case {
    const char* line;
    bool on;
  };
  const Case cases[] = {
      {"Jingle                       yes", true},
      {"Jingle                       y", true},      // only character 30 counts
      {"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxyno", true},    // whatever the label and what follows
      {"Jingle                        yes", false},  // one column late
      {"Jingle                      yes", false},    // one column early: character 30 is "e"
      {"Jingle                       Yes", false},   // upper case is not "y"
      {"Jingle                       no ", false},
  };
  for (const Case& c : cases) {
    OptionSet o;
    o.Jingle = !c.on;
    std::vector<std::string> lines = OptionsFileLines(o);
    lines[3] = c.line;
    ApplyOptionsFileLines(lines, o);
    EXPECT_EQ(o.Jingle, c.on) << c.line;
  }
}

// An iteration limit beyond the 16-bit range (a hand-edited file) is read as the nearest
// end of it, so it is written back in its columns, never wrapped to a negative limit.
TEST(OptionsFile, IterationLimitsBeyondTheSixteenBitRangeReadAsItsEnds) {
  OptionSet o;
  std::vector<std::string> lines = OptionsFileLines(o);
  lines[10] = "MaxIterCxRand                40000";
  lines[15] = "MaxIterGrad                  100000";
  lines[12] = "MaxIterCxGrad                32767";
  lines[11] = "MaxIterCxSimp                -99999";
  ApplyOptionsFileLines(lines, o);
  EXPECT_EQ(o.MaxIterCxSimp, -32768);
  EXPECT_EQ(o.MaxIterCxRand, 32767);
  EXPECT_EQ(o.MaxIterGrad, 32767);
  EXPECT_EQ(o.MaxIterCxGrad, 32767);
  EXPECT_EQ(OptionsFileLines(o)[10], "MaxIterCxRand                32767");
  EXPECT_EQ(OptionsFileLines(o)[15], "MaxIterGrad                  32767");
}

}  // namespace
