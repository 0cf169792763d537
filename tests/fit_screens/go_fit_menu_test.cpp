/*
 * Runs the menu that chooses a fit method and edits the iteration limits, and checks what it draws
 * and what it stores. Run types the keys and starts the menu, which either returns, with a method
 * chosen or cancelled, or runs out of keys and leaves its last screen for inspection. The ten
 * entries stand on rows 6 to 15, four methods with their six limits. Choosing a method ends the
 * menu, while choosing a limit opens a number field on row 24 and then goes back to the menu. The
 * last test needs no menu and checks the help file against the entries.
 */
#include "fit_screens/go_fit_menu.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "fit/complex_method.h"
#include "fit/fit_result.h"
#include "fit_dialog_support.h"
#include "platform/files.h"
#include "ui/help.h"

namespace {

using namespace fit_dialog_test;

// Stands on row 25 while the menu waits for a choice; an open number field puts its prompt there
// instead. Finding it again therefore shows that the field has closed.
const std::string kKeyHelp =
    " Arrows, <Enter>, Highlighted letters - select;    <Esc> - Main menu ";

// A row of the menu: the double frame's sides at columns 19, 20, 62 and 63 and a text
// from column 26.
std::string MenuRow(const std::string& text) {
  // String indexes are one less than screen columns, so index 18 is column 19 and the text at
  // index 25 starts in column 26.
  std::string row(80, ' ');
  row[18] = row[19] = row[61] = row[62] = '\xB0';
  row.replace(25, text.size(), text);
  return row;
}

// A limit entry's row: its 22-character text, four blanks, the value in columns 52 to 56.
std::string LimitRow(const std::string& text, const std::string& value) {
  // The value is set flush right in five places: "-7" gets three more blanks and ends in column
  // 56. It may have five characters at most, since the unsigned difference would wrap round for a
  // longer one.
  return MenuRow(text + "    " + std::string(5 - value.size(), ' ') + value);
}

class GoFitMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("QUORVIX_DATA", QUORVIX_SOURCE_DIR "/share/quorvix", 1);
    // Replaces the clock so that screens shown during a pause can be looked up after the menu has
    // moved on.
    Sys().clock = &clock_;
    LastFit() = FitResult();
  }
  // Runs the menu until it returns or runs out of keys.
  void Run(const std::string& keys) {
    p_.keyboard.Type(keys);
    try {
      GoFitMenu();
    } catch (const KeysExhausted&) {
      // Run never sets this back to false. A test that expects true after a further run has to
      // clear it first, or an earlier run would satisfy the check.
      ranOut_ = true;
    }
  }
  // True when the entry's whole 22-character text stands in the selection colour.
  static bool Selected(int row) {
    for (int col = 26; col <= 47; ++col)
      if (AttrAt(col, row) != kStatus) return false;
    return true;
  }

  TestPlatform p_;
  RecordingClock clock_;
  bool ranOut_ = false;
};

