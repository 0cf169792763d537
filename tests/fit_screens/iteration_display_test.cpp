#include "fit_screens/iteration_display.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/console.h"
#include "fit/complex_method.h"
#include "fit/fit_test_support.h"
#include "fit_dialog_support.h"
#include "text/format.h"

namespace {

using namespace fit_dialog_test;
using fit_test::Packed;

// Three parameters A, B, C with B fixed, chi-square in slot 4, 17 degrees of freedom.
class IterationDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgramState& s = State();
    s.CurrentRowCount = 4;
    s.CurrentTitle = "Gauss test";
    s.MethodCode = kMethodSimplex;
    s.Ndf = 17;
    ResetParamTable(table_);
    table_.Free[2] = false;
    table_.Value = {0, 5, 1, 10, 40};
    BuildPackMap(table_.Free, 4, map_);
    Con().ClrScr();
  }
  void Draw(Integer iteration) {
    DrawIterationRows(State(), table_, map_, iteration, actual_, best_);
  }

  TestPlatform p_;
  ParamTable table_;
  PackMap map_;
  // Packed elements: A, C, chi-square.
  PackedVector actual_ = Packed({5.25L, 9.5L, 80});
  PackedVector best_ = Packed({4.75L, 10.5L, 20});
};

TEST_F(IterationDisplayTest, ShowsStartActualAndBestOfEveryParameter) {
  Draw(12);
  EXPECT_EQ(ScreenRow(1), Padded("Quorvix", 64) + "2026.12.22  9:05");
  EXPECT_EQ(ScreenRow(2), std::string(80, ' '));
  EXPECT_EQ(ScreenRow(3), Padded("Gauss test;    Simplex iteration 12"));
  EXPECT_EQ(ScreenRow(4), std::string(80, ' '));
  EXPECT_EQ(ScreenRow(5), Padded("parameter       start       actual      the best  "));
  EXPECT_EQ(ScreenRow(6), std::string(80, ' '));
  EXPECT_EQ(ScreenRow(7), Padded("A         "
                                 "     5.000000"
                                 "     5.250000"
                                 "     4.750000"));
  EXPECT_EQ(ScreenRow(8), Padded("B         "
                                 "     1.000000"
                                 "      fixed  "
                                 "     1.000000"));
  EXPECT_EQ(ScreenRow(9), Padded("C         "
                                 "    10.000000"
                                 "     9.500000"
                                 "    10.500000"));
  EXPECT_EQ(ScreenRow(10), Padded("chi \xFD     "
                                  "    40.000000"
                                  "    80.000000"
                                  "    20.000000"));
  // 40/17, 80/17 and 20/17 rounded to six decimals.
  EXPECT_EQ(ScreenRow(11), Padded("chi \xFD/ NDF"
                                  "     2.352941"
                                  "     4.705882"
                                  "     1.176471"));
  EXPECT_EQ(ScreenRow(12), std::string(80, ' '));

  EXPECT_EQ(AttrAt(1, 1), kHeading);
  EXPECT_EQ(AttrAt(80, 1), kHeading);
  EXPECT_EQ(AttrAt(1, 3), kHeading);
  EXPECT_EQ(AttrAt(1, 5), kBright);
  EXPECT_EQ(AttrAt(1, 7), kNormal);
  EXPECT_EQ(AttrAt(49, 9), kNormal);
  EXPECT_EQ(AttrAt(1, 10), kBright);
  EXPECT_EQ(AttrAt(49, 11), kBright);
  EXPECT_EQ(Con().Attr(), kNormal);
}

TEST_F(IterationDisplayTest, EachCallRewritesTheScreenFromTheTop) {
  State().MethodCode = kMethodGradient;
  Draw(100);
  State().MethodCode = kMethodSimplex;  // as in a Complex run, whose steps take turns
  actual_[1] = 6;
  Draw(1);
  EXPECT_EQ(ScreenRow(3), Padded("Gauss test;    Simplex iteration 1"));
  EXPECT_EQ(ScreenRow(7).substr(23, 13), "     6.000000");
}

TEST_F(IterationDisplayTest, WithoutDegreesOfFreedomTheLastRowIsTheFunction) {
  State().Ndf = 0;
  State().MethodCode = kMethodComplex;
  Draw(3);
  EXPECT_EQ(ScreenRow(3), Padded("Gauss test;    Complex iteration 3"));
  EXPECT_EQ(ScreenRow(10), Padded("Function  "
                                  "    40.000000"
                                  "    80.000000"
                                  "    20.000000"));
  EXPECT_EQ(ScreenRow(11), std::string(80, ' '));
}

