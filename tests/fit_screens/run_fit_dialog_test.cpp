#include "fit_screens/run_fit_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "fit/complex_method.h"
#include "fit/fit_result.h"
#include "fit/objective.h"
#include "fit_screens/fit_dialog_support.h"
#include "platform/fault.h"
#include "text/format.h"
#include "ui/screen.h"

namespace {

using namespace fit_dialog_test;

const std::string kTerminate = " Press any key to terminate before convergence.";

// The true values lie within this of what a converged fit finds (the data deviate from
// the parabola by at most 0.05 in units of their 0.1 errors).
constexpr Extended kFitTolerance = 0.05L;

bool EndsWith(const std::vector<unsigned>& tones, const std::vector<unsigned>& tail) {
  return tones.size() >= tail.size() &&
         std::equal(tail.begin(), tail.end(), tones.end() - tail.size());
}

class RunFitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Sys().clock = &clock_;
    Sys().keyboard = &keyboard_;
  }
  // Runs the dialogue until it returns or runs out of keys.
  template <typename Dialogue>
  void Run(Dialogue dialogue, const std::string& keys) {
    keyboard_.Type(keys);
    try {
      dialogue();
    } catch (const KeysExhausted&) {
      ranOut_ = true;
    }
  }
  bool Shown(int row, const std::string& text) const {
    for (const std::string& r : clock_.RowHistory(row))
      if (r.find(text) != std::string::npos) return true;
    return false;
  }

  TestPlatform p_;
  FitSetUp fit_;
  RecordingClock clock_;
  LateKeyboard keyboard_;
  bool ranOut_ = false;
};

struct Refusal {
  const char* what;
  void (*prepare)();
  const char* message;
  Integer ndf;  // Ndf after the refusal
};

TEST_F(RunFitTest, AFitThatCannotRunIsRefusedWithItsMessage) {
  const Refusal cases[] = {
      {"every parameter fixed", [] { Params().Free[1] = Params().Free[3] = false; },
       " No free parameters !!!", 18},
      {"two points for two parameters", [] { Data().FitCount = 2; },
       " Number of degrees of freedom (NDF) less than one !!!", 0},
  };
  for (const Refusal& c : cases) {
    FitSetUp fresh;
    c.prepare();
    const ParamVector before = Params().Value;
    p_.speaker.tones.clear();
    ranOut_ = false;
    Run(RunFit, "S");
    EXPECT_FALSE(ranOut_) << c.what;  // back to the main menu without another key
    EXPECT_EQ(ScreenRow(25), Padded(c.message)) << c.what;
    EXPECT_EQ(AttrAt(2, 25), kBlinking) << c.what;
    EXPECT_EQ(p_.speaker.tones, kErrorTones) << c.what;
    EXPECT_EQ(Params().Value, before) << c.what;
    EXPECT_EQ(State().Ndf, c.ndf) << c.what;
    EXPECT_EQ(State().MethodCode, kMethodSimplex) << c.what;
    EXPECT_FALSE(State().FitDone) << c.what;
  }
}

TEST_F(RunFitTest, ARefusedRandomFitKeepsTheCallCountingOfTheMenusChoice) {
  // The menu's Random sets CountsCalls; the refusal leaves it, as it leaves MethodCode.
  Params().Free[1] = Params().Free[3] = false;
  Run(RunFit, "R");
  EXPECT_FALSE(ranOut_);
  EXPECT_EQ(ScreenRow(25), Padded(" No free parameters !!!"));
  EXPECT_EQ(State().MethodCode, kMethodRandom);
  EXPECT_TRUE(LastFit().CountsCalls);
}

TEST_F(RunFitTest, EscInTheMenuReturnsWithoutAFit) {
  const ParamVector before = Params().Value;
  Run(RunFit, "<Esc>");
  EXPECT_FALSE(ranOut_);
  EXPECT_EQ(Params().Value, before);
  EXPECT_FALSE(State().FitDone);
  EXPECT_TRUE(clock_.screens.empty());  // no pause: no message, no signal
}

TEST_F(RunFitTest, YesToTheStopQuestionEndsTheFitAfterTheCurrentIteration) {
  // The key comes during the third iteration: the Simplex method polls once per iteration.
  State().MethodCode = kMethodSimplex;
  keyboard_.hiddenPolls = 2;
  Run(RunChosenFit, "xY");
  ASSERT_FALSE(ranOut_);
  const FitResult& r = LastFit();
  EXPECT_EQ(r.IterationCount, 3);
  EXPECT_FALSE(r.Converged);
  EXPECT_TRUE(State().FitDone);
  EXPECT_FALSE(State().FitRunning);
  EXPECT_TRUE(State().StopRequested);
  EXPECT_EQ(ScreenRow(3), Padded("Parabola;    Simplex iteration 3"));
  // The table holds the best point of the third iteration as the view showed it, with its
  // chi-square.
  const ParamTable& t = Params();
  EXPECT_EQ(ScreenRow(7).substr(36, 13), FormatReal(t.Value[1]));
  EXPECT_EQ(ScreenRow(8).substr(10, 39), "    -1.000000      fixed      -1.000000");
  EXPECT_EQ(ScreenRow(9).substr(36, 13), FormatReal(t.Value[3]));
  EXPECT_EQ(ScreenRow(10).substr(36, 13), FormatReal(t.Value[4]));
  EXPECT_EQ(t.Value[4], ChiSquareHook(t.Value));
  EXPECT_NE(t.Value[1], 1.5L);
  // No end-of-fit signal after a fit that did not converge: only the question's tones.
  EXPECT_EQ(p_.speaker.tones, kQuestionTones);
  EXPECT_EQ(ScreenRow(25), Padded(kTerminate));
  EXPECT_EQ(ScreenRow(24), std::string(80, ' '));
}

