/*
 * Checks the main menu in two parts: the fixed grid of commands, compared cell by cell with a
 * table, and the test that decides whether a command may run. That test looks at two flags in the
 * program state, data loaded and function selected, and raises an alert when one that the command
 * needs is missing.
 */
#include "program/main_menu.h"

#include <gtest/gtest.h>

#include "state/program_state.h"
#include "support/test_platform.h"

namespace {

// The column comes first, as in the index of the grid itself. The letter position counts from 1:
// the T of "function Type" is at 10, which is index 9 of the text.
struct CellCase {
  int col, row;  // from 0
  const char* text;
  char hotkey;
  int letterPos;
  bool needsData, needsFunction;
};

// The command grid as the user sees it, column by column.
constexpr CellCase kCells[] = {
    {0, 0, "Help", 'H', 1, false, false},
    {0, 1, "Options", 'O', 1, false, false},
    {0, 2, "Dos shell", 'D', 1, false, false},
    {0, 3, "Quit", 'Q', 1, false, false},
    {1, 0, "Enter param.", 'E', 1, false, false},
    {1, 1, "Save param.", 'S', 1, false, false},
    {1, 2, "Load param.", 'L', 1, false, true},
    {1, 3, "function Type", 'T', 10, false, false},
    {2, 0, "Go minimization", 'G', 1, true, true},
    {2, 1, "show final Values", 'V', 12, true, true},
    {2, 2, "read data Points", 'P', 11, false, false},
    {2, 3, "show data & Range", 'R', 13, false, false},
    {3, 0, "draw Fit", 'F', 6, true, true},
    {3, 1, "draw Minimized fun.", 'M', 6, false, true},
    {3, 2, "draw Contour plot", 'C', 6, false, true},
    {3, 3, "save function Array", 'A', 15, false, true},
};

TEST(MainMenuCells, MatchTheCommandGrid) {
  constexpr int kStartColumn[4] = {4, 19, 36, 57};
  for (const CellCase& c : kCells) {
    const MainMenuCell& cell = MainMenuCells()[c.col][c.row];
    EXPECT_EQ(cell.entry.text, c.text);
    EXPECT_EQ(cell.entry.hotkey, c.hotkey) << c.text;
    EXPECT_EQ(cell.entry.letterPos, c.letterPos) << c.text;
    EXPECT_EQ(cell.entry.text[c.letterPos - 1], c.hotkey) << c.text;
    EXPECT_EQ(cell.entry.column, kStartColumn[c.col]) << c.text;
    EXPECT_EQ(cell.entry.row, c.row + 2) << c.text;  // window rows from screen row 18
    EXPECT_EQ(cell.needsData, c.needsData) << c.text;
    EXPECT_EQ(cell.needsFunction, c.needsFunction) << c.text;
  }
}

TEST(CheckCommandNeeds, NamesOnlyTheMissingDataWhenBothAreMissing) {
  TestPlatform p;
  // Column 2, row 0 is "Go minimization", which needs both data and a function.
  EXPECT_FALSE(CheckCommandNeeds(2, 0));
  // After the alert and its pause the key help is back on row 25.
  EXPECT_EQ(ScreenRow(25).substr(0, 48), " Arrows, <Enter>, Highlighted letters - select  ");
  // The time also shows that there was a single alert: a second one for the function would add its
  // own signal and pause.
  EXPECT_EQ(p.clock.elapsed, 1100u + 1000u);  // the error signal, then the pause
  State().DataLoaded = true;
  // The data is there now, but the missing function alone is enough to refuse the command.
  EXPECT_FALSE(CheckCommandNeeds(2, 0));
  State().FunctionSelected = true;
  EXPECT_TRUE(CheckCommandNeeds(2, 0));
  State().DataLoaded = false;
  EXPECT_TRUE(CheckCommandNeeds(3, 1));  // needs only the function
}

}  // namespace