TEST_F(IterationDisplayTest, ParametersAreShownInSlotOrderWhicheverAreFixed) {
  // Only B free: its packed index is 1, chi-square's 2.
  table_.Free[1] = table_.Free[3] = false;
  table_.Free[2] = true;
  BuildPackMap(table_.Free, 4, map_);
  actual_ = Packed({1.5L, 30});
  best_ = Packed({1.25L, 25});
  Draw(2);
  EXPECT_EQ(ScreenRow(7), Padded("A         "
                                 "     5.000000"
                                 "      fixed  "
                                 "     5.000000"));
  EXPECT_EQ(ScreenRow(8), Padded("B         "
                                 "     1.000000"
                                 "     1.500000"
                                 "     1.250000"));
  EXPECT_EQ(ScreenRow(9), Padded("C         "
                                 "    10.000000"
                                 "      fixed  "
                                 "    10.000000"));
  EXPECT_EQ(ScreenRow(10).substr(10, 39), "    40.000000    30.000000    25.000000");
}

class StopQuestionTest : public ::testing::Test {
 protected:
  void Ask(const std::string& keys) {
    p_.keyboard.Type(keys);
    try {
      AskToStop(stop_);
    } catch (const KeysExhausted&) {
      ranOut_ = true;
    }
  }
  TestPlatform p_;
  bool stop_ = false;
  bool ranOut_ = false;
};

TEST_F(StopQuestionTest, WithoutAKeyNothingIsAsked) {
  stop_ = true;  // a stop the method set itself stays
  Ask("");
  EXPECT_FALSE(ranOut_);
  EXPECT_TRUE(stop_);
  EXPECT_EQ(ScreenRow(25), std::string(80, ' '));
  EXPECT_TRUE(p_.speaker.tones.empty());
}

TEST_F(StopQuestionTest, TheKeyIsDiscardedAndTheQuestionWaitsForAnAnswer) {
  Ask("x");
  ASSERT_TRUE(ranOut_);
  EXPECT_EQ(ScreenRow(25), Padded(" Do you realy want to stop ?   (y/n) "));
  EXPECT_EQ(AttrAt(1, 25), kStatus);
  EXPECT_EQ(p_.speaker.tones, kQuestionTones);
}

TEST_F(StopQuestionTest, OnlyYesStops) {
  struct Answer {
    const char* keys;
    bool stops;
  };
  // An arrow key sends 0 and its scan code: the 0 is the discarded key, and the scan
  // code (72, "H") answers the question.
  const Answer answers[] = {{"xY", true},        {"xy", true},    {"xn", false},
                            {" <Enter>", false}, {"<Up>", false}, {"<F1>", false}};
  for (const Answer& a : answers) {
    stop_ = !a.stops;
    Ask(a.keys);
    EXPECT_FALSE(ranOut_) << a.keys;
    EXPECT_EQ(stop_, a.stops) << a.keys;
    EXPECT_EQ(p_.keyboard.Left(), 0u) << a.keys;
    EXPECT_EQ(ScreenRow(25), Padded(" Press any key to terminate before convergence.")) << a.keys;
  }
}

// A screen grid with the cursor and the current attribute.
struct Screen {
  std::vector<Cell> cells;
  int x = 0, y = 0;
  Byte attr = 0;
  bool operator==(const Screen&) const = default;
};

Screen Snapshot() {
  Screen s;
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col) s.cells.push_back(Con().At(col, row));
  s.x = Con().WhereX(), s.y = Con().WhereY(), s.attr = Con().Attr();
  return s;
}

std::string RowText(const Screen& s, int row) {
  std::string text;
  for (int col = 1; col <= 80; ++col)
    text += static_cast<char>(s.cells[(row - 1) * 80 + col - 1].ch);
  return text;
}

// A run of reports: values changing, iteration numbers growing digits and shrinking, a
// method change, a title that makes row 3 wrap and back, another title, and no degrees of
// freedom (which leaves the row below the chi-square row as it was).
struct Step {
  Integer iteration;
  Extended a, c, chi;
  bool bestChanges;
  Integer method;
  const char* title;
  Integer ndf;
};

const std::string kWide(78, 'W');
const Step kSteps[] = {
    {9, 5.25L, 9.5L, 80, true, kMethodSimplex, "Gauss test", 17},
    {10, 5.5L, 9.5L, 70, false, kMethodSimplex, "Gauss test", 17},
    {11, 5.5L, 9.75L, 70, true, kMethodSimplex, "Gauss test", 17},
    {32767, 1e-7L, -3, 1e12L, true, kMethodGradient, "Gauss test", 17},
    {2, 1e-7L, -3, 1e12L, false, kMethodGradient, "Gauss test", 17},
    {3, 7, 8, 9, true, kMethodGradient, kWide.c_str(), 17},
    {4, 7, 8, 10, false, kMethodGradient, kWide.c_str(), 17},
    {5, 7, 8, 11, true, kMethodGradient, "Gauss test", 0},
    {6, 7.5L, 8, 11, false, kMethodGradient, "Gauss test", 0},
    {7, 7.5L, 8, 11, false, kMethodSimplex, "Gauss test", 17},
    {8, 7.5L, 8, 12, false, kMethodSimplex, "A*(1-EXP(-B*X))", 17},
    {100, 7.5L, 8, 12, false, kMethodSimplex, "A*(1-EXP(-B*X))", 17},
    {101, 7.5L, 8, 12, false, kMethodSimplex, "A*(1-EXP(-B*X))", 0},
};
constexpr std::size_t kStepCount = std::size(kSteps);

