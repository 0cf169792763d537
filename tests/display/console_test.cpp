/*
 * Writes into a text console and reads the grid, cursor and version back to pin down wrapping,
 * scrolling, control characters, windows and deferred drawing. GotoXY, WhereX and WhereY count
 * from 1 within the current window, while At, RowText, CursorColumn and CursorRow use screen
 * positions, so a test that sets a window has to convert between the two. The tests up to the
 * pending draws build their own console. The pending draws take no argument and reach the shared
 * one through Con(), so their tests reset it at both ends and zero the run counters themselves.
 */
#include "display/console.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "platform/services.h"

namespace {

// Takes a screen column counted from 1, so `from` must be at least 1: column 11 becomes offset 10.
// substr shortens a count that runs past the end of the row.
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
  // The window is 10 columns by 3 rows, so the 30th character fills its last cell. The wrap
  // happens at once rather than at the next character: it scrolls "row one" away and leaves the
  // cursor on a blank third row.
  c.Write("row one   row two   row three!");  // 30 characters: three full rows
  EXPECT_EQ(Row(c, 3, 11, 10), "row two   ");
  EXPECT_EQ(Row(c, 4, 11, 10), "row three!");
  EXPECT_EQ(Row(c, 5, 11, 10), std::string(10, ' '));
  EXPECT_EQ(c.WhereX(), 1);
  EXPECT_EQ(c.WhereY(), 3);
  EXPECT_EQ(Row(c, 1, 1, 7), "outside");  // outside the window nothing moved
  // "x" lands on screen row 5, then the line end scrolls the window again and carries it to row 4.
  c.WriteLn("x");
  EXPECT_EQ(Row(c, 3, 11, 10), "row three!");
  EXPECT_EQ(Row(c, 4, 11, 1), "x");
}

TEST(TextConsole, DeleteLineMovesTheRowsBelowUpAndBlanksTheLast) {
  TextConsole c;
  c.Window(1, 22, 80, 25);
  for (const char* text : {"a", "b", "c"}) c.WriteLn(text);
  // Written without a line end, because a line end on the window's fourth row would scroll "a"
  // out.
  c.Write("d");
  // Changed after the text is written, so 0x70 on the last row can come only from the blanking.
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
  // Traced from column 5: "a" and "b" fill columns 5 and 6, the backspace steps back to 6 and X
  // replaces "b". The carriage return puts Y in column 1, the line feed drops to row 3 at column 2
  // for Z, and the bell takes no cell.
  c.Write("ab\bX\rY\nZ\a\t");
  EXPECT_EQ(Row(c, 2, 1, 8), "Y   aX  ");
  EXPECT_EQ(Row(c, 3, 1, 3), " Z\t");  // a line feed keeps the column; a tab is a glyph
  EXPECT_EQ(bells, 1);
}

TEST(TextConsole, PositionsOutsideTheWindowAreNotTaken) {
  TextConsole c;
  c.Window(10, 10, 20, 12);
  c.GotoXY(3, 2);
  c.GotoXY(12, 1);  // column 12 of an 11-wide window
  c.GotoXY(1, 4);
  EXPECT_EQ(c.WhereX(), 3);
  EXPECT_EQ(c.WhereY(), 2);
  // The refused moves left the cursor at (3, 2) in the window, which is 10 + 3 - 1 = 12 and 10 + 2
  // - 1 = 11 on the screen.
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
  // Window column 3 is screen column 7, so ClrEol blanks 7 to 10 and stops at the window's right
  // edge, not the screen's.
  c.GotoXY(3, 1);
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
  // The full screen, a small inner window, a window one column wide where each glyph wraps, and
  // the bottom right corner of the screen.
  const Window windows[] = {{1, 1, 80, 25}, {11, 3, 20, 5}, {5, 10, 5, 12}, {70, 24, 80, 25}};
  // The fixed seed and plain remainders give the same texts on every run, so a failure can be
  // repeated.
  std::mt19937 rng(7);
  const char pieces[] = {'a', 'b', ' ', '\x07', '\x08', '\x0A', '\x0D', '\xDB', '\t'};
  for (const Window& w : windows) {
    for (int trial = 0; trial < 50; ++trial) {
      std::string text;
      // Lengths run from 0 to 299, so an empty text can occur too.
      for (int n = static_cast<int>(rng() % 300); n > 0; --n)
        text += pieces[rng() % std::size(pieces)];
      TextConsole whole, single;
      for (TextConsole* c : {&whole, &single}) {
        c->Window(w.left, w.top, w.right, w.bottom);
        // In the one-column window columns 2 and 3 are refused, equally for both consoles.
        c->GotoXY(1 + static_cast<int>(trial % 3), 1);
        c->SetAttr(static_cast<Byte>(trial));
      }
      whole.Write(text);
      for (char ch : text) single.Write(std::string_view(&ch, 1));
      // ASSERT leaves the test at the first differing cell instead of reporting up to 2000 of
      // them.
      for (int row = 1; row <= 25; ++row)
        for (int col = 1; col <= 80; ++col)
          ASSERT_EQ(whole.At(col, row), single.At(col, row)) << col << "," << row;
      EXPECT_EQ(whole.CursorColumn(), single.CursorColumn());
      EXPECT_EQ(whole.WhereY(), single.WhereY());
      EXPECT_GT(whole.Version(), 0u);
    }
  }
}

