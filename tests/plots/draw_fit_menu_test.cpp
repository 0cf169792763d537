/*
 * Drives the DRAW FIT dialogue with scripted keys and checks both the text screen and the values
 * stored in State(). Most tests let the keys run out inside the dialogue: the exception ends it
 * without Esc, so the screen stays as the last key left it. Screen text is compared by row,
 * colours by single cells.
 */
#include "plots/draw_fit_menu.h"

#include <gtest/gtest.h>

#include "state/program_state.h"
#include "support/test_platform.h"
#include "text/format.h"
#include "ui/screen.h"

namespace {

// kStatus marks the selected item and kBright the letter or digit that selects an item. AttrAt
// takes column then row, counted from 1, while the row strings count from 0: column 21 is index
// 20.
constexpr Byte kNormal = 7, kStatus = 112, kBright = 15;
const std::string kKeyHelp =
    " Arrows, <Enter>, Highlighted letters - select;    <Esc> - main Menu  ";

class DrawFitMenuTest : public ::testing::Test {
 protected:
  DrawFitMenuTest() {
    ProgramState& s = State();
    s.Title = "Peak work";
    s.DrawWindow = {0, -1, 10, 25};
  }
  // Runs the dialogue until the keys run out, so its screen stays to be read.
  void RunUntilKeysEnd(const std::string& keys) {
    p.keyboard.Type(keys);
    // Returning normally would fail here, so keys passed to this helper must not leave the
    // dialogue.
    EXPECT_THROW(DrawFitMenu(), KeysExhausted);
  }
  // As a member it is built before the constructor's body runs, so the state is set with the test
  // platform already in place.
  TestPlatform p;
};

TEST_F(DrawFitMenuTest, DrawsTheItemsWithTheirValues) {
  State().MoreFunctionFiles[2] = "second.par";
  RunUntilKeysEnd("");
  EXPECT_NE(ScreenRow(4).find(" DRAW FIT "), std::string::npos);
  const struct {
    int row;
    std::string text;
  } rows[] = {
      {7, "Draw          "},
      {8, "Left edge         " + FormatReal(0)},
      {9, "Right edge        " + FormatReal(10)},
      {10, "Bottom edge       " + FormatReal(-1)},
      {11, "Top edge          " + FormatReal(25)},
      {12, "X' =              X" + std::string(24, ' ')},
      {13, "Y' =              Y" + std::string(24, ' ')},
      {14, "Nr of points          60"},
      {15, "Sub-functions     " + std::string(25, ' ')},
      {16, "More functions    " + std::string(25, ' ')},
      {17, "  1)              " + std::string(25, ' ')},
      {18, "  2)              second.par" + std::string(15, ' ')},
      {19, "  3)              " + std::string(25, ' ')},
  };
  for (const auto& r : rows) {
    // The trailing blanks in the expected texts matter: they show that an empty field holds
    // nothing left over.
    EXPECT_EQ(ScreenRow(r.row).substr(20, r.text.size()), r.text) << r.row;
  }
  EXPECT_EQ(ScreenRow(25), PadRight(kKeyHelp, 80));
  EXPECT_EQ(AttrAt(21, 7), kStatus);  // Draw is selected
  EXPECT_EQ(AttrAt(21, 8), kBright);
  EXPECT_EQ(AttrAt(22, 8), kNormal);
  EXPECT_EQ(AttrAt(23, 17), kBright);  // "1" of "  1)"
  EXPECT_EQ(AttrAt(21, 17), kNormal);
}

TEST_F(DrawFitMenuTest, LettersSelectAndEditTheirItems) {
  // Each item's key opens its entry and Enter closes it: l takes 2.5, s takes ch, m takes cdef, 1
  // takes the file name and n takes 7.
  RunUntilKeysEnd("l2.5<Enter>sch<Enter>mcdef<Enter>1gauss.par<Enter>n7<Enter>");
  const ProgramState& s = State();
  EXPECT_EQ(s.DrawWindow.XLow, 2.5L);
  EXPECT_EQ(s.SubFunctionLetters, "CH");
  EXPECT_EQ(s.MoreFunctionLetters, "CDE");  // at most three letters
  EXPECT_EQ(s.MoreFunctionFiles[1], "gauss.par");
  EXPECT_EQ(s.CurvePoints, 7);
  EXPECT_EQ(ScreenRow(8).substr(38, 13), FormatReal(2.5L));
  EXPECT_EQ(ScreenRow(14).substr(38, 6), "     7");
  EXPECT_EQ(ScreenRow(15).substr(38, 3), "CH ");
  EXPECT_EQ(ScreenRow(17).substr(38, 10), "gauss.par ");
  EXPECT_EQ(ScreenRow(24), std::string(80, ' '));
  EXPECT_EQ(AttrAt(21, 14), kStatus);  // the last item chosen stays selected
  EXPECT_EQ(ScreenRow(25), PadRight(kKeyHelp, 80));
}

TEST_F(DrawFitMenuTest, ScaleFormulasAreUpperCasedAndCurvePointsStayWithinTheBuffer) {
  // Pressing n once is enough for three tries: 1 and 301 are refused with the entry still open,
  // and 300 is the largest count taken.
  RunUntilKeysEnd("x<Del>ln(x)<Enter>n1<Enter>301<Enter>300<Enter>");
  EXPECT_EQ(State().XScaleText, "LN(X)");
  EXPECT_EQ(ScreenRow(12).substr(38, 6), "LN(X) ");
  EXPECT_EQ(State().CurvePoints, 300);
}

TEST_F(DrawFitMenuTest, EachItemAsksWithItsOwnPrompt) {
  const struct {
    const char* key;
    std::string prompt;
  } cases[] = {
      {"L", " Enter left edge value "},
      {"r", " Enter right edge value "},
      {"B", " Enter bottom edge value "},
      {"T", " Enter top edge value "},
      {"X", " Enter scale using: +-*/^(),X,PI,ABS,SQRT,SQR,SIN,COS,ARCTAN,LN,LOG,EXP,FACT"},
      {"Y", " Enter scale using: +-*/^(),Y,PI,ABS,SQRT,SQR,SIN,COS,ARCTAN,LN,LOG,EXP,FACT"},
      {"N", " Enter new number of points to draw function."},
      {"S", " Enter letters associated with required functions: "},
      {"m", " Enter letters associated with required functions: "},
      {"2", " Enter file name with parameters for additional function: "},
  };
  // Each pass abandons its entry when the keys run out, and the next starts the dialogue afresh.
  for (const auto& c : cases) {
    RunUntilKeysEnd(c.key);  // the entry waits on row 24
    EXPECT_EQ(ScreenRow(25), PadRight(c.prompt, 80)) << c.key;
  }
}

TEST_F(DrawFitMenuTest, ArrowsMoveWithoutWrapping) {
  // Up stays on Draw in row 7, so two Downs reach row 9; wrapping to row 19 would have ended on
  // row 8.
  RunUntilKeysEnd("<Up><Down><Down>");
  EXPECT_EQ(AttrAt(21, 9), kStatus);  // Right edge
  EXPECT_EQ(AttrAt(22, 7), kNormal);
}

TEST_F(DrawFitMenuTest, DownStopsAtTheLastItem) {
  RunUntilKeysEnd("3<Enter><Down>");
  // The digit in column 23 is bright while its item is not selected, so kStatus here proves the
  // selection stayed on row 19.
  EXPECT_EQ(AttrAt(23, 19), kStatus);
}

TEST_F(DrawFitMenuTest, EscReturnsToTheCaller) {
  p.keyboard.Type("<Esc>");
  DrawFitMenu();
  EXPECT_EQ(p.keyboard.Left(), 0u);
}

}  // namespace
