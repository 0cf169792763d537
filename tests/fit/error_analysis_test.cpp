#include "fit/error_analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "fit_test_support.h"
#include "platform/fault.h"

namespace {

using namespace fit_test;

constexpr Extended kErrorTolerance = 1e-9L;
constexpr Extended kMatrixTolerance = 1e-6L;

Word FaultCode(const std::function<void()>& work) {
  try {
    work();
  } catch (const RunTimeFault& f) {
    return f.code();
  }
  return 0;
}

// The packed best point of a bowl: its centre with chi0 as element m.
PackedVector AtMinimum(std::vector<Extended> centre, Extended chi0) {
  PackedVector x;
  for (std::size_t i = 0; i < centre.size(); ++i) x[static_cast<int>(i) + 1] = centre[i];
  x[static_cast<int>(centre.size()) + 1] = chi0;
  return x;
}

// chi = 3 + ((p - 2) / 0.5)^2: curvature 2 / sigma^2 = 8, so the parabola gives E = sigma
// and each side ends after one secant pass.
TEST(FindLeftRightErrors, AQuadraticChiSquareGivesLeftAndRightErrorsOfSigma) {
  EvaluationLog log;
  const MethodContext context = Context(1, Logged(log, 2, Bowl({2}, {0.5L}, 3)));
  const LeftRightErrors errors = FindLeftRightErrors(context, AtMinimum({2}, 3), -0.0001L);
  EXPECT_NEAR(errors.Left[1], 0.5L, kErrorTolerance);
  EXPECT_NEAR(errors.Right[1], 0.5L, kErrorTolerance);
  EXPECT_EQ(errors.LeftSearch[1], ErrorSearch::Found);
  EXPECT_EQ(errors.RightSearch[1], ErrorSearch::Found);
  EXPECT_EQ(log.Count(), 2 + 2 * (1 + 2));  // estimate, then a start and one pass per side
  EXPECT_EQ(log.points[0][1], 2 + 2e-6L);   // the probe above comes first
}

TEST(FindLeftRightErrors, EachParameterMovesAlongItsOwnAxisOnly) {
  EvaluationLog log;
  const MethodContext context = Context(2, Logged(log, 3, Bowl({2, -1}, {0.5L, 3}, 0)));
  const LeftRightErrors errors = FindLeftRightErrors(context, AtMinimum({2, -1}, 0), 0);
  EXPECT_NEAR(errors.Left[2], 3, kErrorTolerance);
  EXPECT_NEAR(errors.Right[2], 3, kErrorTolerance);
  for (const PackedVector& p : log.points) EXPECT_TRUE(p[1] == 2 || p[2] == -1);
}

TEST(FindLeftRightErrors, FindsEachCrossingOfAnAsymmetricChiSquare) {
  const auto f = [](const PackedVector& p) {
    const Extended d = p[1] - 2, sigma = d < 0 ? 0.5L : 2;
    return 1 + (d / sigma) * (d / sigma);
  };
  EvaluationLog log;
  const MethodContext context = Context(1, Logged(log, 2, f));
  const LeftRightErrors errors = FindLeftRightErrors(context, AtMinimum({2}, 1), 0);
  // Default tolerance 1e-6 on chi-square: the errors are within about 1e-6 * sigma.
  EXPECT_NEAR(errors.Left[1], 0.5L, 1e-6L);
  EXPECT_NEAR(errors.Right[1], 2, 4e-6L);
}

struct ToleranceCase {
  Extended accuracy, target, expected;
};

TEST(SecantTolerance, IsTheAccuracyOrItsFractionOfTheTargetOrOneMillionth) {
  const ToleranceCase cases[] = {
      {0.01L, 11, 0.01L}, {-0.001L, 100, 0.1L}, {0, 5, 1e-6L},
      {5e-7L, 5, 1e-6L},  {-1e-9L, 100, 1e-6L}, {-0.5L, 1, 0.5L},
  };
  for (const ToleranceCase& c : cases)
    EXPECT_NEAR(SecantTolerance(c.accuracy, c.target), c.expected, 1e-18L)
        << c.accuracy << " " << c.target;
}

struct StopCase {
  Extended accuracy, chiMin, within;
};

TEST(FindLeftRightErrors, SearchesStopWithinTheirToleranceOfTheTarget) {
  // chi = chiMin + d^2 + d^4 with d = (p - 1) / 0.3: the parabola predicts d = 1, where the
  // rise is 2; the crossing is at d^2 = (sqrt 5 - 1) / 2, so the secant has work to do.
  const Extended crossing = 0.3L * std::sqrt((std::sqrt(5.0L) - 1) / 2);
  const StopCase cases[] = {{0.01L, 10, 0.01L}, {-0.001L, 99, 0.1L}};
  for (const StopCase& c : cases) {
    const auto f = [&](const PackedVector& p) {
      const Extended d = (p[1] - 1) / 0.3L;
      return c.chiMin + d * d + d * d * d * d;
    };
    EvaluationLog log;
    const MethodContext context = Context(1, Logged(log, 2, f));
    const LeftRightErrors errors =
        FindLeftRightErrors(context, AtMinimum({1}, c.chiMin), c.accuracy);
    EXPECT_EQ(errors.LeftSearch[1], ErrorSearch::Found);
    EXPECT_EQ(errors.RightSearch[1], ErrorSearch::Found);
    EXPECT_GT(log.Count(), 2 + 2 * (1 + 2));  // more than one pass per side
    EXPECT_LT(std::fabs(f(Packed({1 - errors.Left[1]})) - (c.chiMin + 1)), c.within);
    EXPECT_LT(std::fabs(f(Packed({1 + errors.Right[1]})) - (c.chiMin + 1)), c.within);
    EXPECT_NEAR(errors.Left[1], crossing, crossing * c.within);
  }
}

// Chi-square jumps from +0.5 to +1.5 where |p - 2| = 0.5, so it never comes near the
// target of +1: both searches give up after their secant steps with a finite estimate.
TEST(FindLeftRightErrors, ASideThatNeverMeetsTheToleranceIsReportedAfterTheStepLimit) {
  const auto f = [](const PackedVector& p) {
    const Extended d = std::fabs(p[1] - 2);
    return d < 0.5L ? d : d + 1;
  };
  EvaluationLog log;
  const MethodContext context = Context(1, Logged(log, 2, f));
  const LeftRightErrors errors = FindLeftRightErrors(context, AtMinimum({2}, 0), 0);
  EXPECT_EQ(errors.LeftSearch[1], ErrorSearch::StepLimit);
  EXPECT_EQ(errors.RightSearch[1], ErrorSearch::StepLimit);
  EXPECT_TRUE(std::isfinite(errors.Left[1]));
  EXPECT_TRUE(std::isfinite(errors.Right[1]));
  EXPECT_EQ(log.Count(), 2 + 2 * (1 + 2 * kMaxSecantSteps));
}

// Chi-square is the same everywhere: each side's first secant step would divide by zero,
// so each search ends unfinished at its start, 1e200 away.
TEST(FindLeftRightErrors, AParameterWithoutInfluenceEndsEachSearchUnfinishedAtItsStart) {
  EvaluationLog log;
  const MethodContext context =
      Context(1, Logged(log, 2, [](const PackedVector&) { return 4.0L; }));
  LeftRightErrors errors;
  ASSERT_EQ(FaultCode([&] { errors = FindLeftRightErrors(context, AtMinimum({2}, 4), 0); }), 0);
  EXPECT_EQ(log.points[2][1], 2 - 1e200L);  // the search starts 1e200 away
  EXPECT_EQ(errors.Left[1], 1e200L);
  EXPECT_EQ(errors.Right[1], 1e200L);
  EXPECT_EQ(errors.LeftSearch[1], ErrorSearch::Flat);
  EXPECT_EQ(errors.RightSearch[1], ErrorSearch::Flat);
  EXPECT_EQ(log.Count(), 2 + 2 * 2);  // estimate, then a start and one probe per side
}

// The model faults below p = 1.7 (a logarithm of a negative number, say): the left search
// starts at 1.5, cannot be evaluated there, and keeps that start as its estimate; the
// right one is unaffected. A break is no arithmetic fault and still ends the analysis.
TEST(FindLeftRightErrors, AnEvaluationFaultEndsOnlyItsOwnSideWithTheLastEstimate) {
  const Word codes[] = {fault::kDivisionByZero, fault::kOverflow, fault::kInvalidOperation};
  for (const Word code : codes) {
    const auto f = [code](const PackedVector& p) {
      if (p[1] < 1.7L) RaiseFault(code);
      const Extended d = (p[1] - 2) / 0.5L;
      return 3 + d * d;
    };
    EvaluationLog log;
    const MethodContext context = Context(1, Logged(log, 2, f));
    LeftRightErrors errors;
    ASSERT_EQ(FaultCode([&] { errors = FindLeftRightErrors(context, AtMinimum({2}, 3), 0); }), 0)
        << code;
    EXPECT_EQ(errors.LeftSearch[1], ErrorSearch::Fault);
    EXPECT_NEAR(errors.Left[1], 0.5L, kErrorTolerance);
    EXPECT_EQ(errors.RightSearch[1], ErrorSearch::Found);
    EXPECT_NEAR(errors.Right[1], 0.5L, kErrorTolerance);
  }
  const MethodContext breaking = Context(1, [](PackedVector& p) {
    if (p[1] < 1.7L) RaiseFault(fault::kBreak);
    p[2] = 3 + 4 * (p[1] - 2) * (p[1] - 2);
  });
  EXPECT_EQ(FaultCode([&] { FindLeftRightErrors(breaking, AtMinimum({2}, 3), 0); }), fault::kBreak);
}

TEST(CurvatureErrors, TheMaximalErrorOfAParameterWithInverseDiagonalQuarterIsOne) {
  // chi = 2 (p - 3)^2: second derivative 4, inverse 0.25, maximal error 2 * sqrt(0.25).
  EvaluationLog log;
  const MethodContext context =
      Context(1, Logged(log, 2, [](const PackedVector& p) { return 2 * (p[1] - 3) * (p[1] - 3); }));
  const CurvatureResult result = CurvatureErrors(context, AtMinimum({3}, 0));
  ASSERT_FALSE(result.Singular);
  EXPECT_NEAR(result.Inverse[1][1], 0.25L, kMatrixTolerance);
  EXPECT_NEAR(result.MaxError[1], 1, kMatrixTolerance);
  EXPECT_EQ(log.Count(), 2);
}

TEST(CurvatureErrors, InvertsTheCurvatureMatrixOfCorrelatedParameters) {
  // chi = 2 (x-1)^2 + (y-2)^2 + (x-1)(y-2): curvature [[4,1],[1,2]], inverse
  // [[2,-1],[-1,4]] / 7.
  const auto f = [](const PackedVector& p) {
    const Extended dx = p[1] - 1, dy = p[2] - 2;
    return 2 * dx * dx + dy * dy + dx * dy;
  };
  EvaluationLog log;
  const MethodContext context = Context(2, Logged(log, 3, f));
  const CurvatureResult result = CurvatureErrors(context, AtMinimum({1, 2}, 0));
  ASSERT_FALSE(result.Singular);
  EXPECT_NEAR(result.Inverse[1][1], 2.0L / 7, kMatrixTolerance);
  EXPECT_NEAR(result.Inverse[1][2], -1.0L / 7, kMatrixTolerance);
  EXPECT_NEAR(result.Inverse[2][1], -1.0L / 7, kMatrixTolerance);
  EXPECT_NEAR(result.Inverse[2][2], 4.0L / 7, kMatrixTolerance);
  EXPECT_NEAR(result.MaxError[2], 2 * std::sqrt(4.0L / 7), kMatrixTolerance);
  EXPECT_EQ(log.Count(), 2 * 2 + 3 * 2 * 1 / 2);
}

TEST(CurvatureErrors, CostsTwoNPlusThreeEvaluationsPerPair) {
  EvaluationLog log;
  const MethodContext context = Context(3, Logged(log, 4, Bowl({1, 2, 3}, {1, 1, 1})));
  CurvatureErrors(context, AtMinimum({1, 2, 3}, 0));
  EXPECT_EQ(log.Count(), 2 * 3 + 3 * 3 * 2 / 2);
}

// Kept, the points a step up along one parameter are evaluated once: one evaluation per
// pair, and the same matrix bit for bit.
TEST(CurvatureErrors, KeptPointsCostOneEvaluationPerPairForTheSameMatrix) {
  const auto f = [](const PackedVector& p) {
    const Extended dx = p[1] - 1, dy = p[2] - 2, dz = p[3] + 0.5L;
    return 2 * dx * dx + dy * dy + dx * dy + 3 * dz * dz * dz * dz - dy * dz + std::exp(dx);
  };
  EvaluationLog again, once;
  const PackedVector best = AtMinimum({1.25L, 2, -0.5L}, f(AtMinimum({1.25L, 2, -0.5L}, 0)));
  const CurvatureResult a = CurvatureErrors(Context(3, Logged(again, 4, f)), best);
  const CurvatureResult b =
      CurvatureErrors(Context(3, Logged(once, 4, f)), best, CurvaturePoints::kEachOnce);
  EXPECT_EQ(once.Count(), 2 * 3 + 3 * 2 / 2);
  EXPECT_EQ(again.Count(), 2 * 3 + 3 * 3 * 2 / 2);
  for (int p = 1; p <= 3; ++p) {
    EXPECT_EQ(std::memcmp(&a.MaxError[p], &b.MaxError[p], 10), 0) << p;
    for (int q = 1; q <= 3; ++q)
      EXPECT_EQ(std::memcmp(&a.Inverse[p][q], &b.Inverse[p][q], 10), 0) << p << "," << q;
  }
}

TEST(CurvatureErrors, ASingularMatrixIsReported) {
  // The second parameter does not enter chi-square: its row and column are exactly 0.
  EvaluationLog log;
  const MethodContext context = Context(2, Logged(log, 3, Bowl({1}, {1}, 5)));
  EXPECT_TRUE(CurvatureErrors(context, AtMinimum({1, 2}, 5)).Singular);
}

// A maximum instead of a minimum: the inverse's diagonal is -0.5, which has no square root.
TEST(CurvatureErrors, ANegativeDiagonalOfTheInverseLeavesTheMaximalErrorsUncomputed) {
  EvaluationLog log;
  const MethodContext context =
      Context(1, Logged(log, 2, [](const PackedVector& p) { return -(p[1] - 1) * (p[1] - 1); }));
  CurvatureResult result;
  ASSERT_EQ(FaultCode([&] { result = CurvatureErrors(context, AtMinimum({1}, 0)); }), 0);
  EXPECT_TRUE(result.NotMinimum);
  EXPECT_FALSE(result.Singular);
  EXPECT_EQ(result.MaxError[1], 0);
}

}  // namespace
