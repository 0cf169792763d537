/*
 * Sends scripted keys through the menu that writes a function's points to a file, and checks the
 * edges and point count in State(), the screen, the tones and the saved text. The fixture sets up
 * a straight line whose points are easy to work out by hand. Most tests use RunUntilKeysEnd, which
 * stops the menu where the script ends, so the screen is seen as it stands while the menu waits
 * for a key. The test of a fault while computing calls the menu directly, since the fault ends it
 * first.
 */
#include "function_screens/save_function_menu.h"

#include <gtest/gtest.h>

#include "model/builtin_functions.h"
#include "model/function_array.h"
#include "model/param_test_support.h"
#include "model/selection_test_support.h"
#include "state/param_table.h"
#include "state/program_state.h"
#include "support/test_platform.h"
#include "text/format.h"
#include "ui/screen.h"

namespace {

using namespace param_test;
using namespace selection_test;

constexpr Byte kNormal = 7, kStatus = 112, kBright = 15, kBlinkBright = 0x8F;
const std::string kNow = "2026.12.22  9:05";
const std::vector<unsigned> kErrorSignal = {1200, 1600, 1200, 1600, 1200, 1600, 0};
// Cannot be counted inside the error signal, where the closing 0 follows 1600 and not 1200.
const std::vector<unsigned> kDoneSignal = {1600, 1200, 0};

std::string Shades(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "\xB0";
  return s;
}

// y = 1 + 2x over 0..10 with 11 points, saved to a scratch folder.
class SaveFunctionMenuTest : public ::testing::Test {
 protected:
  SaveFunctionMenuTest() {
    ProgramState& s = State();
    s.Title = "Peak work";
    s.CurrentEvaluator = PolynomialFunction;
    // The menu shows the first and third numbers, the left edge 0 and the right edge 10; with 11
    // points the step is 1.
    s.DrawWindow = {0, -3, 10, 30};
    s.CurvePoints = 11;
    s.FunctionArrayFileName = Path();
    ResetParamTable(Params());
    Params().Value[1] = 1;
    Params().Value[2] = 2;
  }
  std::string Path() const { return folder.Path("peak.fun"); }
  // The menu is left waiting for a key, so the exception is the expected end. A test may call this
  // again: State() keeps what the earlier run changed.
  void RunUntilKeysEnd(const std::string& keys) {
    p.keyboard.Type(keys);
    EXPECT_THROW(SaveFunctionMenu(), KeysExhausted);
  }
  int Signals(const std::vector<unsigned>& signal) const {
    int n = 0;
    const auto& t = p.speaker.tones;
    // Adding to i, not subtracting from t.size(), keeps the unsigned arithmetic from wrapping when
    // fewer tones were recorded than the signal has.
    for (std::size_t i = 0; i + signal.size() <= t.size(); ++i) {
      if (std::equal(signal.begin(), signal.end(), t.begin() + i)) ++n;
    }
    return n;
  }
  std::vector<std::string> Expected(Extended left, Extended right, int count) const {
    return FunctionArrayLines("Peak work", kNow, PolynomialFunction, Params().Value, left, right,
                              count);
  }