TEST_F(GoFitMenuTest, DrawsTheMethodsAndLimitsWithComplexSelected) {
  // A negative limit checks the alignment of the sign. The other limits are not set in this test,
  // so their rows check the default values.
  State().Options.MaxIterSimp = -7;
  Run("");
  ASSERT_TRUE(ranOut_);
  EXPECT_EQ(ScreenRow(1), Padded("Quorvix", 64) + "2026.12.22  9:05");
  EXPECT_EQ(ScreenRow(4), std::string(18, ' ') + "\xB0\xB0\xB0 GO FIT " + std::string(34, '\xB0') +
                              std::string(17, ' '));
  EXPECT_EQ(ScreenRow(5), MenuRow(""));
  EXPECT_EQ(ScreenRow(6), MenuRow("Complex               "));
  EXPECT_EQ(ScreenRow(7), LimitRow("   1) # Random iter.  ", "10"));
  EXPECT_EQ(ScreenRow(8), LimitRow("   2) # Simplex iter. ", "20"));
  EXPECT_EQ(ScreenRow(9), LimitRow("   3) # Gradient iter.", "100"));
  EXPECT_EQ(ScreenRow(10), MenuRow("Random"));
  EXPECT_EQ(ScreenRow(11), LimitRow("   4) # iterations    ", "100"));
  EXPECT_EQ(ScreenRow(12), MenuRow("Simplex"));
  EXPECT_EQ(ScreenRow(13), LimitRow("   5) # iterations    ", "-7"));
  EXPECT_EQ(ScreenRow(14), MenuRow("Gradient"));
  EXPECT_EQ(ScreenRow(15), LimitRow("   6) # iterations    ", "1000"));
  EXPECT_EQ(ScreenRow(16), MenuRow(""));
  EXPECT_EQ(ScreenRow(17).substr(18, 45), std::string(45, '\xB0'));
  EXPECT_EQ(ScreenRow(24), std::string(80, ' '));
  EXPECT_EQ(ScreenRow(25), Padded(kKeyHelp));

  EXPECT_TRUE(Selected(6));
  // The selection colour ends with the 22-character text in column 47 and does not reach the
  // blanks before the value.
  EXPECT_EQ(AttrAt(48, 6), kNormal);
  EXPECT_EQ(AttrAt(26, 10), kBright);  // R of Random
  EXPECT_EQ(AttrAt(27, 10), kNormal);
  EXPECT_EQ(AttrAt(28, 7), kNormal);
  // The text starts in column 26 with three blanks, which puts the digit that selects the entry in
  // column 29.
  EXPECT_EQ(AttrAt(29, 7), kBright);  // the digit 1
  EXPECT_EQ(AttrAt(30, 7), kNormal);
  EXPECT_EQ(AttrAt(56, 7), kNormal);  // the value
  EXPECT_EQ(AttrAt(23, 4), kBright);  // the frame title
  EXPECT_EQ(AttrAt(2, 25), kStatus);
}

struct MethodKey {
  const char* keys;
  Integer code;
  bool countsCalls;
};

TEST_F(GoFitMenuTest, AMethodLetterOrEnterOnAMethodChoosesIt) {
  // Letters work in either case. Limits count as steps for the arrows: three of them lie between
  // Complex and Random, so Random is four steps down and Simplex, after one more limit, six.
  const MethodKey cases[] = {
      {"C", kMethodComplex, false},
      {"r", kMethodRandom, true},
      {"S", kMethodSimplex, false},
      {"g", kMethodGradient, false},
      {"<Enter>", kMethodComplex, false},
      {"<Down><Down><Down><Down><Enter>", kMethodRandom, true},
      {"<Down><Down><Down><Down><Down><Down><Enter>", kMethodSimplex, false},
  };
  for (const MethodKey& c : cases) {
    // 0 and false are set before each run, so the code expected for each case and the true
    // expected for Random must come from the menu.
    State().MethodCode = 0;
    LastFit().CountsCalls = false;
    Run(c.keys);
    EXPECT_FALSE(ranOut_) << c.keys;
    EXPECT_FALSE(GoFitCancelled()) << c.keys;
    EXPECT_EQ(State().MethodCode, c.code) << c.keys;
    EXPECT_EQ(LastFit().CountsCalls, c.countsCalls) << c.keys;
    // No key may be left over: the choice has to end the menu at the last key and not before it.
    EXPECT_EQ(p_.keyboard.Left(), 0u) << c.keys;
  }
}

TEST_F(GoFitMenuTest, EscLeavesWithTheMethodUnchanged) {
  State().MethodCode = kMethodGradient;
  Run("<Down><Esc>");
  EXPECT_FALSE(ranOut_);
  EXPECT_TRUE(GoFitCancelled());
  EXPECT_EQ(State().MethodCode, kMethodGradient);
  // The next visit starts afresh.
  Run("S");
  // Choosing a method on the second visit must clear the mark left by the Esc of the first.
  EXPECT_FALSE(GoFitCancelled());
}

