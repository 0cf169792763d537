#include "fit/levenberg_marquardt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fit/gauss_jordan.h"
#include "fit/jacobian.h"
#include "fit/profile_errors.h"
#include "fit/standard_errors.h"
#include "fit_test_support.h"
#include "platform/fault.h"

namespace {

using namespace fit_test;

// y = a + b x at x = 0..4 with unit errors: a linear problem with correlated parameters.
const std::vector<Extended> kLineX{0, 1, 2, 3, 4};
const std::vector<Extended> kLineY{1.1L, 2.9L, 5.2L, 6.8L, 9.1L};

PackedResiduals LineResiduals() {
  return [](const PackedVector& p, ResidualVector& r) {
    r.resize(kLineX.size());
    for (std::size_t i = 0; i < kLineX.size(); ++i) r[i] = p[1] + p[2] * kLineX[i] - kLineY[i];
  };
}

// The normal matrix X^T X of the line, inverted: the covariance of a and b.
SlotMatrix LineCovariance() {
  SlotMatrix a{};
  for (const Extended x : kLineX) {
    a[1][1] += 1;
    a[1][2] += x;
    a[2][2] += x * x;
  }
  a[2][1] = a[1][2];
  GaussJordanInvert(a, 2);
  return a;
}

// Bounds of +-1e6 and the default tolerances.
LeastSquaresProblem Problem(PackedResiduals residuals, int n) {
  LeastSquaresProblem problem{std::move(residuals), n, {}, {}, {}, {}};
  for (int p = 1; p <= n + 1; ++p) {
    problem.Steps[p] = 0.1L;
    problem.Lower[p] = -1e6L;
    problem.Upper[p] = 1e6L;
  }
  return problem;
}

// Rosenbrock's valley as residuals: 10 (y - x^2) and 1 - x, minimum 0 at (1, 1).
PackedResiduals Rosenbrock() {
  return [](const PackedVector& p, ResidualVector& r) {
    r = {10 * (p[2] - p[1] * p[1]), 1 - p[1]};
  };
}

TEST(MinimizeLeastSquares, ALinearProblemEndsAtTheNormalEquationsSolution) {
  PackedVector x;
  x[1] = 10;
  x[2] = -3;
  bool stop = false;
  const auto outcome = MinimizeLeastSquares(Problem(LineResiduals(), 2), x, 100, nullptr, stop);
  EXPECT_TRUE(outcome.Converged);
  // The damping starts at 0.001 and, the linear model predicting every decrease exactly,
  // shrinks by 300 after each good step, so each step leaves a far smaller part of the error
  // before it: the parameters' change falls below its tolerance within four steps, and one
  // more confirms it with central differences. A run that only ended when no step could
  // lower chi-square would take a hundred.
  EXPECT_EQ(outcome.Iterations, 5);
  EXPECT_EQ(outcome.Stop, LeastSquaresStop::Parameters);
  // b = Sxy / Sxx about the means (x 2, y 5.02): 19.9 / 10; a = 5.02 - 2 b.
  EXPECT_NEAR(x[2], 1.99L, 1e-10L);
  EXPECT_NEAR(x[1], 5.02L - 2 * 1.99L, 1e-10L);
  ResidualVector r;
  LineResiduals()(x, r);
  Extended sum = 0;
  for (const Extended e : r) sum += e * e;
  EXPECT_NEAR(x[3], sum, 1e-15L);
}

// The classic start of Rosenbrock's valley, (-1.2, 1).
PackedVector RosenbrockStart() {
  PackedVector x;
  x[1] = -1.2L;
  x[2] = 1;
  return x;
}

TEST(MinimizeLeastSquares, FollowsRosenbrocksValleyToItsMinimumFromTheClassicStart) {
  PackedVector x = RosenbrockStart();
  bool stop = false;
  const auto outcome = MinimizeLeastSquares(Problem(Rosenbrock(), 2), x, 200, nullptr, stop);
  EXPECT_TRUE(outcome.Converged);
  EXPECT_FALSE(outcome.Halted);
  EXPECT_NEAR(x[1], 1, 1e-9L);
  EXPECT_NEAR(x[2], 1, 1e-9L);
  EXPECT_LT(x[3], 1e-18L);
}

TEST(MinimizeLeastSquares, TheIterationLimitEndsTheSearchUnconverged) {
  PackedVector x = RosenbrockStart();
  bool stop = false;
  const auto outcome = MinimizeLeastSquares(Problem(Rosenbrock(), 2), x, 3, nullptr, stop);
  EXPECT_FALSE(outcome.Converged);
  EXPECT_TRUE(outcome.Halted);
  EXPECT_EQ(outcome.Iterations, 3);
}

TEST(MinimizeLeastSquares, TheStepsDoNotDependOnTheParametersUnits) {
  // y = A (1 - exp(-B x)) with A counted in units of 2^-130 (a power of 2, so every
  // quantity scales exactly): the curvature of A then lies 2^260 below that of B, and
  // the same steps must still be taken, to the same point in the other unit.
  const std::vector<Extended> xs{1, 2, 3, 4, 6, 8}, ys{1.32L, 2.3L, 2.95L, 3.5L, 4.1L, 4.5L};
  std::vector<Extended> ends;
  std::vector<int> iterations;
  for (const Extended unit : {1.0L, std::ldexp(1.0L, -130)}) {
    LeastSquaresProblem problem = Problem(
        [&](const PackedVector& p, ResidualVector& r) {
          r.resize(xs.size());
          for (std::size_t i = 0; i < xs.size(); ++i)
            r[i] = p[1] * unit * (1 - std::exp(-p[2] * xs[i])) - ys[i];
        },
        2);
    for (PackedVector* scaled : {&problem.Lower, &problem.Upper}) (*scaled)[1] /= unit;
    PackedVector x;
    x[1] = 1 / unit;
    x[2] = 1;
    bool stop = false;
    const auto outcome = MinimizeLeastSquares(problem, x, 100, nullptr, stop);
    EXPECT_TRUE(outcome.Converged);
    iterations.push_back(outcome.Iterations);
    ends.push_back(x[1] * unit);
  }
  EXPECT_EQ(iterations[0], iterations[1]);
  EXPECT_NEAR(ends[0], ends[1], 1e-12L * ends[0]);
  EXPECT_NEAR(ends[0], 5, 0.5L);
}

TEST(MinimizeLeastSquares, NoPointOutsideTheBoundsIsEvaluatedAndTheBestLiesOnTheBound) {
  // The line's b would be 1.99; an upper bound of 1.5 holds it there, and a is then the
  // best a for b = 1.5: the mean of y - 1.5 x.
  std::vector<PackedVector> seen;
  const PackedResiduals line = LineResiduals();
  LeastSquaresProblem problem = Problem(
      [&](const PackedVector& p, ResidualVector& r) {
        seen.push_back(p);
        line(p, r);
      },
      2);
  problem.Upper[2] = 1.5L;
  PackedVector x;
  x[1] = 0;
  x[2] = 0;
  bool stop = false;
  EXPECT_TRUE(MinimizeLeastSquares(problem, x, 100, nullptr, stop).Converged);
  EXPECT_EQ(x[2], 1.5L);
  EXPECT_NEAR(x[1], 5.02L - 1.5L * 2, 1e-9L);
  for (const PackedVector& p : seen) EXPECT_LE(p[2], 1.5L);
}

TEST(MinimizeLeastSquares, ATrialPointWhereTheModelFaultsCountsAsWorse) {
  // r = 1 / (p + 0.01) - 0.5, minimum at p = 1.99, faults below 0. From p = 10 the first
  // Gauss-Newton step lands near p = -30; refused, the damped steps reach the minimum.
  const PackedResiduals root = [](const PackedVector& p, ResidualVector& r) {
    if (p[1] < 0) RaiseFault(fault::kInvalidOperation);
    r = {1 / (p[1] + 0.01L) - 0.5L};
  };
  PackedVector x;
  x[1] = 10;
  bool stop = false;
  const LeastSquaresProblem problem = Problem(root, 1);
  const auto outcome = MinimizeLeastSquares(problem, x, 200, nullptr, stop);
  EXPECT_TRUE(outcome.Converged);
  EXPECT_NEAR(x[1], 1.99L, 1e-9L);
}

TEST(LevenbergMarquardtMethod, ReportsEachIterationStopsOnRequestAndLeavesTheObjectivesChiSquare) {
  EvaluationLog log;
  MethodContext context =
      Context(2, Logged(log, 3, [](const PackedVector& p) { return 1000 + p[1] + p[2]; }));
  int reports = 0;
  context.Progress = [&](Integer, const PackedVector&, const PackedVector&, bool& stop) {
    if (++reports == 2) stop = true;
  };
  PackedVector x, steps, lower, upper;
  for (int p = 1; p <= 3; ++p) {
    steps[p] = 0.1L;
    lower[p] = -10;
    upper[p] = 10;
  }
  x = RosenbrockStart();
  Integer iterations = 5;
  bool converged = true, halted = true, stop = false;
  LeastSquaresStop rule = LeastSquaresStop::None;
  LevenbergMarquardtMethod(context, Rosenbrock(), x, steps, {}, lower, upper, 100, iterations,
                           converged, halted, stop, rule);
  EXPECT_EQ(rule, LeastSquaresStop::Stopped);
  EXPECT_EQ(reports, 2);
  EXPECT_TRUE(stop);
  EXPECT_FALSE(converged);
  EXPECT_FALSE(halted);
  EXPECT_EQ(iterations, 7);
  // Element m is what the method context's objective gives, not the sum of squares.
  EXPECT_EQ(x[3], 1000 + x[1] + x[2]);
}

TEST(StandardErrors, ALinearProblemGivesTheRootsOfTheCovarianceDiagonal) {
  PackedVector best;
  best[1] = 1.04L;
  best[2] = 1.99L;
  const StandardErrorResult errors = StandardErrors(Problem(LineResiduals(), 2), best);
  const SlotMatrix covariance = LineCovariance();
  ASSERT_TRUE(errors.Computed[1] && errors.Computed[2]);
  EXPECT_NEAR(errors.Error[1], std::sqrt(covariance[1][1]), 1e-9L);
  EXPECT_NEAR(errors.Error[2], std::sqrt(covariance[2][2]), 1e-9L);
}

TEST(StandardErrors, AParameterTheResidualsDoNotDependOnHasNoError) {
  const PackedResiduals flat = [](const PackedVector& p, ResidualVector& r) {
    r = {p[1] - 1, p[1] + 1, p[1]};
  };
  PackedVector best;
  const StandardErrorResult errors = StandardErrors(Problem(flat, 2), best);
  EXPECT_FALSE(errors.Computed[1]);
  EXPECT_FALSE(errors.Computed[2]);
}

TEST(ProfileErrors, OnACorrelatedLinearProblemTheyAreTheStandardErrorsNotTheConditionalOnes) {
  // chi-square is quadratic: the profile reaches +1 at sqrt(C_jj), while holding the other
  // parameter gives 1 / sqrt(A_jj), much less for the intercept of a line away from x = 0.
  const LeastSquaresProblem problem = Problem(LineResiduals(), 2);
  PackedVector best;
  best[1] = 1.04L;
  best[2] = 1.99L;
  bool stop = false;
  MinimizeLeastSquares(problem, best, 100, nullptr, stop);
  const SlotMatrix covariance = LineCovariance();
  PackedVector first;
  first[1] = std::sqrt(1.0L / kLineX.size());  // the conditional error of a
  first[2] = 0.1L;
  const ProfileErrorResult profile = ProfileErrors(problem, best, first, -1e-9L, 100);
  for (int p = 1; p <= 2; ++p) {
    ASSERT_TRUE(profile.LeftFound[p] && profile.RightFound[p]) << p;
    EXPECT_NEAR(profile.Left[p], std::sqrt(covariance[p][p]), 1e-6L) << p;
    EXPECT_NEAR(profile.Right[p], std::sqrt(covariance[p][p]), 1e-6L) << p;
  }
  EXPECT_GT(profile.Left[1], 1.5L * first[1]);
}

TEST(ProfileErrors, ASideThatMeetsABoundBeforeTheRiseHasNoError) {
  LeastSquaresProblem problem = Problem(LineResiduals(), 2);
  PackedVector best;
  best[1] = 1.04L;
  best[2] = 1.99L;
  bool stop = false;
  MinimizeLeastSquares(problem, best, 100, nullptr, stop);
  problem.Upper[2] = best[2] + 0.01L;
  PackedVector first;
  first[1] = first[2] = 0.1L;
  const ProfileErrorResult profile = ProfileErrors(problem, best, first, -1e-9L, 100);
  EXPECT_TRUE(profile.LeftFound[2]);
  EXPECT_FALSE(profile.RightFound[2]);
}

TEST(JacobianOf, CentralDifferencesAreExactToManyDigitsAndStayInsideBounds) {
  const PackedResiduals model = [](const PackedVector& p, ResidualVector& r) {
    r = {std::exp(-p[1] * 2) * p[2], p[1] * p[1]};
  };
  PackedVector x, steps, lower, upper;
  x[1] = 0.7L;
  x[2] = 3;
  steps[1] = steps[2] = 0.1L;
  lower[1] = lower[2] = -10;
  upper[1] = 10;
  upper[2] = 3;  // x[2] on its upper bound: a one-sided difference downwards
  ResidualVector r;
  model(x, r);
  const ResidualJacobian j = JacobianOf(model, x, r, 2, steps, lower, upper);
  const Extended e = std::exp(-1.4L);
  EXPECT_NEAR(j.At(0, 0), -2 * e * 3, 1e-11L);
  EXPECT_NEAR(j.At(0, 1), e, 1e-11L);
  EXPECT_NEAR(j.At(1, 0), 1.4L, 1e-11L);
  EXPECT_EQ(j.At(1, 1), 0);
  const ResidualJacobian forward =
      JacobianOf(model, x, r, 2, steps, lower, upper, Differences::Forward);
  EXPECT_NEAR(forward.At(0, 0), -2 * e * 3, 1e-8L);
  EXPECT_NEAR(forward.At(0, 1), e, 1e-8L);  // backwards from the bound
  EXPECT_NEAR(forward.At(1, 0), 1.4L, 1e-8L);
}

}  // namespace