  TestPlatform p;
  ScratchFolder folder;
};

TEST_F(SaveFunctionMenuTest, DrawsTheEntriesAndTheirValues) {
  RunUntilKeysEnd("");
  EXPECT_EQ(ScreenRow(1), PadRight("Peak work", 64) + kNow);
  // 12 + 3 + 15 + 39 + 11 makes 80 columns; the box takes the 57 from column 13 on.
  EXPECT_EQ(ScreenRow(4), std::string(12, ' ') + Shades(3) + " SAVE FUNCTION " + Shades(39) +
                              std::string(11, ' '));
  EXPECT_EQ(ScreenRow(7).substr(12, 57),
            Shades(2) + std::string(7, ' ') + "Save" + std::string(42, ' ') + Shades(2));
  EXPECT_EQ(ScreenRow(8).substr(21, 29), "Left edge       " + FormatReal(0));
  EXPECT_EQ(ScreenRow(9).substr(21, 29), "Right edge      " + FormatReal(10));
  EXPECT_EQ(ScreenRow(10).substr(21, 20), "Nr of points     11 ");
  EXPECT_EQ(ScreenRow(15).substr(12, 57), Shades(57));
  EXPECT_EQ(ScreenRow(24), std::string(80, ' '));
  EXPECT_EQ(ScreenRow(25), PadRight(kSaveFunctionHelp, 80));
  // Save is selected; the other letters are bright.
  EXPECT_EQ(AttrAt(22, 7), kStatus);
  // The bar spans 12 columns, 22 to 33, which is the width of "Nr of points" and not that of
  // "Save".
  EXPECT_EQ(AttrAt(33, 7), kStatus);
  EXPECT_EQ(AttrAt(34, 7), kNormal);
  EXPECT_EQ(AttrAt(22, 8), kBright);
  EXPECT_EQ(AttrAt(23, 8), kNormal);
}

TEST_F(SaveFunctionMenuTest, EditsTheEdgesAndTheNumberOfPointsThenSaves) {
  const std::string log = OpenLog(folder);
  // Typing replaces the offered value, so 4 turns the right edge 10 into 4. Entry letters work in
  // either case.
  RunUntilKeysEnd("L2<Enter>r4<Enter>N3<Enter>S<Enter>");
  const ProgramState& s = State();
  EXPECT_EQ(s.DrawWindow.XLow, 2);
  EXPECT_EQ(s.DrawWindow.XHigh, 4);
  EXPECT_EQ(s.CurvePoints, 3);
  EXPECT_EQ(ScreenRow(8).substr(21, 29), "Left edge       " + FormatReal(2));
  EXPECT_EQ(ScreenRow(9).substr(21, 29), "Right edge      " + FormatReal(4));
  EXPECT_EQ(ScreenRow(10).substr(21, 20), "Nr of points      3 ");
  // Three points from 2 to 4 lie (4 - 2) / (3 - 1) = 1 apart, and y = 1 + 2x gives 5, 7 and 9.
  EXPECT_EQ(FileText(Path()), PadRight("Peak work", 64) + kNow +
                                  "\r\n"
                                  "     2.000000     5.000000\r\n"
                                  "     3.000000     7.000000\r\n"
                                  "     4.000000     9.000000\r\n");
  EXPECT_EQ(LogText(log), "Function array saved to file " + Path() + "\r\n\r\n");
  EXPECT_EQ(Signals(kDoneSignal), 1);
  EXPECT_EQ(ScreenRow(25), PadRight(kSaveFunctionHelp, 80));  // after the key
}

TEST_F(SaveFunctionMenuTest, TheEntryPromptsStandOnTheStatusLine) {
  struct Case {
    const char* keys;
    const char* prompt;
  };
  const Case cases[] = {
      {"S", " Enter file name to save function array.        <Esc>-cancel "},
      {"L", " Enter left edge value "},
      {"R", " Enter right edge value "},
      {"N", " Enter new number of points to draw function."},
  };
  for (const Case& c : cases) {
    RunUntilKeysEnd(c.keys);
    EXPECT_EQ(ScreenRow(25), PadRight(c.prompt, 80)) << c.keys;
  }
}

TEST_F(SaveFunctionMenuTest, RefusesANumberOfPointsOutsideTwoToThreeHundred) {
  for (const char* refused : {"1", "0", "-3", "301"}) {
    SCOPED_TRACE(refused);
    // One platform serves the whole loop, so without this the signals of earlier rounds would be
    // counted too.
    p.speaker.tones.clear();
    RunUntilKeysEnd(std::string("N") + refused + "<Enter>");
    EXPECT_EQ(ScreenRow(25), PadRight("Illegal value, try again ... ", 80));
    EXPECT_EQ(AttrAt(1, 25), kBlinkBright);
    EXPECT_EQ(Signals(kErrorSignal), 1);
    EXPECT_EQ(State().CurvePoints, 11);
  }
  // Both ends of the range are allowed.
  for (Integer accepted : {2, 300}) {
    RunUntilKeysEnd("N" + std::to_string(accepted) + "<Enter>");
    EXPECT_EQ(State().CurvePoints, accepted);
  }
}

TEST_F(SaveFunctionMenuTest, ARefusedNumberIsAskedForAgainAtTheSamePlace) {
  // After 301 is refused the entry is still open, so 25 is typed without a second N.
  RunUntilKeysEnd("N301<Enter>25<Enter>");
  EXPECT_EQ(State().CurvePoints, 25);
  EXPECT_EQ(ScreenRow(10).substr(21, 20), "Nr of points     25 ");
}

TEST_F(SaveFunctionMenuTest, AnExistingFileIsReplacedOnlyAfterYes) {
  WriteFileText(Path(), "old\r\n");
  // n returns to the name entry, which Esc then leaves; the second run below starts the menu
  // afresh.
  RunUntilKeysEnd("S<Enter>n<Esc>");
  EXPECT_EQ(FileText(Path()), "old\r\n");
  EXPECT_EQ(ScreenRow(24), std::string(80, ' '));
  RunUntilKeysEnd("S<Enter>Y");
  EXPECT_EQ(FileText(Path()), JoinCrLf(Expected(0, 10, 11)));
}

TEST_F(SaveFunctionMenuTest, TheOverwriteQuestionWaitsForOneKey) {
  WriteFileText(Path(), "old\r\n");
  RunUntilKeysEnd("S<Enter>");
  EXPECT_EQ(ScreenRow(25), PadRight(" File already exist !   Overwrite ?  (y/n) ", 80));
}

TEST_F(SaveFunctionMenuTest, APathThatCannotBeCreatedIsReportedAndAskedForAgain) {
  State().FunctionArrayFileName = folder.Path("no-such-folder/peak.fun");
  RunUntilKeysEnd("S<Enter>");
  EXPECT_EQ(Signals(kErrorSignal), 1);
  EXPECT_EQ(ScreenRow(25).substr(0, 40), " Enter file name to save function array.");
  EXPECT_FALSE(std::filesystem::exists(folder.Path("no-such-folder")));
}

TEST_F(SaveFunctionMenuTest, AFaultWhileComputingKeepsTheOldFile) {
  WriteFileText(Path(), "old\r\n");
  State().CurrentEvaluator = GaussFunction;  // with the width B = 0 the first point faults
  Params().Value[2] = 0;
  // Even with overwriting agreed to by y, a fault among the points must leave the old text, and no
  // second file beside it.
  p.keyboard.Type("S<Enter>y");
  EXPECT_EQ(FaultOf([] { SaveFunctionMenu(); }), kPeakParameterFault);
  EXPECT_EQ(FileText(Path()), "old\r\n");
  EXPECT_EQ(FilesIn(folder.Path("")), 1u);
}

}  // namespace