struct LimitKey {
  const char* keys;
  // A pointer to member lets each case name the option it edits, so one loop can set and check any
  // of the limits.
  Integer OptionSet::*limit;
  int row;
  const char* prompt;
};

TEST_F(GoFitMenuTest, ALimitEntryShowsItsPromptAndTheCurrentValueOnRow24) {
  // The last limit is reached with the arrows and Enter instead of its digit. The leading Up has
  // no effect, as the first entry is already selected.
  const LimitKey cases[] = {
      {"1", &OptionSet::MaxIterCxRand, 7,
       " Enter number of iteration for RANDOM step in COMPLEX method "},
      {"2", &OptionSet::MaxIterCxSimp, 8,
       " Enter number of iteration for SIMPLEX step in COMPLEX method "},
      {"3", &OptionSet::MaxIterCxGrad, 9,
       " Enter number of iteration for GRADIENT step in COMPLEX method "},
      {"4", &OptionSet::MaxIterRand, 11, " Enter number of iteration for RANDOM method "},
      {"5", &OptionSet::MaxIterSimp, 13, " Enter number of iteration for SIMPLEX method "},
      {"<Up><Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><Enter>",
       &OptionSet::MaxIterGrad, 15, " Enter number of iteration for GRADIENT method "},
  };
  for (const LimitKey& c : cases) {
    // A value unlike any default: finding 321 in the field proves that the key opened this limit
    // and not a neighbour.
    State().Options.*c.limit = 321;
    ranOut_ = false;
    Run(c.keys);
    ASSERT_TRUE(ranOut_) << c.keys;  // waiting for the number
    EXPECT_EQ(ScreenRow(25), Padded(c.prompt)) << c.keys;
    EXPECT_EQ(ScreenRow(24).substr(0, 4), "321 ") << c.keys;
    // The entry stands unselected while its number is edited.
    EXPECT_EQ(AttrAt(29, c.row), kBright) << c.keys;
    EXPECT_EQ(AttrAt(28, c.row), kNormal) << c.keys;
  }
}

TEST_F(GoFitMenuTest, AnyWholeNumberIsStoredAndShownAsEntered) {
  // Typing "5" opens the entry of the Simplex limit; 0 and negative numbers are taken.
  struct Entry {
    const char* typed;
    Integer stored;
    const char* shown;
  };
  // What is typed replaces the 1000 shown and is not added to it. An empty entry keeps the old
  // value, and 12.9 loses its fraction instead of being rounded up to 13.
  const Entry cases[] = {{"250", 250, "  250"},
                         {"0", 0, "    0"},
                         {"-3", -3, "   -3"},
                         {"", 1000, " 1000"},
                         {"12.9", 12, "   12"}};
  for (const Entry& e : cases) {
    State().Options.MaxIterSimp = 1000;
    ranOut_ = false;
    Run(std::string("5") + e.typed + "<Enter>");
    ASSERT_TRUE(ranOut_) << e.typed;  // back in the menu, waiting for a key
    EXPECT_EQ(State().Options.MaxIterSimp, e.stored) << e.typed;
    // Index 51 is column 52, the first of the five value places.
    EXPECT_EQ(ScreenRow(13).substr(51, 5), e.shown) << e.typed;
    EXPECT_EQ(ScreenRow(25), Padded(kKeyHelp)) << e.typed;
    EXPECT_TRUE(Selected(13)) << e.typed;
  }
}

