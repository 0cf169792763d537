#include "function_screens/select_function_menu.h"

#include <gtest/gtest.h>

#include "display/console.h"
#include "model/expression.h"
#include "model/expression_variables.h"
#include "model/function_selection.h"
#include "model/param_table_text.h"
#include "model/param_test_support.h"
#include "model/selection_test_support.h"
#include "state/data_set.h"
#include "support/test_platform.h"
#include "ui/help.h"
#include "ui/screen.h"

namespace {

using namespace param_test;
using namespace selection_test;

constexpr Byte kNormal = 7, kStatus = 112, kBright = 15, kBlinkBright = 0x8F;
constexpr int kGauss = 8;
const std::string kNow = "2026.12.22  9:05";
const std::string kShade = "\xB0";
const std::vector<unsigned> kErrorSignal = {1200, 1600, 1200, 1600, 1200, 1600, 0};

std::string Shades(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += kShade;
  return s;
}

// A row of the menu box: both frames' edges, the letter and the padded title.
std::string EntryRow(char letter, const std::string& title) {
  return Shades(2) + "    " + letter + ") " + PadRight(title, 50) + "  " + Shades(2);
}

// The installed default files, the catalogue, and a hand-entered file of its own.
class SelectFunctionMenuTest : public ::testing::Test {
 protected:
  SelectFunctionMenuTest()
      : root_("QUORVIX_ROOT", emptyRoot_.Path("")), data_("QUORVIX_DATA", SourceDataDir()) {
    RegisterBuiltInFunctions(Catalogue());
    RegisterHandEnteredFunction(Catalogue());
    Catalogue()[1].ParFile = folder_.Path("HandEnt.par");
    ParamTable t;
    ResetParamTable(t);
    t.Name[5] = kChiName;
    WriteFileText(folder_.Path("HandEnt.par"),
                  JoinCrLf(ParamTableLines(t, "Quorvix", "", 5, kNow)));
    Data().FitCount = 20;
    ExpressionVars() = {};
  }

  // Runs the menu with the keys; the keys must take it to its end.
  void Run(const std::string& keys) {
    p.keyboard.Type(keys);
    SelectFunctionMenu();
    EXPECT_EQ(p.keyboard.Left(), 0u);
  }
  // Runs the menu until the keys run out.
  void RunUntilKeysEnd(const std::string& keys) {
    p.keyboard.Type(keys);
    EXPECT_THROW(SelectFunctionMenu(), KeysExhausted);
  }
  int HighlightedRow() const {
    for (int row = 5; row <= 21; ++row) {
      if (AttrAt(15, row) == kStatus) return row;
    }
    return 0;
  }
  int ErrorSignals() const {
    int n = 0;
    const auto& t = p.speaker.tones;
    for (std::size_t i = 0; i + kErrorSignal.size() <= t.size(); ++i) {
      if (std::equal(kErrorSignal.begin(), kErrorSignal.end(), t.begin() + i)) ++n;
    }
    return n;
  }
  const std::string& Formula() const { return Catalogue()[1].FunctionTitle; }

