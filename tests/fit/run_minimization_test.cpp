#include "fit/run_minimization.h"

#include <gtest/gtest.h>

#include <cmath>

#include "fit/complex_method.h"
#include "fit_test_support.h"
#include "platform/fault.h"

namespace {

using namespace fit_test;

constexpr Extended kRelativeErrorTolerance = 1e-2L;

// chi = 4 + ((A - 1) / 0.5)^2 + ((C - 2) / 2)^2; B does not enter it.
Extended Quadratic(const ParamVector& p) {
  // Chi-square rises by 1 from its minimum of 4 when A moves by 0.5 or C by 2; those distances are
  // the errors the tests expect.
  const Extended a = (p[1] - 1) / 0.5L, c = (p[3] - 2) / 2;
  return 4 + a * a + c * c;
}

// The callbacks capture this, so a Fit must stay where it was built and not be copied or moved.
struct Fit {
  ProgramState state;
  ParamTable table;
  FitResult result;
  FitCallbacks callbacks;
  ProgressLog progress;
  int evaluations = 0;
  int errorAnnouncements = 0;
  std::vector<ParamVector> seen;

  // Three parameters A, B, C, chi-square in slot 4; B fixed at 7.
  explicit Fit(Integer method, FullObjective chi = Quadratic) {
    // Counts the chi-square row too: three parameters and one more.
    state.CurrentRowCount = 4;
    state.MethodCode = method;
    ResetParamTable(table);
    table.Free[2] = false;
    table.Value = {0, 0.5L, 7, 3};
    // Counts and records every full parameter vector before the function runs, so a call that
    // raises a fault is seen too.
    callbacks.ChiSquare = [this, chi](const ParamVector& p) {
      ++evaluations;
      seen.push_back(p);
      return chi(p);
    };
    callbacks.Progress = progress.Callback();
    // A fixed seed makes the runs that draw random numbers repeatable.
    callbacks.Random = SeededUniform(11);
    callbacks.BeforeErrors = [this] { ++errorAnnouncements; };
  }