TEST_F(RunFitTest, NoToTheStopQuestionLetsTheFitGoOnToConvergence) {
  State().MethodCode = kMethodSimplex;
  keyboard_.hiddenPolls = 1;
  Run(RunChosenFit, "xn");
  ASSERT_FALSE(ranOut_);
  const FitResult& r = LastFit();
  EXPECT_TRUE(r.Converged);
  EXPECT_GT(r.IterationCount, 2);
  EXPECT_NEAR(static_cast<double>(Params().Value[1]), 2, kFitTolerance);
  EXPECT_NEAR(static_cast<double>(Params().Value[3]), 0.5, kFitTolerance);
  EXPECT_TRUE(r.ErrorsComputed);
  EXPECT_TRUE(Shown(25, " Errors will be calculated ... "));
  EXPECT_TRUE(EndsWith(p_.speaker.tones, kEndOfFitTones));
  EXPECT_EQ(ScreenRow(24), std::string(80, ' '));
}

struct MethodRun {
  Integer chosen;
  bool viewGraphic;
  bool converges;
  Integer lastMethod;  // the method the view and the reports name at the end
};

TEST_F(RunFitTest, EveryMethodRunsOnTheNumericView) {
  // The graphic setting, the contour plot as the fit view, has tests of its own.
  const MethodRun runs[] = {
      {kMethodSimplex, false, true, kMethodSimplex},
      {kMethodGradient, false, true, kMethodGradient},
      {kMethodComplex, false, true, kMethodGradient},
      {kMethodRandom, false, false, kMethodRandom},
  };
  for (const MethodRun& run : runs) {
    FitSetUp fresh;
    State().MethodCode = run.chosen;
    State().Options.ViewForFit = run.viewGraphic;
    p_.speaker.tones.clear();
    Run(RunChosenFit, "");
    ASSERT_FALSE(ranOut_) << run.chosen;
    EXPECT_EQ(LastFit().Converged, run.converges) << run.chosen;
    EXPECT_EQ(LastFit().CountsCalls, run.chosen == kMethodRandom) << run.chosen;
    EXPECT_EQ(State().MethodCode, run.lastMethod) << run.chosen;
    EXPECT_EQ(ScreenRow(5), Padded("parameter       start       actual      the best  "));
    EXPECT_EQ(EndsWith(p_.speaker.tones, kEndOfFitTones), run.converges) << run.chosen;
    EXPECT_EQ(Params().Value[4], ChiSquareHook(Params().Value)) << run.chosen;
  }
}

// The parabola, raising an overflow from its 61st call on: the start point's chi-square
// (20 points) and two more points of a fit go through.
int parabolaCalls = 0;
Extended FaultyParabola(Extended x, const ParamVector& p) {
  if (++parabolaCalls > 60) RaiseFault(fault::kOverflow);
  return Parabola(x, p);
}

TEST_F(RunFitTest, AFaultInTheModelLeavesTheStartValuesAndClearsFitRunning) {
  const ParamVector start = Params().Value;
  const Extended startChi = ChiSquareHook(start);  // slot 4 is not read by the parabola
  State().CurrentEvaluator = FaultyParabola;
  State().MethodCode = kMethodSimplex;
  parabolaCalls = 0;
  try {
    RunChosenFit();
    ADD_FAILURE() << "no fault";
  } catch (const RunTimeFault& f) {
    EXPECT_EQ(f.code(), fault::kOverflow);
  }
  EXPECT_FALSE(State().FitRunning);
  EXPECT_FALSE(State().FitDone);
  ParamVector expected = start;
  expected[4] = startChi;
  EXPECT_EQ(Params().Value, expected);
}

TEST_F(RunFitTest, UnfinishedErrorSearchesAndASingularMatrixAreReported) {
  Params().Name[1] = "Height";
  FitRunReport report;
  report.LeftUnfinished[1] = true;
  report.RightUnfinished[3] = true;
  report.SingularCurvature = true;
  WriteAt(1, 1, "top row", kNormal);
  Run([&] { ReportErrorAnalysis(report); }, "");
  EXPECT_TRUE(Shown(25, " Left error of Height not found within 100 steps ! "));
  EXPECT_TRUE(Shown(25, " Right error of C not found within 100 steps ! "));
  EXPECT_EQ(ScreenRow(24), Padded("Gauss-Jordan - singular matrix"));
  EXPECT_EQ(AttrAt(1, 24), kNormal);
  // One error signal per unfinished side; the matrix note comes without a pause.
  EXPECT_EQ(p_.speaker.tones.size(), 2 * kErrorTones.size());
  EXPECT_EQ(ScreenRow(1).substr(0, 7), "top row");  // the screen did not scroll
}

TEST(UnfinishedErrorText, NamesTheSideAndTheTrimmedParameter) {
  EXPECT_EQ(UnfinishedErrorText(" Mean ", true),
            " Left error of Mean not found within 100 steps ! ");
  EXPECT_EQ(UnfinishedErrorText("B", false), " Right error of B not found within 100 steps ! ");
}

}  // namespace
