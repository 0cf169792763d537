// Levenberg-Marquardt as the fit driver runs it (method code 11, which no menu offers):
// the residuals the driver hands it, the MaxIterGrad limit and the error analysis after.
#include <gtest/gtest.h>

#include "fit/levenberg_marquardt.h"
#include "fit/method_name.h"
#include "fit/run_minimization.h"
#include "fit_test_support.h"

namespace {

using namespace fit_test;

// chi = 4 + ((A - 1) / 0.5)^2 + ((C - 2) / 2)^2 as residuals; B does not enter it.
void Residuals(const ParamVector& p, ResidualVector& r) {
  r = {(p[1] - 1) / 0.5L, (p[3] - 2) / 2, 2};
}

struct LmFit {
  ProgramState state;
  ParamTable table;
  FitResult result;
  FitCallbacks callbacks;
  ProgressLog progress;
  std::vector<ParamVector> seen;

  LmFit() {
    state.CurrentRowCount = 4;
    state.MethodCode = kMethodLevenbergMarquardt;
    ResetParamTable(table);
    table.Free[2] = false;
    table.Value = {0, 0.5L, 7, 3};
    table.Accuracy = {0, -1e-9L, -1e-9L, -1e-9L, 1e-9L};
    callbacks.ChiSquare = [](const ParamVector& p) {
      ResidualVector r;
      Residuals(p, r);
      return r[0] * r[0] + r[1] * r[1] + r[2] * r[2];
    };
    callbacks.Residuals = [this](const ParamVector& p, ResidualVector& r) {
      seen.push_back(p);
      Residuals(p, r);
    };
    callbacks.Progress = progress.Callback();
  }
};

TEST(RunMinimization, LevenbergMarquardtFitsThroughTheResidualsAndTheErrorsFollow) {
  LmFit fit;
  const FitRunReport report = RunMinimization(fit.state, fit.table, 20, fit.result, fit.callbacks);
  EXPECT_EQ(report.Outcome, FitOutcome::Ran);
  EXPECT_TRUE(fit.result.Converged);
  EXPECT_TRUE(fit.result.ErrorsComputed);
  EXPECT_NEAR(fit.table.Value[1], 1, 1e-9L);
  EXPECT_EQ(fit.table.Value[2], 7);
  EXPECT_NEAR(fit.table.Value[3], 2, 1e-8L);
  EXPECT_NEAR(fit.table.Value[4], 4, 1e-12L);
  EXPECT_NEAR(fit.table.LeftError[1], 0.5L, 1e-6L);
  EXPECT_NEAR(fit.table.RightError[3], 2, 1e-5L);
  EXPECT_EQ(fit.result.IterationCount, static_cast<Integer>(fit.progress.reports.size()));
  ASSERT_FALSE(fit.seen.empty());
  for (const ParamVector& p : fit.seen) EXPECT_EQ(p[2], 7) << "the fixed B from the table";
  EXPECT_EQ(MethodName(kMethodLevenbergMarquardt), "Marquardt ");
}

TEST(RunMinimization, LevenbergMarquardtStopsAtTheGradientLimitUnconverged) {
  LmFit fit;
  fit.state.Options.MaxIterGrad = 1;
  RunMinimization(fit.state, fit.table, 20, fit.result, fit.callbacks);
  EXPECT_FALSE(fit.result.Converged);
  EXPECT_TRUE(fit.result.MethodHalted);
  EXPECT_EQ(fit.result.IterationCount, 2);  // one iteration in each of the two runs
  EXPECT_TRUE(fit.state.FitDone);
}

}  // namespace
