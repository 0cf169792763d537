// Least squares in the wide packed space (fit/wide_space.h): the same algorithm as in the
// table's packed space, so the same steps, stops and errors to the bit for a problem both
// hold; and problems of more parameters than the table's slots.
#include "fit/wide_space.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "fit/levenberg_marquardt.h"
#include "fit/profile_errors.h"
#include "fit/standard_errors.h"
#include "platform/fault.h"

namespace {

bool SameBits(Extended a, Extended b) { return std::memcmp(&a, &b, 10) == 0; }

// y = a exp(-b x) + c at x = 0..9, with a fixed scatter and unit errors.
template <typename V>
void DecayResiduals(const V& p, ResidualVector& r) {
  r.resize(10);
  for (int i = 0; i < 10; ++i) {
    const Extended scatter = 0.01L * ((i * 7) % 5 - 2);
    r[static_cast<std::size_t>(i)] =
        p[1] * std::exp(-p[2] * i) + p[3] - (3 * std::exp(-0.4L * i) + 0.5L + scatter);
  }
}

template <typename V>
BasicLeastSquaresProblem<V> DecayProblem(V empty) {
  BasicLeastSquaresProblem<V> problem{DecayResiduals<V>, 3, empty, empty, empty, {}};
  for (int p = 1; p <= 4; ++p) {
    problem.Steps[p] = 0.1L;
    problem.Lower[p] = -1e6L;
    problem.Upper[p] = 1e6L;
  }
  return problem;
}

TEST(WideSpace, LevenbergMarquardtTakesTheSameStepsAsInThePackedSpace) {
  const LeastSquaresProblem packed = DecayProblem(PackedVector{});
  const WideLeastSquaresProblem wide = DecayProblem(WideVector(3));
  for (const DampingScale scale : {DampingScale::Marquardt, DampingScale::Levenberg}) {
    PackedVector x{};
    WideVector y(3);
    x[1] = y[1] = 1;
    x[2] = y[2] = 1;
    bool stop = false;
    const LeastSquaresOutcome a = MinimizeLeastSquares(packed, x, 1000, nullptr, stop, scale);
    const LeastSquaresOutcome b = MinimizeLeastSquares(wide, y, 1000, scale);
    ASSERT_TRUE(a.Converged);
    EXPECT_EQ(b.Converged, a.Converged);
    EXPECT_EQ(b.Iterations, a.Iterations);
    EXPECT_EQ(b.Stop, a.Stop);
    for (int p = 1; p <= 4; ++p) EXPECT_TRUE(SameBits(x[p], y[p])) << p;
    EXPECT_NEAR(x[1], 3, 0.05);
    EXPECT_NEAR(x[2], 0.4, 0.01);
  }
}

TEST(WideSpace, StandardAndProfileErrorsAreThoseOfThePackedSpace) {
  const LeastSquaresProblem packed = DecayProblem(PackedVector{});
  const WideLeastSquaresProblem wide = DecayProblem(WideVector(3));
  PackedVector x{};
  WideVector y(3);
  x[1] = y[1] = x[2] = y[2] = 1;
  bool stop = false;
  MinimizeLeastSquares(packed, x, 1000, nullptr, stop);
  MinimizeLeastSquares(wide, y, 1000);
  const StandardErrorResult a = StandardErrors(packed, x);
  const WideStandardErrorResult b = StandardErrors(wide, y);
  PackedVector firstA{};
  WideVector firstB(3);
  for (int p = 1; p <= 3; ++p) {
    ASSERT_TRUE(a.Computed[p]);
    EXPECT_TRUE(b.Computed[static_cast<std::size_t>(p)]);
    EXPECT_TRUE(SameBits(a.Error[p], b.Error[p])) << p;
    firstA[p] = a.Error[p];
    firstB[p] = b.Error[p];
  }
  const ProfileErrorResult profileA = ProfileErrors(packed, x, firstA, -1e-10L, 1000);
  const WideProfileErrorResult profileB = ProfileErrors(wide, y, firstB, -1e-10L, 1000);
  for (int p = 1; p <= 3; ++p) {
    ASSERT_TRUE(profileA.LeftFound[p] && profileA.RightFound[p]);
    EXPECT_TRUE(profileB.LeftFound[static_cast<std::size_t>(p)]);
    EXPECT_TRUE(SameBits(profileA.Left[p], profileB.Left[p])) << p;
    EXPECT_TRUE(SameBits(profileA.Right[p], profileB.Right[p])) << p;
  }
}

TEST(WideSpace, FitsMoreParametersThanTheTableHolds) {
  // y = sum of b_k cos(k x), k = 1..15, at 40 points, exact data: the linear problem
  // ends at the generating b_k = 1 / k, and each standard error is the root of the
  // inverse normal matrix's diagonal, about sqrt(2 / 40) for these near-orthogonal columns.
  constexpr int n = 15;
  const auto residuals = [](const WideVector& b, ResidualVector& r) {
    r.assign(40, 0);
    for (int i = 0; i < 40; ++i) {
      const Extended x = 2 * 3.141592653589793238L * i / 40;
      Extended f = 0, y = 0;
      for (int k = 1; k <= n; ++k) {
        f += b[k] * std::cos(k * x);
        y += std::cos(k * x) / k;
      }
      r[static_cast<std::size_t>(i)] = f - y;
    }
  };
  WideLeastSquaresProblem problem{residuals, n, WideVector(n), WideVector(n), WideVector(n), {}};
  WideVector b(n);
  for (int k = 1; k <= n; ++k) {
    problem.Steps[k] = 0.1L;
    problem.Lower[k] = -10;
    problem.Upper[k] = 10;
  }
  const LeastSquaresOutcome outcome = MinimizeLeastSquares(problem, b, 1000);
  ASSERT_TRUE(outcome.Converged);
  for (int k = 1; k <= n; ++k) EXPECT_NEAR(b[k], 1.0L / k, 1e-12L) << k;
  const WideStandardErrorResult errors = StandardErrors(problem, b);
  for (int k = 1; k <= n; ++k) {
    ASSERT_TRUE(errors.Computed[static_cast<std::size_t>(k)]) << k;
    EXPECT_NEAR(errors.Error[k], std::sqrt(2.0L / 40), 1e-6L) << k;
  }
}

// y = a + b x at x = 0..9 with a fixed scatter: a line, whose least-squares solution the
// normal equations give in closed form.
template <typename V>
void LineResiduals(const V& p, ResidualVector& r) {
  r.resize(10);
  for (int i = 0; i < 10; ++i)
    r[static_cast<std::size_t>(i)] = p[1] + p[2] * i - (1 + 0.5L * i + 0.01L * ((i * 7) % 5 - 2));
}

TEST(OwnJacobian, PolishesTheMinimumToTheRoundingOfItsArithmetic) {
  // The closed form: b = Sxy / Sxx about the means, a = mean y - b mean x.
  Extended sy = 0, sxy = 0, sxx = 0;
  for (int i = 0; i < 10; ++i) {
    const Extended y = 1 + 0.5L * i + 0.01L * ((i * 7) % 5 - 2);
    sy += y;
    sxy += (i - 4.5L) * y;
    sxx += (i - 4.5L) * (i - 4.5L);
  }
  const Extended b = sxy / sxx, a = sy / 10 - b * 4.5L;
  LeastSquaresProblem problem{LineResiduals<PackedVector>, 2, {}, {}, {}, {}};
  for (int p = 1; p <= 3; ++p) {
    problem.Steps[p] = 0.1L;
    problem.Lower[p] = -1e6L;
    problem.Upper[p] = 1e6L;
  }
  int calls = 0;
  problem.Jacobian = [&calls](const PackedVector&, ResidualJacobian& jacobian) {
    ++calls;
    jacobian = {10, 2, {}};
    for (int i = 0; i < 10; ++i) jacobian.Values.insert(jacobian.Values.end(), {1, Extended(i)});
  };
  PackedVector x{};
  bool stop = false;
  const LeastSquaresOutcome outcome = MinimizeLeastSquares(problem, x, 1000, nullptr, stop);
  EXPECT_TRUE(outcome.Converged);
  EXPECT_GT(calls, outcome.Iterations);  // the model's own at every step and in polishing
  EXPECT_NEAR(x[1], a, 1e-17L);
  EXPECT_NEAR(x[2], b, 1e-18L);
  // By differences the steps end where the tolerances first stop them.
  problem.Jacobian = nullptr;
  PackedVector y{};
  MinimizeLeastSquares(problem, y, 1000, nullptr, stop);
  EXPECT_NEAR(y[1], a, 1e-9L);
}

TEST(OwnJacobian, DifferencesStandInWhereItFaultsOrIsNotFinite) {
  LeastSquaresProblem problem{LineResiduals<PackedVector>, 2, {}, {}, {}, {}};
  for (int p = 1; p <= 3; ++p) {
    problem.Steps[p] = 0.1L;
    problem.Lower[p] = -1e6L;
    problem.Upper[p] = 1e6L;
  }
  PackedVector x{};
  x[1] = 1;
  ResidualVector r;
  problem.Residuals(x, r);
  const ResidualJacobian differenced = JacobianAt(problem, x, r, Differences::Central);
  for (const bool fault : {true, false}) {
    problem.Jacobian = [fault](const PackedVector&, ResidualJacobian& jacobian) {
      if (fault) throw RunTimeFault(fault::kInvalidOperation);
      jacobian = {10, 2, std::vector<Extended>(20, std::numeric_limits<Extended>::infinity())};
    };
    const ResidualJacobian j = JacobianAt(problem, x, r, Differences::Central);
    EXPECT_EQ(j.Values, differenced.Values) << fault;
  }
}

TEST(WideSpace, GaussJordanInvertsAMatrixOfAnySize) {
  constexpr int n = 14;
  WideMatrix a(n), original(n);
  for (int p = 1; p <= n; ++p)
    for (int q = 1; q <= n; ++q) a[p][q] = original[p][q] = (p == q ? 4 : 0) + 1.0L / (p + q);
  ASSERT_TRUE(GaussJordanInvert(a, n));
  for (int p = 1; p <= n; ++p) {
    for (int q = 1; q <= n; ++q) {
      Extended product = 0;
      for (int k = 1; k <= n; ++k) product += original[p][k] * a[k][q];
      EXPECT_NEAR(product, p == q ? 1 : 0, 1e-17L) << p << "," << q;
    }
  }
}

}  // namespace