class IterationRunTest : public IterationDisplayTest {
 protected:
  // Reports every step from a cleared screen and takes the screen after the steps marked
  // in look (all when empty); touching the console before each report makes every draw a
  // full one.
  std::vector<Screen> Run(bool touch, const std::vector<bool>& look = {}) {
    Con().ClrScr();
    std::vector<Screen> screens;
    for (std::size_t i = 0; i < kStepCount; ++i) {
      const Step& st = kSteps[i];
      State().MethodCode = st.method;
      State().CurrentTitle = st.title;
      State().Ndf = st.ndf;
      actual_ = Packed({st.a, st.c, st.chi});
      if (st.bestChanges) best_ = actual_;
      if (touch) Con().SetCursorShape(Con().CursorStart(), Con().CursorEnd());
      Draw(st.iteration);
      if (look.empty() || look[i]) screens.push_back(Snapshot());
    }
    return screens;
  }
};

// A draw after an unchanged screen writes only what changed; the screens after each draw
// of a run must be those of drawing everything every time.
TEST_F(IterationRunTest, DrawingOnlyWhatChangedLeavesTheScreenOfAFullDraw) {
  const std::vector<Screen> partial = Run(false), full = Run(true);
  ASSERT_EQ(partial.size(), kStepCount);
  ASSERT_EQ(full.size(), kStepCount);
  for (std::size_t i = 0; i < kStepCount; ++i)
    EXPECT_TRUE(partial[i] == full[i]) << "after step " << i;
}

// Reports nobody looked at are never drawn; whenever someone looks, the screen is that of
// the latest report drawn in full.
TEST_F(IterationRunTest, LookingOnlyNowAndThenShowsTheScreenOfAFullDrawOfTheLatestReport) {
  const std::vector<Screen> full = Run(true);
  const std::vector<std::vector<bool>> looks = {
      {false, false, true, false, false, false, true, false, false, true, false, true, false},
      {true, false, false, false, true, true, false, false, true, false, false, false, true},
      {false, false, false, false, false, false, false, false, false, false, false, false, true},
  };
  for (const std::vector<bool>& look : looks) {
    const std::vector<Screen> seen = Run(false, look);
    std::size_t k = 0;
    for (std::size_t i = 0; i < kStepCount; ++i) {
      if (!look[i]) continue;
      ASSERT_LT(k, seen.size());
      EXPECT_TRUE(seen[k++] == full[i]) << "after step " << i;
    }
  }
}

// A report with fewer rows after one nobody looked at (a parameter file with fewer
// parameters, as the next fit may have): the rows the earlier report would have drawn
// below the later ones stay on the screen, as when both were drawn.
TEST_F(IterationDisplayTest, AReportWithFewerRowsLeavesTheScreenOfDrawingBoth) {
  auto run = [this](bool lookInBetween) {
    State().CurrentRowCount = 4;
    BuildPackMap(table_.Free, 4, map_);
    actual_ = Packed({5.25L, 9.5L, 80});
    Con().ClrScr();
    Draw(1);
    if (lookInBetween) Snapshot();
    State().CurrentRowCount = 3;  // A, B fixed, and the chi-square in slot 3
    BuildPackMap(table_.Free, 3, map_);
    actual_ = Packed({5.5L, 60});
    Draw(2);
    return Snapshot();
  };
  const Screen both = run(true), latest = run(false);
  EXPECT_EQ(RowText(both, 11).substr(0, 10), "chi \xFD/ NDF");
  EXPECT_TRUE(latest == both);
}

// The records move on after a report (the fit writes its best point into the table, the
// Complex method switches its step): the screen still shows the report.
TEST_F(IterationDisplayTest, TheScreenShowsTheReportWhateverTheRecordsHoldWhenSomeoneLooks) {
  Draw(12);
  table_.Value[1] = 99;
  table_.Name[1] = "Z";
  State().CurrentTitle = "other";
  State().MethodCode = kMethodGradient;
  actual_[1] = 7;
  EXPECT_EQ(ScreenRow(3), Padded("Gauss test;    Simplex iteration 12"));
  EXPECT_EQ(ScreenRow(7), Padded("A         "
                                 "     5.000000"
                                 "     5.250000"
                                 "     4.750000"));
}

}  // namespace