// Pending draws into the program's console: "mark" in yellow on blue at the top left, or
// "other" there; each counts its runs.
int markRuns = 0, otherRuns = 0;
// The high nibble 1 is the blue background and the low nibble 14 the yellow text.
constexpr Byte kMarkAttr = 0x1E;

// Calls back into the console that is running it, so these calls must not start the pending draw
// again; a run count above 1 would show that they did.
void DrawMark() {
  ++markRuns;
  Con().GotoXY(1, 1);
  Con().SetAttr(kMarkAttr);
  Con().Write("mark");
}

void DrawOther() {
  ++otherRuns;
  Con().GotoXY(1, 1);
  Con().Write("other");
}

TEST(TextConsole, APendingDrawRunsOnceBeforeTheConsoleIsNextReadOrChanged) {
  // One row for each call that must bring the pending draw out first, readers as well as writers.
  // A new public call that reads or changes the console needs a row here.
  const struct {
    const char* name;
    std::function<void(TextConsole&)> use;
  } uses[] = {
      {"At", [](TextConsole& c) { (void)c.At(40, 12); }},
      {"RowText", [](TextConsole& c) { (void)c.RowText(25); }},
      {"Version", [](TextConsole& c) { (void)c.Version(); }},
      {"WhereX", [](TextConsole& c) { (void)c.WhereX(); }},
      {"WhereY", [](TextConsole& c) { (void)c.WhereY(); }},
      {"Attr", [](TextConsole& c) { (void)c.Attr(); }},
      {"CursorColumn", [](TextConsole& c) { (void)c.CursorColumn(); }},
      {"CursorRow", [](TextConsole& c) { (void)c.CursorRow(); }},
      {"CursorStart", [](TextConsole& c) { (void)c.CursorStart(); }},
      {"CursorEnd", [](TextConsole& c) { (void)c.CursorEnd(); }},
      {"CursorVisible", [](TextConsole& c) { (void)c.CursorVisible(); }},
      {"WindowLeft", [](TextConsole& c) { (void)c.WindowLeft(); }},
      {"WindowTop", [](TextConsole& c) { (void)c.WindowTop(); }},
      {"WindowRight", [](TextConsole& c) { (void)c.WindowRight(); }},
      {"WindowBottom", [](TextConsole& c) { (void)c.WindowBottom(); }},
      {"Settle", [](TextConsole& c) { c.Settle(); }},
      {"Write", [](TextConsole& c) { c.Write("x"); }},
      {"WriteChar", [](TextConsole& c) { c.WriteChar('x'); }},
      {"WriteLn", [](TextConsole& c) { c.WriteLn(); }},
      {"GotoXY", [](TextConsole& c) { c.GotoXY(3, 3); }},
      {"SetAttr", [](TextConsole& c) { c.SetAttr(7); }},
      {"SetCursorShape", [](TextConsole& c) { c.SetCursorShape(6, 7); }},
      {"Window", [](TextConsole& c) { c.Window(1, 1, 80, 25); }},
      {"ClrScr", [](TextConsole& c) { c.ClrScr(); }},
      {"ClrEol", [](TextConsole& c) { c.ClrEol(); }},
      {"DelLine", [](TextConsole& c) { c.DelLine(); }},
      {"InsLine", [](TextConsole& c) { c.InsLine(); }},
      {"Reset", [](TextConsole& c) { c.Reset(); }},
  };
  TextConsole& con = Con();
  for (const auto& u : uses) {
    // Comes before the counter is zeroed, because Reset is itself one of the calls that run a
    // pending draw.
    con.Reset();
    markRuns = 0;
    con.SetPendingDraw(DrawMark);
    EXPECT_EQ(markRuns, 0) << u.name;
    u.use(con);
    EXPECT_EQ(markRuns, 1) << u.name;
    // The second use finds nothing pending, which shows that the first one used the draw up.
    u.use(con);
    EXPECT_EQ(markRuns, 1) << u.name;
  }
  con.Reset();
}

TEST(TextConsole, APendingDrawComesBeforeWhatIsWrittenNextAndALaterOneReplacesIt) {
  TextConsole& con = Con();
  con.Reset();
  markRuns = otherRuns = 0;
  con.SetPendingDraw(DrawOther);
  con.SetPendingDraw(DrawMark);
  con.Write("x");  // at the draw's cursor, in its attribute
  EXPECT_EQ(otherRuns, 0);
  EXPECT_EQ(markRuns, 1);
  // "mark" takes columns 1 to 4, so "x" goes to column 5 and the cursor ends at 6.
  EXPECT_EQ(Row(con, 1, 1, 6), "markx ");
  EXPECT_EQ(con.At(5, 1).attr, kMarkAttr);
  EXPECT_EQ(con.WhereX(), 6);
  con.Reset();
}

}  // namespace