// A number the 16-bit limit cannot hold is refused at entry as unreadable text is: the
// field asks again, showing the old value, and the number typed next is stored.
TEST_F(GoFitMenuTest, ANumberBeyondTheSixteenBitRangeIsAskedForAgain) {
  // The fraction is dropped before the range counts: -32768.5 becomes -32768, which just fits,
  // while -32769 is refused. After a refusal the keys run out in the open field, so the limit is
  // still 1000, unless a second number such as 250 follows.
  const struct {
    const char* typed;
    Integer stored;
  } cases[] = {{"40000<Enter>", 1000},      {"-32769<Enter>", 1000},
               {"5000000000<Enter>", 1000}, {"32767<Enter>", 32767},
               {"-32768.5<Enter>", -32768}, {"40000<Enter>250<Enter>", 250}};
  for (const auto& c : cases) {
    State().Options.MaxIterSimp = 1000;
    ranOut_ = false;
    Run(std::string("5") + c.typed);
    ASSERT_TRUE(ranOut_) << c.typed;
    EXPECT_EQ(State().Options.MaxIterSimp, c.stored) << c.typed;
  }
  State().Options.MaxIterSimp = 1000;
  // The first 5 selects the entry; the number typed is 40000.
  Run("540000<Enter>");
  EXPECT_EQ(ScreenRow(24).substr(0, 5), "1000 ");  // asked again, from the old value
  EXPECT_EQ(ScreenRow(25), Padded(" Enter number of iteration for SIMPLEX method "));
}

TEST_F(GoFitMenuTest, ArrowsStopAtTheFirstAndLastEntry) {
  Run("<Up>");
  ASSERT_TRUE(ranOut_);
  EXPECT_TRUE(Selected(6));
  std::string downs;
  for (int i = 0; i < 12; ++i) downs += "<Down>";
  ranOut_ = false;
  Run(downs);  // a fresh visit: three more than the nine steps to the end
  ASSERT_TRUE(ranOut_);
  EXPECT_TRUE(Selected(15));
  // Together with the check of row 15 this shows that each step cleared the entry it left.
  for (int row = 6; row <= 14; ++row) EXPECT_FALSE(Selected(row)) << row;
}

TEST_F(GoFitMenuTest, F1ShowsTheHelpOfTheSelectedEntryAndKeepsTheSelection) {
  Run("<Down><Down><F1>");
  ASSERT_TRUE(ranOut_);
  bool helpShown = false;
  for (const auto& screen : clock_.screens) {
    // Recorded rows count from 0, so index 10 is row 11. The recorded screens are searched because
    // the menu has been drawn again by the time Run returns.
    if (screen[10].substr(14, 29) == "SIMPLEX ITERATIONS OF COMPLEX") helpShown = true;
  }
  EXPECT_TRUE(helpShown);
  EXPECT_EQ(ScreenRow(6), MenuRow("Complex               "));  // redrawn without the help
  EXPECT_TRUE(Selected(8));
  EXPECT_EQ(ScreenRow(25), Padded(kKeyHelp));
}

TEST(GoFitHelp, EveryHotkeyOfTheMenuHasAHelpText) {
  // Read in binary so that the line ends reach the reader unchanged. A file that cannot be opened
  // gives an empty text, and the first entry's search then fails the test.
  std::ifstream in(QUORVIX_SOURCE_DIR "/share/quorvix/Quorvix.HLP", std::ios::binary);
  std::stringstream hlp;
  hlp << in.rdbuf();
  for (const GoFitEntry& e : GoFitEntries()) {
    // A new reader for each entry makes every search start at the top, so the order of the texts
    // in the file does not matter.
    TextReader reader = TextReader::FromText(hlp.str());
    const auto text = FindHelpText(reader, 'G', e.entry.hotkey);
    // Has to be an ASSERT: the lines below dereference the result, which is empty when no text was
    // found.
    ASSERT_TRUE(text) << e.entry.hotkey;
    // Keeps each help text within 12 lines of 41 characters.
    EXPECT_LE(text->size(), 12u) << e.entry.hotkey;
    for (const auto& line : *text) EXPECT_LE(line.size(), 41u) << e.entry.hotkey << ": " << line;
  }
}

}  // namespace