  FitRunReport Run(Integer fitCount = 20) {
    return RunMinimization(state, table, fitCount, result, callbacks);
  }
};

TEST(RunMinimization, AFunctionWithAllParametersFixedIsRefused) {
  Fit fit(kMethodSimplex);
  fit.table.Free[1] = fit.table.Free[3] = false;
  // An arbitrary mark: this refusal comes before NDF is stored, unlike the one for too few points.
  fit.state.Ndf = 42;
  const ParamVector before = fit.table.Value;
  const FitRunReport report = fit.Run();
  EXPECT_EQ(report.Outcome, FitOutcome::NoFreeParameters);
  EXPECT_EQ(FitOutcomeText(report.Outcome), " No free parameters !!!");
  EXPECT_EQ(fit.table.Value, before);
  EXPECT_EQ(fit.state.Ndf, 42);
  EXPECT_EQ(fit.evaluations, 0);
  EXPECT_EQ(fit.state.MethodCode, kMethodSimplex);
}

TEST(RunMinimization, AsManyFitPointsAsFreeParametersIsRefusedWithNdfStored) {
  Fit fit(kMethodSimplex);
  const ParamVector before = fit.table.Value;
  // Two points less two free parameters give NDF = 0. The value is stored although the fit is
  // refused, and nothing is evaluated.
  const FitRunReport report = fit.Run(2);
  EXPECT_EQ(report.Outcome, FitOutcome::NdfBelowOne);
  EXPECT_EQ(FitOutcomeText(report.Outcome),
            " Number of degrees of freedom (NDF) less than one !!!");
  EXPECT_EQ(fit.state.Ndf, 0);
  EXPECT_EQ(fit.table.Value, before);
  EXPECT_EQ(fit.evaluations, 0);
}

TEST(RunMinimization, AFixedParameterThatIsNotTheLastKeepsItsValueThroughoutTheFit) {
  Fit fit(kMethodSimplex);
  const FitRunReport report = fit.Run();
  EXPECT_EQ(report.Outcome, FitOutcome::Ran);
  // 20 points less the two free parameters.
  EXPECT_EQ(fit.state.Ndf, 18);
  EXPECT_EQ(fit.result.Packing.PackedCount, 3);
  EXPECT_EQ(fit.result.Packing.SlotOfPacked[2], 3);
  for (const ParamVector& p : fit.seen) ASSERT_EQ(p[2], 7);
  EXPECT_EQ(fit.table.Value[2], 7);
  EXPECT_TRUE(fit.result.Converged);
  EXPECT_NEAR(fit.table.Value[1], 1, 1e-3L);
  EXPECT_NEAR(fit.table.Value[3], 2, 1e-2L);
  // Exact on purpose: the stored chi-square must belong to the very values stored beside it, not
  // to a neighbouring point.
  EXPECT_EQ(fit.table.Value[4], Quadratic(fit.table.Value));
  EXPECT_TRUE(fit.state.FitDone);
  EXPECT_FALSE(fit.state.FitRunning);
}

TEST(RunMinimization, AConvergedFitWritesErrorsForTheFreeSlotsOnly) {
  Fit fit(kMethodSimplex);
  fit.table.LeftError[2] = fit.table.MaxError[2] = -9;
  const FitRunReport report = fit.Run();
  ASSERT_TRUE(fit.result.Converged);
  EXPECT_EQ(fit.errorAnnouncements, 1);
  // Sigmas 0.5 and 2; curvatures 8 and 0.5, inverses 0.125 and 2.
  EXPECT_NEAR(fit.table.LeftError[1], 0.5L, 0.5L * kRelativeErrorTolerance);
  EXPECT_NEAR(fit.table.RightError[1], 0.5L, 0.5L * kRelativeErrorTolerance);
  EXPECT_NEAR(fit.table.LeftError[3], 2, 2 * kRelativeErrorTolerance);
  EXPECT_NEAR(fit.table.RightError[3], 2, 2 * kRelativeErrorTolerance);
  // The maximal error is twice the root of the diagonal element of the inverse: for A the
  // curvature is 2 / 0.5^2 = 8, its inverse 0.125 and the error about 0.707.
  EXPECT_NEAR(fit.table.MaxError[1], 2 * std::sqrt(0.125L), 1e-3L);
  EXPECT_NEAR(fit.table.MaxError[3], 2 * std::sqrt(2.0L), 1e-3L);
  EXPECT_EQ(fit.table.LeftError[2], -9);
  EXPECT_EQ(fit.table.MaxError[2], -9);
  EXPECT_NEAR(fit.result.InverseCurvature[1][1], 0.125L, 1e-4L);
  // The matrix is indexed by slot, so C is at 3 although it is packed element 2; the row of the
  // fixed B stays 0.
  EXPECT_NEAR(fit.result.InverseCurvature[3][3], 2, 1e-3L);
  EXPECT_NEAR(fit.result.InverseCurvature[1][3], 0, 1e-4L);
  EXPECT_EQ(fit.result.InverseCurvature[2][2], 0);
  EXPECT_TRUE(fit.result.ErrorsComputed);
  EXPECT_FALSE(report.SingularCurvature);
}

// The option governs the curvature part alone. Left and right errors are still searched for after
// convergence, and ErrorsComputed stays false because the maximal errors are missing.
TEST(RunMinimization, WithErrorsCalculationOffOnlyLeftAndRightErrorsAreWritten) {
  Fit fit(kMethodSimplex);
  fit.state.Options.ErrorsCalculation = false;
  fit.table.MaxError[1] = -9;
  fit.Run();
  ASSERT_TRUE(fit.result.Converged);
  EXPECT_NEAR(fit.table.LeftError[1], 0.5L, 0.5L * kRelativeErrorTolerance);
  EXPECT_EQ(fit.table.MaxError[1], -9);
  EXPECT_FALSE(fit.result.ErrorsComputed);
}

TEST(RunMinimization, AFitViewLeftBeforeTheStartAbandonsTheFitWithTheStartChiSquareShown) {
  Fit fit(kMethodSimplex);
  // Set beforehand to show that even an abandoned fit withdraws the claim of an earlier one.
  fit.result.ErrorsComputed = true;
  bool runningInView = false;
  fit.callbacks.BeforeMethod = [&] {
    runningInView = fit.state.FitRunning;
    // At this moment FitRunning is already set and the start chi-square evaluated; the driver
    // looks at the request after the callback and does not start the method.
    fit.state.StopRequested = true;
  };
  const FitRunReport report = fit.Run();
  EXPECT_EQ(report.Outcome, FitOutcome::Abandoned);
  EXPECT_TRUE(runningInView);
  EXPECT_FALSE(fit.state.FitRunning);
  EXPECT_FALSE(fit.state.FitDone);
  EXPECT_FALSE(fit.result.ErrorsComputed);
  EXPECT_EQ(fit.evaluations, 1);
  EXPECT_EQ(fit.table.Value[4], Quadratic(fit.table.Value));
  EXPECT_EQ(fit.table.Value[1], 0.5L);
}

TEST(RunMinimization, AStoppedFitWritesItsBestPointAndLeavesThePreviousErrors) {
  Fit fit(kMethodSimplex);
  fit.progress.stopAt = 3;
  fit.table.LeftError[1] = 123;
  fit.result.ErrorsComputed = true;
  bool runningDuringMethod = false;
  // Wraps the logging callback to look at the state in mid-run; passing stop on by reference is
  // what lets stopAt still end the fit.
  fit.callbacks.Progress = [&](Integer i, const PackedVector& a, const PackedVector& b,
                               bool& stop) {
    runningDuringMethod = fit.state.FitRunning;
    fit.progress.Callback()(i, a, b, stop);
  };
  fit.Run();
  const PackedVector& best = fit.progress.reports.back().best;
  EXPECT_EQ(fit.table.Value[1], best[1]);
  // Packed element 2 is C, which lives in slot 3, because B is fixed; element 3 is chi-square.
  EXPECT_EQ(fit.table.Value[3], best[2]);
  EXPECT_EQ(fit.table.Value[4], best[3]);
  EXPECT_TRUE(fit.state.StopRequested);
  EXPECT_TRUE(runningDuringMethod);
  EXPECT_FALSE(fit.result.Converged);
  EXPECT_FALSE(fit.result.ErrorsComputed);
  // The error columns still hold the old numbers, and ErrorsComputed being false tells the reader
  // that they do not belong to this fit.
  EXPECT_EQ(fit.table.LeftError[1], 123);
  EXPECT_EQ(fit.errorAnnouncements, 0);
  EXPECT_EQ(fit.result.IterationCount, 3);
  EXPECT_TRUE(fit.state.FitDone);
}

TEST(RunMinimization, TheRandomMethodCountsCallsAndNeverConverges) {
  Fit fit(kMethodRandom);
  fit.state.Options.MaxIterRand = 5;
  fit.Run();
  EXPECT_TRUE(fit.result.CountsCalls);
  EXPECT_EQ(fit.result.IterationCount, 5);
  EXPECT_TRUE(fit.result.MethodHalted);
  EXPECT_FALSE(fit.result.Converged);
  EXPECT_EQ(fit.evaluations, 1 + 1 + 5);  // start chi-square, method start, trials
  EXPECT_EQ(fit.errorAnnouncements, 0);

  // The caller clears the flag before the next method is chosen.
  fit.result.CountsCalls = false;
  fit.state.MethodCode = kMethodSimplex;
  fit.Run();
  EXPECT_FALSE(fit.result.CountsCalls);
}

// The driver changes MethodCode during a Complex run and does not put it back, so a caller who
// wants another Complex run has to set the code again.
TEST(RunMinimization, AComplexRunLeavesTheCodeOfItsLastStep) {
  Fit fit(kMethodComplex);
  fit.Run();
  EXPECT_TRUE(fit.result.Converged);
  EXPECT_EQ(fit.state.MethodCode, kMethodGradient);
  EXPECT_NEAR(fit.table.Value[1], 1, 1e-3L);
}

int gBeforeFitCalls = 0;
void CountBeforeFit() { ++gBeforeFitCalls; }
// The extra 100 moves the minimum to 104, which a fit that called Quadratic directly could not
// reach.
Extended HookedQuadratic(const ParamVector& p) { return Quadratic(p) + 100; }

TEST(RunMinimization, CallsTheBeforeFitHookAndReachesChiSquareThroughItsHook) {
  const FitHook savedHook = BeforeFitHook;
  const ChiSquareFunction savedChi = ChiSquareHook;
  BeforeFitHook = CountBeforeFit;
  ChiSquareHook = HookedQuadratic;
  gBeforeFitCalls = 0;
  Fit fit(kMethodSimplex);
  // Without a callback the driver falls back on ChiSquareHook.
  fit.callbacks.ChiSquare = nullptr;
  fit.Run();
  // The hooks are global, so they go back before the checks and later tests find the usual ones.
  BeforeFitHook = savedHook;
  ChiSquareHook = savedChi;
  EXPECT_EQ(gBeforeFitCalls, 1);
  EXPECT_NEAR(fit.table.Value[4], 104, 1e-3L);
}

TEST(RunMinimization, AFaultInTheModelUnwindsWithFitRunningCleared) {
  int calls = 0;
  Fit fit(kMethodSimplex, [&](const ParamVector& p) {
    // The first call is the driver's start chi-square, so by the third the method is at work. The
    // table then already holds the start value, 4 + 1 + 0.25 = 5.25, and must keep it.
    if (++calls == 3) RaiseFault(fault::kOverflow);
    return Quadratic(p);
  });
  const Extended startChi = Quadratic(fit.table.Value);
  EXPECT_THROW(fit.Run(), RunTimeFault);
  EXPECT_FALSE(fit.state.FitRunning);
  EXPECT_EQ(fit.table.Value[4], startChi);
}

// B (slot 2) is free and chi-square jumps by 1 where |B - 2| = 0.5, so neither of its error
// searches can meet the tolerance; A (slot 1) is fixed. The Gradient method converges at
// once from B = 2.
TEST(RunMinimization, ErrorSearchesThatGaveUpAreReportedBySlot) {
  Fit fit(kMethodGradient, [](const ParamVector& p) {
    const Extended d = std::fabs(p[2] - 2);
    return d < 0.5L ? d : d + 1;
  });
  fit.state.CurrentRowCount = 3;
  fit.table.Free = {};
  fit.table.Free[2] = fit.table.Free[3] = true;
  fit.table.Value = {0, 5, 2};
  const FitRunReport report = fit.Run();
  ASSERT_TRUE(fit.result.Converged);
  EXPECT_TRUE(report.LeftUnfinished[2]);
  EXPECT_TRUE(report.RightUnfinished[2]);
  EXPECT_FALSE(report.LeftUnfinished[1]);
  EXPECT_TRUE(std::isfinite(fit.table.LeftError[2]));
  // The result keeps how each search ended, for the reports.
  EXPECT_EQ(fit.result.LeftSearch[2], ErrorSearch::StepLimit);
  EXPECT_EQ(fit.result.RightSearch[2], ErrorSearch::StepLimit);
  EXPECT_EQ(fit.result.LeftSearch[1], ErrorSearch::Found);  // fixed: nothing to mark
}

// A fault that is no arithmetic one (a model's guard) ends the error analysis of a
// converged fit in its first search: every free slot's searches stay marked Interrupted,
// the errors 0. The next fit starts with no marks.
TEST(RunMinimization, AFaultDuringTheErrorSearchesLeavesThemMarkedInterrupted) {
  bool guard = false;
  Fit fit(kMethodGradient, [&guard](const ParamVector& p) {
    if (guard && p[1] != 1) RaiseFault(7);
    return Quadratic(p);
  });
  fit.table.Value = {0, 1, 7, 2};
  fit.callbacks.BeforeErrors = [&guard] { guard = true; };
  EXPECT_THROW(fit.Run(), RunTimeFault);
  ASSERT_TRUE(fit.result.Converged);
  for (const int slot : {1, 3}) {
    EXPECT_EQ(fit.result.LeftSearch[slot], ErrorSearch::Interrupted) << slot;
    EXPECT_EQ(fit.result.RightSearch[slot], ErrorSearch::Interrupted) << slot;
    EXPECT_EQ(fit.table.LeftError[slot], 0) << slot;
  }
  EXPECT_EQ(fit.result.LeftSearch[2], ErrorSearch::Found);

  guard = false;
  fit.callbacks.BeforeErrors = nullptr;
  fit.Run();
  ASSERT_TRUE(fit.result.Converged);
  EXPECT_EQ(fit.result.LeftSearch[1], ErrorSearch::Found);
  EXPECT_EQ(fit.result.RightSearch[3], ErrorSearch::Found);
}

// B has a dead zone of 0.001 around 2 in which chi-square does not depend on it, so the
// curvature matrix has a zero row and column; far out its error searches give up.
TEST(RunMinimization, ASingularCurvatureMatrixLeavesErrorsComputedFalse) {
  Fit fit(kMethodSimplex, [](const ParamVector& p) {
    Extended dead = std::fabs(p[2] - 2) - 0.001L;
    if (dead < 0) dead = 0;
    return (p[1] - 1) * (p[1] - 1) + 100 * dead * dead;
  });
  fit.state.CurrentRowCount = 3;
  fit.table.Free.fill(true);
  fit.table.Value = {0, 1.5L, 2.2L};
  fit.table.MaxError[1] = -9;
  const FitRunReport report = fit.Run();
  ASSERT_TRUE(fit.result.Converged);
  EXPECT_TRUE(report.SingularCurvature);
  EXPECT_FALSE(fit.result.ErrorsComputed);
  EXPECT_EQ(fit.table.MaxError[1], -9);
  // The left and right errors do not need the inverse matrix, so A still gets its own: (A - 1)^2
  // reaches 1 at a distance of 1.
  EXPECT_NEAR(fit.table.LeftError[1], 1, 1e-3L);
}

// A saddle of chi-square at the start: the Gradient method converges there at once (no
// slope, and each axis curves upwards), but the curvature matrix [[2, 3], [3, 2]] has the
// inverse [[-0.4, 0.6], [0.6, -0.4]]: no maximal errors, a note, and the fit's values and
// left and right errors stand.
TEST(RunMinimization, ANegativeDiagonalOfTheInverseKeepsTheConvergedFit) {
  Fit fit(kMethodGradient, [](const ParamVector& p) {
    const Extended a = p[1] - 1, c = p[3] - 2;
    return 5 + a * a + c * c + 3 * a * c;
  });
  fit.table.Value = {0, 1, 7, 2};
  fit.table.MaxError[1] = -9;
  FitRunReport report;
  // Twice the root of -0.4 has no real value; the driver has to notice this and report NoMinimum,
  // not let a fault discard a converged fit.
  ASSERT_NO_THROW(report = fit.Run());
  ASSERT_TRUE(fit.result.Converged);
  EXPECT_TRUE(report.NoMinimum);
  EXPECT_FALSE(report.SingularCurvature);
  EXPECT_FALSE(fit.result.ErrorsComputed);
  EXPECT_EQ(fit.table.MaxError[1], -9);  // not shown while ErrorsComputed is false
  // With C held at 2 the mixed term vanishes and chi-square rises as (A - 1)^2, which gives an
  // error of 1.
  EXPECT_NEAR(fit.table.LeftError[1], 1, 1e-3L);
  EXPECT_NEAR(fit.table.RightError[3], 1, 1e-3L);
}

// A fault that is no arithmetic one (here the break key) still ends the error analysis;
// the left and right columns of the earlier fit are not left beside the new values.
TEST(RunMinimization, AnAbandonedErrorAnalysisLeavesNoEarlierErrors) {
  bool analysing = false;
  Fit fit(kMethodSimplex, [&analysing](const ParamVector& p) {
    if (analysing) RaiseFault(fault::kBreak);
    return Quadratic(p);
  });
  // The switch is thrown after convergence, so the first chi-square call of the analysis raises
  // the break and the fit itself is undisturbed.
  fit.callbacks.BeforeErrors = [&analysing] { analysing = true; };
  fit.table.LeftError = {0, -9, -9, -9, -9};
  fit.table.RightError = {0, -9, -9, -9, -9};
  try {
    fit.Run();
    FAIL() << "the break did not end the analysis";
  } catch (const RunTimeFault& f) {
    EXPECT_EQ(f.code(), fault::kBreak);
  }
  ASSERT_TRUE(fit.result.Converged);
  // No search got as far as a result, so these zeros show that the columns of the free slots are
  // cleared before the first search begins.
  EXPECT_EQ(fit.table.LeftError[1], 0);
  EXPECT_EQ(fit.table.RightError[3], 0);
  EXPECT_EQ(fit.table.LeftError[2], -9);  // B is fixed: its columns are not the fit's
}

}  // namespace
