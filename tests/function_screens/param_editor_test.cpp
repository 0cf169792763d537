/*
 * Drives the parameter editor with scripted keys and checks the screen, the parameter table, the
 * log and the printer. Most tests choose Gauss, entry 8, whose table fills screen rows 7 to 9 with
 * the parameters and row 10 with chi-square; row 1 is the header, row 24 takes entries and row 25
 * shows key help and alerts. A test either ends its keys with Esc, so that the editor returns and
 * its leaving steps run, or lets them run out, so that an exception freezes the screen in
 * mid-edit. State() and Params() are set after the function is chosen and before the editor
 * starts. EnterBoundedReal, which asks again until a number is within its bounds, is also tested
 * alone.
 */
#include "function_screens/param_editor.h"

#include <gtest/gtest.h>

#include <functional>

#include "display/console.h"
#include "model/param_table_text.h"
#include "model/param_test_support.h"
#include "platform/fault.h"
#include "support/test_platform.h"
#include "ui/screen.h"

namespace {

using namespace param_test;

// Text attributes: the low four bits are the foreground, with 8 for bright, and the next three the
// background. So 112 = 7 * 16 is black on grey, 15 = 7 + 8 bright white and 9 = 1 + 8 bright blue.
constexpr Byte kNormal = 7, kStatus = 112, kNormalBright = 15, kHeadingBright = 9;

// A run of highlighted cells on one screen row.
struct CellRun {
  int row, first, last;
  bool operator==(const CellRun&) const = default;
};

// Rows 24 and 25 are left out because the key help on row 25 has the highlight's attribute too.
// Touching highlighted cells come back as one run, so a highlight that spread over two cells would
// show as a run that is too wide.
std::vector<CellRun> HighlightedRuns() {
  std::vector<CellRun> runs;
  for (int row = 1; row <= 23; ++row) {
    for (int col = 1; col <= 80; ++col) {
      if (AttrAt(col, row) != kStatus) continue;
      int last = col;
      while (last < 80 && AttrAt(last + 1, row) == kStatus) ++last;
      runs.push_back({row, col, last});
      // The loop's increment then goes on behind the run; otherwise each of its remaining cells
      // would start a run of its own.
      col = last;
    }
  }
  return runs;
}

// Runs the editor on Gauss (N = 4) with the keys; stops where the keys run out.
void RunEditorUntilKeysEnd(TestPlatform& p, const std::string& keys) {
  ChooseFunctionForTest(8);
  p.keyboard.Type(keys);
  // Without an Esc the editor goes on reading, so the exception leaves table and highlight on the
  // screen as the last key made them.
  EXPECT_THROW(ParamEditor(), KeysExhausted);
}

TEST(ParamEditor, DrawsTheTableOfTheCurrentFunction) {
  TestPlatform p;
  State().Title = "Peak fit";
  RunEditorUntilKeysEnd(p, "");
  // 8 characters of title, 56 blanks and 16 of date and time fill the 80 columns.
  EXPECT_EQ(ScreenRow(1), "Peak fit" + std::string(56, ' ') + "2026.12.22  9:05");
  EXPECT_EQ(AttrAt(1, 1), kHeadingBright);
  EXPECT_EQ(ScreenRow(3), PadRight(State().CurrentTitle, 80));
  EXPECT_EQ(AttrAt(1, 3), kNormal);
  EXPECT_EQ(ScreenRow(5), PadRight(kParamHeading, 80));
  EXPECT_EQ(AttrAt(2, 5), kNormalBright);
  EXPECT_EQ(ScreenRow(6), std::string(80, ' '));
  // The cells of a row: name in columns 1-10, free in 11-15, then five numbers of 13 columns each,
  // value 16-28, start step 29-41, accuracy 42-54, lower bound 55-67 and upper bound 68-80.
  EXPECT_EQ(ScreenRow(7),
            "A         free      0.000000    -0.500000 -1.000E-0004 -1.000E+0006  1.000E+0006");
  EXPECT_EQ(ScreenRow(9).substr(0, 15), "C         free ");
  // Chi-square has just an accuracy, in the same columns 42-54 as the parameters above it.
  EXPECT_EQ(ScreenRow(10), PadRight(kChiName, 41) + " -1.000E-0004" + std::string(26, ' '));
  EXPECT_EQ(ScreenRow(11), std::string(80, ' '));
  EXPECT_EQ(ScreenRow(12),
            PadRight("Negative value of \"start step\" or \"accuracy\" make it relative to "
                     "\"value\".",
                     80));
  EXPECT_EQ(ScreenRow(25),
            PadRight(" Arrows, <Enter> - select;    <*> - print;    <Esc> - menu  ", 80));
  EXPECT_EQ(AttrAt(80, 25), kStatus);
  // The highlight starts on the first slot's name.
  EXPECT_EQ(HighlightedRuns(), (std::vector<CellRun>{{7, 1, 10}}));
  EXPECT_EQ(AttrAt(11, 7), kNormal);
}

// The highlight stops at the edges and does not wrap: eight Rights from the name end on the sixth
// cell after it, the upper bound. Going Up from the chi-square row keeps the accuracy column,
// while coming Down from the header returns to the name.
TEST(ParamEditor, ArrowsMoveTheHighlightWithinTheTable) {
  struct Case {
    const char* keys;
    CellRun cell;
  } cases[] = {
      {"<Right><Right>", {7, 16, 28}},
      {"<Right>", {7, 11, 15}},
      {"<Right><Right><Right><Right><Right><Right><Right><Right>", {7, 68, 80}},
      {"<Right><Left><Left>", {7, 1, 10}},
      {"<Down><Down>", {9, 1, 10}},
      // The chi-square row offers only its accuracy; Down from it does nothing.
      {"<Down><Down><Down>", {10, 42, 54}},
      {"<Down><Down><Down><Down><Left>", {10, 42, 54}},
      {"<Down><Down><Down><Up>", {9, 42, 54}},
      // Row 0 is the header line, one cell.
      {"<Up>", {1, 1, 80}},
      {"<Up><Up><Right>", {1, 1, 80}},
      {"<Up><Down><Right>", {7, 11, 15}},
      {"x<F1>", {7, 1, 10}},
  };
  for (const auto& c : cases) {
    TestPlatform p;
    RunEditorUntilKeysEnd(p, c.keys);
    // Comparing with a list of one run also proves that the cell left behind is no longer
    // highlighted.
    EXPECT_EQ(HighlightedRuns(), std::vector<CellRun>{c.cell}) << c.keys;
  }
}

// The header starts in attribute 9 but is redrawn in 15 once the highlight has been on it.
TEST(ParamEditor, TheHeaderCellIsRedrawnBrightWhenLeft) {
  TestPlatform p;
  RunEditorUntilKeysEnd(p, "<Up><Down>");
  EXPECT_EQ(AttrAt(1, 1), kNormalBright);
  EXPECT_EQ(AttrAt(80, 1), kNormalBright);
}

struct EditCase {
  const char* what;
  std::function<void()> setup;
  const char* keys;  // the editor ends with Esc after these
  std::function<void()> check;
};

// The number of Rights picks the cell: two for value, three for start step, up to six for the
// upper bound; three Downs reach the chi-square accuracy directly. Where a case expects a refusal,
// its keys hold the refused entry and then an accepted one: with upper bound 1, 5 is refused and
// 0.5 stored.
TEST(ParamEditor, EditsTheHighlightedCell) {
  const EditCase cases[] = {
      {"name: a one-letter name gets the cursor after it", [] {}, "<Enter>xy<Enter>",
       [] { EXPECT_EQ(Params().Name[1], "Axy       "); }},
      {"name: Esc keeps it, padded to 10", [] { Params().Name[2] = " B"; }, "<Down><Enter>zz<Esc>",
       [] { EXPECT_EQ(Params().Name[2], "B         "); }},
      {"name: at most 9 characters are kept", [] {}, "<Enter><Backspace>abcdefghijk<Enter>",
       [] { EXPECT_EQ(Params().Name[1], "abcdefghi "); }},
      {"value", [] {}, "<Right><Right><Enter>2.5<Enter>",
       [] { EXPECT_EQ(Params().Value[1], 2.5L); }},
      {"value: an empty entry keeps it", [] { Params().Value[1] = 3; },
       "<Right><Right><Enter><Enter>", [] { EXPECT_EQ(Params().Value[1], 3); }},
      {"value above the upper bound is asked again", [] { Params().UpperBound[1] = 1; },
       "<Right><Right><Enter>5<Enter>0.5<Enter>", [] { EXPECT_EQ(Params().Value[1], 0.5L); }},
      {"value below the lower bound is asked again", [] { Params().LowerBound[3] = -1; },
       "<Down><Down><Right><Right><Enter>-2<Enter>-1<Enter>",
       [] { EXPECT_EQ(Params().Value[3], -1); }},
      {"start step takes any value", [] {}, "<Right><Right><Right><Enter>-7E9<Enter>",
       [] { EXPECT_EQ(Params().StartStep[1], -7E9L); }},
      {"accuracy takes any value", [] {}, "<Right><Right><Right><Right><Enter>.5<Enter>",
       [] { EXPECT_EQ(Params().Accuracy[1], 0.5L); }},
      {"lower bound above the value is refused, equal to it accepted", [] {},
       "<Right><Right><Right><Right><Right><Enter>1<Enter>0<Enter>",
       [] { EXPECT_EQ(Params().LowerBound[1], 0); }},
      {"upper bound below the value is refused, equal to it accepted",
       [] { Params().Value[1] = 2; },
       "<Right><Right><Right><Right><Right><Right><Enter>1<Enter>2<Enter>",
       [] { EXPECT_EQ(Params().UpperBound[1], 2); }},
      {"bounds stay within 1E200", [] {},
       "<Right><Right><Right><Right><Right><Enter>-1E300<Enter>-1E200<Enter>",
       [] { EXPECT_EQ(Params().LowerBound[1], -1E200L); }},
      {"chi-square accuracy", [] {}, "<Down><Down><Down><Enter>0.001<Enter>",
       [] {
         EXPECT_EQ(Params().Accuracy[4], 0.001L);
         EXPECT_EQ(Params().Name[4], PadRight(kChiName, 10));
       }},
      {"title: trimmed, then edited from its start", [] { State().Title = "  Peak  "; },
       "<Up><Enter>X<Enter>", [] { EXPECT_EQ(State().Title, "XPeak"); }},
      {"title: Esc keeps the trimmed title", [] { State().Title = "  Peak  "; },
       "<Up><Enter>X<Esc>", [] { EXPECT_EQ(State().Title, "Peak"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestPlatform p;
    ChooseFunctionForTest(8);
    // Has to follow the choice of the function, which sets up the table that the case then
    // changes.
    c.setup();
    p.keyboard.Type(std::string(c.keys) + "<Esc>");
    ParamEditor();
    c.check();
    // No key left over means that the editor asked as often as the case expects.
    EXPECT_EQ(p.keyboard.Left(), 0u);
  }
}

TEST(ParamEditor, ARefusedValueShowsTheAlertAndAsksAgainFromTheStoredValue) {
  TestPlatform p;
  ChooseFunctionForTest(8);
  Params().UpperBound[1] = 1;
  p.keyboard.Type("<Right><Right><Enter>5<Enter>");
  // The keys run out at the second prompt, while the alert is still on the screen.
  EXPECT_THROW(ParamEditor(), KeysExhausted);
  EXPECT_EQ(ScreenRow(25).substr(0, 30), "Illegal value, try again ...  ");
  EXPECT_EQ(AttrAt(1, 25), 7 + 8 + 128);
  // The new prompt offers the stored 0, not the refused 5.
  EXPECT_EQ(ScreenRow(24).substr(0, 8), "0.00000 ");
  EXPECT_EQ(Params().Value[1], 0);
}

TEST(ParamEditor, AnEditClearsTheEntryRowsAndRewritesTheKeyHelp) {
  TestPlatform p;
  RunEditorUntilKeysEnd(p, "<Right><Right><Enter>2<Enter>");
  EXPECT_EQ(ScreenRow(24), std::string(80, ' '));
  EXPECT_EQ(ScreenRow(25).substr(0, 8), " Arrows,");
  // substr counts from 0, so this is the value cell in columns 16-28.
  EXPECT_EQ(ScreenRow(7).substr(15, 13), "     2.000000");
  EXPECT_EQ(HighlightedRuns(), (std::vector<CellRun>{{7, 16, 28}}));
}

// Fixing a parameter raises Ndf by one and freeing it lowers it by one. The editor adjusts the
// number it finds, here an arbitrary 10, so 10 goes to 11, back to 10 and to 11 again.
TEST(ParamEditor, TogglingFreeAdjustsNdf) {
  struct Case {
    const char* keys;
    bool free;
    Integer ndf;
  } cases[] = {
      {"<Right><Enter>", false, 11},
      {"<Right><Enter><Enter>", true, 10},
      {"<Right><Enter><Enter><Enter>", false, 11},
  };
  for (const auto& c : cases) {
    TestPlatform p;
    ChooseFunctionForTest(8);
    State().Ndf = 10;
    p.keyboard.Type(std::string(c.keys) + "<Esc>");
    ParamEditor();
    EXPECT_EQ(Params().Free[1], c.free) << c.keys;
    EXPECT_EQ(State().Ndf, c.ndf) << c.keys;
  }
}

TEST(ParamEditor, FreeingAFixedSlotSubtractsFromNdf) {
  TestPlatform p;
  ChooseFunctionForTest(8);
  Params().Free[2] = false;
  State().Ndf = 5;
  p.keyboard.Type("<Down><Right><Enter><Esc>");
  ParamEditor();
  EXPECT_TRUE(Params().Free[2]);
  EXPECT_EQ(State().Ndf, 4);
  EXPECT_EQ(ScreenRow(8).substr(10, 5), "free ");
}

// Ndf stays at 7 because no Free flag was toggled, yet the fit counts as not done after any visit
// that ends with Esc.
TEST(ParamEditor, LeavingClearsFitDoneEvenWithoutAChange) {
  TestPlatform p;
  ChooseFunctionForTest(8);
  State().FitDone = true;
  State().Ndf = 7;
  p.keyboard.Type("<Esc>");
  ParamEditor();
  EXPECT_FALSE(State().FitDone);
  EXPECT_EQ(State().Ndf, 7);
  EXPECT_EQ(HighlightedRuns(), std::vector<CellRun>{});
}

// F2 is offered only when a log is open and automatic logging is off. The Down shows that the help
// is still there after a move.
TEST(ParamEditor, TheKeyHelpFollowsTheLogState) {
  struct Case {
    bool logOpen, autoLog;
    const char* help;
  } cases[] = {
      {false, true, " Arrows, <Enter> - select;    <*> - print;    <Esc> - menu  "},
      {true, true,
       " Arrows, <Enter> - select;    <*> - print;    <Esc> - menu     (auto log is on)"},
      {true, false,
       " Arrows,<Enter>-select;    <*>-print;    <F2>-save to log file;    <Esc>-menu"},
  };
  for (const auto& c : cases) {
    TestPlatform p;
    ScratchFolder folder;
    if (c.logOpen) OpenLog(folder);
    State().Options.AutomaticLogging = c.autoLog;
    RunEditorUntilKeysEnd(p, "<Down>");
    EXPECT_EQ(ScreenRow(25), PadRight(c.help, 80)) << c.help;
  }
}

TEST(ParamEditor, F2WritesTheTableToTheLogWithAnEmptyLine) {
  TestPlatform p;
  ScratchFolder folder;
  ChooseFunctionForTest(8);
  const std::string log = OpenLog(folder);
  // Otherwise leaving would write the table a second time and the log would not hold it just once.
  State().Options.AutomaticLogging = false;
  p.keyboard.Type("<F2><Esc>");
  ParamEditor();
  const auto lines =
      ParamTableLines(Params(), State().Title, State().CurrentTitle, 4, "2026.12.22  9:05");
  EXPECT_EQ(LogText(log), JoinCrLf(lines) + "\r\n");
}

TEST(ParamEditor, AutomaticLoggingWritesTheTableOnLeaving) {
  TestPlatform p;
  ScratchFolder folder;
  ChooseFunctionForTest(8);
  const std::string log = OpenLog(folder);
  // Reads the table at the time of the call: the first call gives the text before the edit, the
  // later ones the text with value 4.
  auto lines = [] {
    return JoinCrLf(
        ParamTableLines(Params(), State().Title, State().CurrentTitle, 4, "2026.12.22  9:05"));
  };
  const std::string before = lines();
  p.keyboard.Type("<F2><Right><Right><Enter>4<Enter><Esc>");
  ParamEditor();
  // F2 logs the table as it was, leaving logs it with the new value.
  EXPECT_EQ(LogText(log), before + "\r\n" + lines() + "\r\n");
  // Makes sure that the edit shows in the text, or the order of the two tables would prove
  // nothing.
  EXPECT_NE(before, lines());
}

TEST(ParamEditor, F2WithoutALogDoesNothing) {
  TestPlatform p;
  RunEditorUntilKeysEnd(p, "<F2>");
  EXPECT_EQ(ScreenRow(25),
            PadRight(" Arrows, <Enter> - select;    <*> - print;    <Esc> - menu  ", 80));
  EXPECT_TRUE(p.printer.printed.empty());
}

TEST(ParamEditor, AsteriskPrintsTheTable) {
  TestPlatform p;
  ChooseFunctionForTest(8);
  p.keyboard.Type("*<Esc>");
  ParamEditor();
  const auto lines =
      ParamTableLines(Params(), State().Title, State().CurrentTitle, 4, "2026.12.22  9:05");
  // Unlike the log, the printout also starts with an empty line.
  EXPECT_EQ(p.printer.printed, "\r\n" + JoinCrLf(lines) + "\r\n");
}

// The editor does not catch the fault but passes it to its caller, so the Esc after the asterisk
// is never read.
TEST(ParamEditor, APrinterNotReadyEndsTheEditorWithFault160) {
  TestPlatform p;
  ChooseFunctionForTest(8);
  p.printer.ready = false;
  p.keyboard.Type("*<Esc>");
  try {
    ParamEditor();
    FAIL() << "no fault";
  } catch (const RunTimeFault& f) {
    EXPECT_EQ(f.code(), fault::kPrinterNotReady);
  }
}

// The value passed in is both the number offered and the result. An empty line keeps it but is
// still checked: 3 with bounds -1 to 1 is refused, and -0.5 then accepted.
TEST(EnterBoundedReal, AsksUntilTheValueLiesWithinItsBounds) {
  struct Case {
    Extended start, low, high;
    const char* keys;
    Extended result;
  } cases[] = {
      {0, -1, 1, "1<Enter>", 1},  // the bounds themselves are allowed
      {0, -1, 1, "-1<Enter>", -1},
      {0, -1, 1, "5<Enter>1.5<Enter>0.25<Enter>", 0.25L},
      {0, -1, 1, "<Enter>", 0},                 // empty: the stored value
      {3, -1, 1, "<Enter>-0.5<Enter>", -0.5L},  // a stored value outside is refused too
      {0, 0, 0, "1,5<Enter>0<Enter>", 0},       // an unreadable line is asked again
  };
  for (const auto& c : cases) {
    TestPlatform p;
    p.keyboard.Type(c.keys);
    Extended value = c.start;
    // The caller places the cursor; row 24 is where the editor asks too.
    Con().GotoXY(1, 24);
    EnterBoundedReal(value, c.low, c.high);
    EXPECT_EQ(value, c.result) << c.keys;
    EXPECT_EQ(p.keyboard.Left(), 0u) << c.keys;
  }
}

}  // namespace