  TestPlatform p;
  ScratchFolder emptyRoot_, folder_;
  EnvOverride root_, data_;
};

TEST_F(SelectFunctionMenuTest, DrawsTheCatalogueInItsBox) {
  State().Title = "Peak work";
  RunUntilKeysEnd("");
  EXPECT_EQ(ScreenRow(1), PadRight("Peak work", 64) + kNow);
  EXPECT_EQ(ScreenRow(2), std::string(80, ' '));
  EXPECT_EQ(ScreenRow(3), std::string(5, ' ') + Shades(3) + " SELECT FUNCTION " + Shades(43) +
                              std::string(12, ' '));
  EXPECT_EQ(AttrAt(10, 3), kBright);  // the frame title
  EXPECT_EQ(ScreenRow(4).substr(5, 63), Shades(2) + std::string(59, ' ') + Shades(2));
  EXPECT_EQ(ScreenRow(5).substr(5, 63), EntryRow('A', "hand entered function"));
  EXPECT_EQ(ScreenRow(12).substr(5, 63), EntryRow('H', Catalogue()[kGauss].FunctionTitle));
  EXPECT_EQ(ScreenRow(21).substr(5, 63), EntryRow('Q', "Gauss1 + Gauss2"));
  EXPECT_EQ(ScreenRow(22).substr(5, 63), Shades(2) + std::string(59, ' ') + Shades(2));
  EXPECT_EQ(ScreenRow(23), std::string(5, ' ') + Shades(63) + std::string(12, ' '));
  EXPECT_EQ(ScreenRow(24), std::string(80, ' '));
  EXPECT_EQ(ScreenRow(25), PadRight(kSelectFunctionHelp, 80));
  EXPECT_EQ(AttrAt(80, 25), kStatus);
  // Letters and ")" bright; the selected entry (B, the function at start-up) shows its
  // title unpadded in the status colour.
  EXPECT_EQ(AttrAt(12, 5), kBright);
  EXPECT_EQ(AttrAt(13, 5), kBright);
  EXPECT_EQ(AttrAt(15, 5), kNormal);
  EXPECT_EQ(HighlightedRow(), 6);
  const int titleEnd = 15 + static_cast<int>(Catalogue()[2].FunctionTitle.size());
  EXPECT_EQ(AttrAt(titleEnd - 1, 6), kStatus);
  EXPECT_EQ(AttrAt(titleEnd, 6), kNormal);
}

TEST_F(SelectFunctionMenuTest, ListsOnlyTheEntriesUpToTheLastWithParameters) {
  Catalogue()[17].RowCount = 1;
  RunUntilKeysEnd("Q<Down><Down>");  // Q is beyond the list: nothing happens
  EXPECT_EQ(ScreenRow(20).substr(5, 63), EntryRow('P', "         Gauss2"));
  EXPECT_EQ(ScreenRow(21).substr(5, 63), Shades(2) + std::string(59, ' ') + Shades(2));
  EXPECT_EQ(ScreenRow(22), std::string(5, ' ') + Shades(63) + std::string(12, ' '));
  EXPECT_EQ(HighlightedRow(), 8);
  EXPECT_FALSE(State().FunctionSelected);
}

TEST_F(SelectFunctionMenuTest, ArrowsMoveWithoutWrapping) {
  State().CurrentFunction = 16;
  RunUntilKeysEnd("<Down><Down><Down>");
  EXPECT_EQ(HighlightedRow(), 21);  // Q, the last
  State().CurrentFunction = 2;
  RunUntilKeysEnd("<Up><Up><Up>");
  EXPECT_EQ(HighlightedRow(), 5);  // A, the first
}

TEST_F(SelectFunctionMenuTest, EscLeavesEverythingAsItWas) {
  Params().Value[1] = 3;
  Run("<Down><Esc>");
  EXPECT_FALSE(State().FunctionSelected);
  EXPECT_EQ(State().CurrentFunction, 2);
  EXPECT_EQ(State().CurrentEvaluator, nullptr);
  EXPECT_EQ(State().CurrentTitle, "");
  EXPECT_EQ(State().CurrentRowCount, 1);
  EXPECT_EQ(Params().Value[1], 3);
}

TEST_F(SelectFunctionMenuTest, ALetterChoosesGaussAndTheChoiceIsLogged) {
  const std::string log = OpenLog(folder_);
  Run("h");
  const ProgramState& s = State();
  EXPECT_TRUE(s.FunctionSelected);
  EXPECT_EQ(s.CurrentFunction, kGauss);
  EXPECT_EQ(s.CurrentRowCount, 4);
  EXPECT_EQ(s.Ndf, 17);
  EXPECT_EQ(s.ParFileName, "\\Quorvix\\Par\\Gauss.par");
  EXPECT_EQ(ScreenRow(25), PadRight(kSelectFunctionHelp, 80));  // loaded without a message
  EXPECT_EQ(Params().Name[4], PadRight(kChiName, 10));
  EXPECT_EQ(LogText(log),
            "Parameters loaded from file \\Quorvix\\Par\\Gauss.par\r\n\r\n\r\n"
            " selected funcion: " +
                s.CurrentTitle + "\r\n");
}

TEST_F(SelectFunctionMenuTest, EnterChoosesTheHighlightedEntry) {
  Run("<Down><Down><Up><Enter>");  // from B to D and back to C
  EXPECT_EQ(State().CurrentFunction, 3);
  EXPECT_EQ(State().CurrentRowCount, 9);
  EXPECT_TRUE(State().FunctionSelected);
}

TEST_F(SelectFunctionMenuTest, QChoosesGaussOnePlusTwoAtOnce) {
  Run("Q");
  EXPECT_EQ(State().CurrentFunction, 17);
  EXPECT_EQ(State().CurrentTitle, "Gauss1 + Gauss2");
  EXPECT_EQ(State().Ndf, 14);
}

TEST_F(SelectFunctionMenuTest, F1ShowsTheHelpOfTheSelectedLetterAndRedraws) {
  RunUntilKeysEnd("<Down><F1>");
  // The help waited its minute (the text was found) and the screen was drawn again.
  EXPECT_EQ(p.clock.elapsed, 60000u);
  EXPECT_EQ(ScreenRow(25), PadRight(kSelectFunctionHelp, 80));
  EXPECT_EQ(HighlightedRow(), 7);
}

// Deletes the 21 characters of "hand entered function" before typing.
std::string ClearField() {
  std::string keys;
  for (int i = 0; i < 21; ++i) keys += "<Del>";
  return keys;
}
const std::string kClearField = ClearField();

TEST_F(SelectFunctionMenuTest, EntryAAsksForTheFormulaAndMakesItCurrent) {
  Run("A" + kClearField + "a*x+b<Enter>");
  const ProgramState& s = State();
  EXPECT_EQ(Formula(), "A*X+B");
  EXPECT_EQ(s.CurrentTitle, "A*X+B");
  EXPECT_EQ(s.CurrentFunction, 1);
  EXPECT_EQ(s.CurrentRowCount, 5);
  EXPECT_EQ(s.Ndf, 16);
  ParamVector v{};
  v[1] = 2;
  v[2] = 1;
  EXPECT_EQ(s.CurrentEvaluator(3, v), 7);
  EXPECT_EQ(ScreenRow(24).substr(0, 6), "A*X+B ");
}

TEST_F(SelectFunctionMenuTest, TheFormulaPromptStandsOnTheStatusLine) {
  RunUntilKeysEnd("A");
  EXPECT_EQ(ScreenRow(25), PadRight(kFormulaPrompt, 80));
  EXPECT_EQ(ScreenRow(24).substr(0, 22), "hand entered function ");
  EXPECT_EQ(AttrAt(1, 24), 9);  // the field colour
}

TEST_F(SelectFunctionMenuTest, ARefusedFormulaIsEditedAgainWithTheCursorWhereReadingStopped) {
  // 2X stops at the X: the "*" typed next goes in front of it.
  Run("A" + kClearField + "2X<Enter>*<Enter>");
  EXPECT_EQ(Formula(), "2*X");
  EXPECT_EQ(ErrorSignals(), 1);
  ParamVector v{};
  EXPECT_EQ(State().CurrentEvaluator(4, v), 8);
}

TEST_F(SelectFunctionMenuTest, TheRefusalIsAnAlert) {
  RunUntilKeysEnd("A" + kClearField + "X*.5<Enter>");
  EXPECT_EQ(ScreenRow(25), PadRight(" Error at cursor !!! ", 80));
  EXPECT_EQ(AttrAt(2, 25), kBlinkBright);
  EXPECT_EQ(Con().WhereX(), 3);  // on the point
  EXPECT_EQ(Con().WhereY(), 24);
}

TEST_F(SelectFunctionMenuTest, EscInTheFormulaKeepsTheOldOneEvenAfterARefusal) {
  Catalogue()[1].FunctionTitle = "A*X";
  Run("A<End>+2X<Enter><Esc>");
  EXPECT_EQ(Formula(), "A*X");
  EXPECT_EQ(State().CurrentTitle, "A*X");
  EXPECT_EQ(State().CurrentFunction, 1);  // entry A is chosen all the same
  EXPECT_TRUE(State().FunctionSelected);
}

TEST_F(SelectFunctionMenuTest, TheFormulaEntrySetsXAndYEvenWhenLeftWithEsc) {
  // A formula that reads Y sees 1.1 after the entry, whether or not it was checked.
  ExpressionVars() = {7, 7, 0, 0, 0, 0};
  Run("A<Esc>");
  EXPECT_EQ(ExpressionVars().X, 1.1L);
  EXPECT_EQ(ExpressionVars().Y, 1.1L);
}

TEST_F(SelectFunctionMenuTest, AFormulaWhoseTrialFaultsIsAcceptedAtEntry) {
  // With A to D still 0 the trial at X = 1.1 divides by zero; the formula reads to its
  // end, so it is taken and the fault does not end the dialogue.
  const std::string gauss = "A*EXP(-SQR(X-B)/(2*C^2))+D";
  {
    std::string text = gauss;
    ASSERT_EQ(CheckEnteredExpression(text).TrialFault, fault::kDivisionByZero);
  }
  Run("A" + kClearField + gauss + "<Enter>");
  EXPECT_EQ(Formula(), gauss);
  EXPECT_EQ(State().CurrentTitle, gauss);
  EXPECT_EQ(ErrorSignals(), 0);
  EXPECT_TRUE(State().FunctionSelected);
}

TEST_F(SelectFunctionMenuTest, TheFormulaFieldHoldsWhatTheCatalogueStores) {
  // 60 digits typed: the field takes 50, the length of a function title.
  Run("A" + kClearField + std::string(60, '1') + "<Enter>");
  EXPECT_EQ(Formula(), std::string(50, '1'));
  EXPECT_EQ(State().CurrentTitle, std::string(50, '1'));
}

TEST_F(SelectFunctionMenuTest, APointInFrontThatWouldOverrunTheTitleIsRefused) {
  // 50 characters typed; the "0" put in front of the point would make 51.
  const std::string typed = "." + std::string(49, '1');
  Run("A" + kClearField + typed + "<Enter><Esc>");
  EXPECT_EQ(ErrorSignals(), 1);
  EXPECT_EQ(Formula(), "hand entered function");
}

TEST(SelectFunctionHelp, EveryLetterAndEverySaveEntryHasAText) {
  for (const auto& [section, letters] :
       {std::pair<char, std::string>{'T', "ABCDEFGHIJKLMNOPQ"}, {'A', "SLRN"}}) {
    for (char letter : letters) {
      TextReader file(std::string(QUORVIX_SOURCE_DIR) + "/share/quorvix/Quorvix.HLP");
      const auto text = FindHelpText(file, section, letter);
      ASSERT_TRUE(text.has_value()) << section << letter;
      EXPECT_GE(text->size(), 3u);
      EXPECT_LE(text->size(), 11u);  // 12 lines would scroll the first out of the window
    }
  }
}

}  // namespace
