// Fits of synthetic data made from known parameters with Gaussian noise of a fixed seed,
// through the real chi-square over fit points and the whole numeric fit path.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "fit/complex_method.h"
#include "fit/objective.h"
#include "fit/run_minimization.h"

namespace {

constexpr Extended kErrorsAllowed = 3;  // recovered within 3 maximal errors of the truth
constexpr std::uint64_t kNoiseSeed = 20240601;
constexpr std::uint64_t kRandomSeed = 99;
constexpr int kReportLimit = 100000;  // a fit that has not converged by then has failed

Extended Gauss(Extended x, const ParamVector& p) {
  const Extended u = (x - p[2]) / p[3];
  return p[1] * std::exp(-0.5L * u * u);
}

Extended TwoGauss(Extended x, const ParamVector& p) {
  ParamVector second{};
  second[1] = p[4];
  second[2] = p[5];
  second[3] = p[6];
  return Gauss(x, p) + Gauss(x, second);
}

Extended Decay(Extended x, const ParamVector& p) { return p[1] * std::exp(-x / p[2]); }

// Standard normal numbers by the Box-Muller transform over a seeded Mersenne twister.
struct Noise {
  std::mt19937_64 generator{kNoiseSeed};
  double Uniform() { return (static_cast<double>(generator() >> 11) + 0.5) * 0x1.0p-53; }
  Extended Normal() { return std::sqrt(-2 * std::log(Uniform())) * std::cos(2 * M_PI * Uniform()); }
};

struct Problem {
  std::string name;
  Evaluator model;
  std::vector<Extended> truth, start;
  bool xErrors;
  std::vector<FitPoint> points;
};

// y errors sigmaY; with xWidth > 0 the points carry x errors of that width and y scatters
// about the mean of the model over the interval, with the spread added to its variance.
std::vector<FitPoint> Synthesize(Evaluator model, const std::vector<Extended>& truth, Extended x0,
                                 Extended dx, int count, Extended sigmaY, Extended xWidth) {
  ParamVector p{};
  for (std::size_t i = 0; i < truth.size(); ++i) p[i + 1] = truth[i];
  Noise noise;
  std::vector<FitPoint> points;
  for (int i = 0; i < count; ++i) {
    const Extended x = x0 + dx * i;
    const Extended f1 = model(x - xWidth / 2, p), f2 = model(x + xWidth / 2, p);
    const Extended sigma = std::sqrt(sigmaY * sigmaY + (f2 - f1) * (f2 - f1));
    const Extended y = 0.5L * (f1 + f2) + sigma * noise.Normal();
    points.push_back({static_cast<Single>(x), static_cast<Single>(y), static_cast<Single>(xWidth),
                      static_cast<Single>(sigmaY)});
  }
  return points;
}

Problem GaussPeak() {
  // A = 10, centre 5, width 1.5; 41 points on [0, 10], y errors 0.3.
  Problem p{"GaussPeak", Gauss, {10, 5, 1.5L}, {8, 4.5L, 2}, false, {}};
  p.points = Synthesize(Gauss, p.truth, 0, 0.25L, 41, 0.3L, 0);
  return p;
}

Problem TwoGaussPeaks() {
  // Peaks 10 at 3 (width 0.8) and 6 at 7 (width 1.2); 51 points on [0, 10], y errors 0.25.
  Problem p{"TwoGaussPeaks", TwoGauss, {10, 3, 0.8L, 6, 7, 1.2L}, {9, 3.3L, 1, 5, 6.7L, 1.4L},
            false,           {}};
  p.points = Synthesize(TwoGauss, p.truth, 0, 0.2L, 51, 0.25L, 0);
  return p;
}

Problem DecayWithXErrors() {
  // 100 exp(-x / 3) on [0, 10] in 21 points, x errors 0.2 wide, y errors 1.
  Problem p{"DecayWithXErrors", Decay, {100, 3}, {80, 2.5L}, true, {}};
  p.points = Synthesize(Decay, p.truth, 0, 0.5L, 21, 1, 0.2L);
  return p;
}

struct FitCase {
  Problem (*make)();
  Integer method;
  const char* methodName;
};

class SyntheticFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(SyntheticFit, RecoversTheGeneratingParametersWithinTheirErrors) {
  const Problem problem = GetParam().make();
  const int n = static_cast<int>(problem.truth.size());
  ProgramState state;
  state.CurrentRowCount = static_cast<Integer>(n + 1);
  state.MethodCode = GetParam().method;
  state.Options.MaxIterSimp = 10000;
  state.Options.MaxIterGrad = 10000;
  // Each Complex cycle's Gradient attempt starts again from the Simplex point; the six
  // parameters of two peaks need more than the default 100 iterations in one attempt.
  state.Options.MaxIterCxGrad = 1000;
  ParamTable table;
  ResetParamTable(table);
  for (int i = 1; i <= n; ++i) table.Value[i] = problem.start[static_cast<std::size_t>(i - 1)];
  FitResult result;
  FitCallbacks callbacks;
  callbacks.ChiSquare = [&](const ParamVector& p) {
    return ChiSquareOver(problem.points, problem.model, problem.xErrors, p);
  };
  callbacks.Random = [generator = std::mt19937_64(kRandomSeed)]() mutable {
    return static_cast<Extended>(generator() >> 11) * 0x1.0p-53L;
  };
  int reports = 0;
  callbacks.Progress = [&](Integer, const PackedVector&, const PackedVector&, bool& stop) {
    if (++reports == kReportLimit) stop = true;
  };
  const FitRunReport report =
      RunMinimization(state, table, static_cast<Integer>(problem.points.size()), result, callbacks);
  ASSERT_EQ(report.Outcome, FitOutcome::Ran);
  ASSERT_TRUE(result.Converged) << "after " << result.IterationCount << " iterations";
  ASSERT_TRUE(result.ErrorsComputed);
  for (int i = 1; i <= n; ++i) {
    const Extended truth = problem.truth[static_cast<std::size_t>(i - 1)];
    EXPECT_GT(table.MaxError[i], 0) << i;
    EXPECT_LT(std::fabs(table.Value[i] - truth), kErrorsAllowed * table.MaxError[i])
        << "parameter " << i << " = " << static_cast<double>(table.Value[i]) << " +- "
        << static_cast<double>(table.MaxError[i]);
  }
  const Extended chiPerNdf = table.Value[n + 1] / state.Ndf;
  EXPECT_LT(chiPerNdf, 2);
  EXPECT_GT(chiPerNdf, 0.3L);
}

INSTANTIATE_TEST_SUITE_P(ThreeMethods, SyntheticFit,
                         ::testing::Values(FitCase{GaussPeak, kMethodSimplex, "Simplex"},
                                           FitCase{GaussPeak, kMethodGradient, "Gradient"},
                                           FitCase{GaussPeak, kMethodComplex, "Complex"},
                                           FitCase{TwoGaussPeaks, kMethodSimplex, "Simplex"},
                                           FitCase{TwoGaussPeaks, kMethodGradient, "Gradient"},
                                           FitCase{TwoGaussPeaks, kMethodComplex, "Complex"},
                                           FitCase{DecayWithXErrors, kMethodSimplex, "Simplex"},
                                           FitCase{DecayWithXErrors, kMethodGradient, "Gradient"},
                                           FitCase{DecayWithXErrors, kMethodComplex, "Complex"}),
                         [](const ::testing::TestParamInfo<FitCase>& info) {
                           return info.param.make().name + info.param.methodName;
                         });

}  // namespace
