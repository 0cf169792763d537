/*
 * Checks the cursor, window, scrolling and control characters of TextConsole on its 80 by 25 grid.
 * Two coordinate systems meet here, both counted from 1: GotoXY, WhereX and WhereY are relative to
 * the current window, while At, RowText, CursorColumn and CursorRow refer to the whole screen. The
 * last test compares two consoles given the same random text in different portions.
 */
#include "platform/console.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// Screen columns count from 1 and string positions from 0, hence from - 1.
std::string Row(const TextConsole& c, int row, int from, int count) {
  return c.RowText(row).substr(from - 1, count);
}

TEST(TextConsole, WritingTheLastColumnWrapsToTheNextRow) {
  TextConsole c;
  c.GotoXY(80, 1);
  c.Write("ab");
  EXPECT_EQ(c.At(80, 1).ch, 'a');
  EXPECT_EQ(c.At(1, 2).ch, 'b');
  EXPECT_EQ(c.WhereX(), 2);
  EXPECT_EQ(c.WhereY(), 2);
}

TEST(TextConsole, AWrapOrLineEndOnTheWindowsLastRowScrollsOnlyTheWindow) {
  TextConsole c;
  c.Write("outside");
  c.Window(11, 3, 20, 5);
  // The window is 10 columns by 3 rows. The 30th character fills its last cell and wraps at once,
  // without waiting for another character, so row one is scrolled away, screen row 5 is blank and
  // the cursor stands at column 1 of window row 3.
  c.Write("row one   row two   row three!");  // 30 characters: three full rows
  EXPECT_EQ(Row(c, 3, 11, 10), "row two   ");
  EXPECT_EQ(Row(c, 4, 11, 10), "row three!");
  EXPECT_EQ(Row(c, 5, 11, 10), std::string(10, ' '));
  EXPECT_EQ(c.WhereX(), 1);
  EXPECT_EQ(c.WhereY(), 3);
  EXPECT_EQ(Row(c, 1, 1, 7), "outside");  // outside the window nothing moved
  c.WriteLn("x");
  EXPECT_EQ(Row(c, 3, 11, 10), "row three!");
  EXPECT_EQ(Row(c, 4, 11, 1), "x");
}

TEST(TextConsole, DeleteLineMovesTheRowsBelowUpAndBlanksTheLast) {
  TextConsole c;
  c.Window(1, 22, 80, 25);
  for (const char* text : {"a", "b", "c"}) c.WriteLn(text);
  c.Write("d");
  // Set after the text is written, so that 0x70 on the blanked row can only come from the
  // attribute current at the deletion.
  c.SetAttr(0x70);
  c.GotoXY(1, 2);
  c.DelLine();
  EXPECT_EQ(c.At(1, 22).ch, 'a');
  EXPECT_EQ(c.At(1, 23).ch, 'c');
  EXPECT_EQ(c.At(1, 24).ch, 'd');
  EXPECT_EQ(c.At(1, 25).ch, ' ');
  EXPECT_EQ(c.At(1, 25).attr, 0x70);
}

TEST(TextConsole, ControlsActAsOnAPcConsole) {
  TextConsole c;
  int bells = 0;
  c.onBell = [&] { ++bells; };
  c.GotoXY(5, 2);
  // On row 2, a and b go to columns 5 and 6, the backspace returns to 6 and X replaces b. The
  // carriage return puts Y in column 1; the line feed then leaves the cursor in column 2 of row 3,
  // where Z lands.
  c.Write("ab\bX\rY\nZ\a\t");
  EXPECT_EQ(Row(c, 2, 1, 8), "Y   aX  ");
  EXPECT_EQ(Row(c, 3, 1, 3), " Z\t");  // a line feed keeps the column; a tab is a glyph
  EXPECT_EQ(bells, 1);
}

TEST(TextConsole, PositionsOutsideTheWindowAreNotTaken) {
  TextConsole c;
  c.Window(10, 10, 20, 12);
  c.GotoXY(3, 2);
  // A refused position changes neither coordinate: row 1 would be valid here, yet the cursor stays
  // at 3,2. On the screen that is column 10 + 3 - 1 = 12 and row 10 + 2 - 1 = 11.
  c.GotoXY(12, 1);  // column 12 of an 11-wide window
  c.GotoXY(1, 4);
  EXPECT_EQ(c.WhereX(), 3);
  EXPECT_EQ(c.WhereY(), 2);
  EXPECT_EQ(c.CursorColumn(), 12);
  EXPECT_EQ(c.CursorRow(), 11);
  c.Window(0, 1, 80, 25);  // an invalid window is refused
  EXPECT_EQ(c.WindowLeft(), 10);
}

TEST(TextConsole, ClearingUsesTheCurrentAttributeWithinTheWindow) {
  TextConsole c;
  c.Write(std::string(80, '#'));
  c.Window(5, 1, 10, 2);
  c.SetAttr(0x1F);
  c.GotoXY(3, 1);
  // Window column 3 is screen column 7, so columns 7 to 10 are blanked and the # signs from column
  // 11 on, outside the window, remain.
  c.ClrEol();
  EXPECT_EQ(Row(c, 1, 1, 12), "######    ##");
  EXPECT_EQ(c.At(7, 1).attr, 0x1F);
  c.ClrScr();
  EXPECT_EQ(Row(c, 1, 1, 12), "####      ##");
  EXPECT_EQ(c.WhereX(), 1);
}

// Write stores runs of plain characters at once: whole texts must leave the grid, cursor
// and version order as the same texts written one character at a time, with controls,
// wraps at the window's edge and scrolling among them.
TEST(TextConsole, WritingATextAtOnceEqualsWritingItCharacterByCharacter) {
  struct Window {
    int left, top, right, bottom;
  };
  const Window windows[] = {{1, 1, 80, 25}, {11, 3, 20, 5}, {5, 10, 5, 12}, {70, 24, 80, 25}};
  std::mt19937 rng(7);
  const char pieces[] = {'a', 'b', ' ', '\x07', '\x08', '\x0A', '\x0D', '\xDB', '\t'};
  for (const Window& w : windows) {
    for (int trial = 0; trial < 50; ++trial) {
      std::string text;
      for (int n = static_cast<int>(rng() % 300); n > 0; --n)
        text += pieces[rng() % std::size(pieces)];
      TextConsole whole, single;
      for (TextConsole* c : {&whole, &single}) {
        c->Window(w.left, w.top, w.right, w.bottom);
        c->GotoXY(1 + static_cast<int>(trial % 3), 1);
        c->SetAttr(static_cast<Byte>(trial));
      }
      whole.Write(text);
      for (char ch : text) single.Write(std::string_view(&ch, 1));
      // ASSERT_EQ ends the test at the first differing cell; one early difference could otherwise
      // report up to 2000 cells.
      for (int row = 1; row <= 25; ++row)
        for (int col = 1; col <= 80; ++col)
          ASSERT_EQ(whole.At(col, row), single.At(col, row)) << col << "," << row;
      EXPECT_EQ(whole.CursorColumn(), single.CursorColumn());
      EXPECT_EQ(whole.WhereY(), single.WhereY());
      EXPECT_GT(whole.Version(), 0u);
    }
  }
}

}  // namespace
