// The batch formulas' compiled model against the full-screen program's parsed formula, on
// 4-parameter models over 500 points: the values (as chi-square needs them), the values
// one call per point, and the values with the derivatives along the 4 parameters, which the
// full-screen program's formula gets by forward differences (5 passes over the points).
// Each model is written both ways with the same meaning: a Gauss peak on a background,
// NIST's MGH09 (a rational function), a cubic, and NIST's Rat43 (a power with a parameter
// in the exponent).
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "model/batch_model.h"
#include "model/expression.h"
#include "state/program_state.h"

namespace {

constexpr int kPoints = 500;

struct Model {
  std::string FullScreen, Batch;
  std::array<Extended, 4> Params;
  Extended From, To;  // the points' x
};

const Model kGauss = {
    "A*EXP(-SQR(X-B)/(2*SQR(C)))+D", "a*exp(-(x-b)**2/(2*c**2))+d", {3, 6, 4, 0.5L}, -5, 5};
const Model kMgh09 = {"A*(SQR(X)+X*B)/(SQR(X)+X*C+D)",
                      "b1*(x**2+x*b2) / (x**2+x*b3+b4)",
                      {0.19L, 0.19L, 0.12L, 0.14L},
                      0.06L,
                      4};
const Model kCubic = {"A+B*X+C*SQR(X)+D*X*SQR(X)", "a+b*x+c*x^2+d*x^3", {1, -2, 0.5L, 0.1L}, -5, 5};
const Model kRat43 = {"A/((1+EXP(B-C*X))^(1/D))",
                      "b1 / ((1+exp[b2-b3*x])**(1/b4))",
                      {700, 5.3L, 0.76L, 1.28L},
                      1,
                      15};

struct Data {
  std::vector<Extended> X, Y;
};

Data PointsOf(const Model& m) {
  Data d;
  for (int i = 0; i < kPoints; ++i) {
    d.X.push_back(m.From + (m.To - m.From) * i / (kPoints - 1));
    d.Y.push_back(1 + 0.01L * (i % 7));
  }
  return d;
}

Extended SumOfSquares(const std::vector<Extended>& values, const Data& d) {
  Extended s = 0;
  for (std::size_t i = 0; i < values.size(); ++i) s += (values[i] - d.Y[i]) * (values[i] - d.Y[i]);
  return s;
}

ParamVector SlotsOf(const std::array<Extended, 4>& p) {
  ParamVector v{};
  for (std::size_t k = 0; k < 4; ++k) v[k + 1] = p[k];
  return v;
}

// The full-screen program's model at every point.
void FullScreenValues(const ParamVector& p, const Data& d, std::vector<Extended>& values) {
  for (std::size_t i = 0; i < d.X.size(); ++i) values[i] = HandEnteredFunction(d.X[i], p);
}

BatchModel BatchOf(const Model& m) { return BatchModel(ReadBatchFormula(m.Batch).Formula); }

void BM_FullScreenValues(benchmark::State& state, const Model& m) {
  State().CurrentTitle = m.FullScreen;
  const Data d = PointsOf(m);
  const ParamVector p = SlotsOf(m.Params);
  std::vector<Extended> values(kPoints);
  for (auto _ : state) {
    FullScreenValues(p, d, values);
    benchmark::DoNotOptimize(SumOfSquares(values, d));
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_BatchValues(benchmark::State& state, const Model& m) {
  const BatchModel model = BatchOf(m);
  const Data d = PointsOf(m);
  const Extended* column = d.X.data();
  const BatchPoints points{kPoints, std::span(&column, 1)};
  std::vector<Extended> values(kPoints);
  // Both ways must compute the same model.
  std::vector<Extended> check(kPoints);
  State().CurrentTitle = m.FullScreen;
  FullScreenValues(SlotsOf(m.Params), d, check);
  model.Values(m.Params, points, values);
  for (int i = 0; i < kPoints; ++i)
    if (std::fabs(values[i] - check[i]) > 1e-15L * std::fabs(check[i]) + 1e-15L)
      state.SkipWithError("the two formulas disagree");
  for (auto _ : state) {
    model.Values(m.Params, points, values);
    benchmark::DoNotOptimize(SumOfSquares(values, d));
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_BatchValuePerPoint(benchmark::State& state, const Model& m) {
  const BatchModel model = BatchOf(m);
  const Data d = PointsOf(m);
  std::vector<Extended> values(kPoints);
  for (auto _ : state) {
    for (int i = 0; i < kPoints; ++i) values[i] = model.Value(m.Params, std::span(&d.X[i], 1));
    benchmark::DoNotOptimize(SumOfSquares(values, d));
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}

// The values and the forward differences along each parameter: 5 passes.
void BM_FullScreenForwardDifferences(benchmark::State& state, const Model& m) {
  State().CurrentTitle = m.FullScreen;
  const Data d = PointsOf(m);
  const ParamVector p = SlotsOf(m.Params);
  std::vector<Extended> values(kPoints), shifted(kPoints), jacobian(kPoints * 4);
  for (auto _ : state) {
    FullScreenValues(p, d, values);
    for (int k = 1; k <= 4; ++k) {
      ParamVector q = p;
      const Extended h = 3e-10L * std::fabs(q[k]);
      q[k] += h;
      FullScreenValues(q, d, shifted);
      for (int i = 0; i < kPoints; ++i) jacobian[i * 4 + k - 1] = (shifted[i] - values[i]) / h;
    }
    benchmark::DoNotOptimize(jacobian.data());
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_BatchDerivatives(benchmark::State& state, const Model& m) {
  const BatchModel model = BatchOf(m);
  const Data d = PointsOf(m);
  const Extended* column = d.X.data();
  const BatchPoints points{kPoints, std::span(&column, 1)};
  std::vector<Extended> values(kPoints), jacobian(kPoints * 4);
  for (auto _ : state) {
    model.ValuesAndDerivatives(m.Params, points, values, jacobian);
    benchmark::DoNotOptimize(jacobian.data());
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}

#define QUORVIX_BATCH_BENCH(function)         \
  BENCHMARK_CAPTURE(function, Gauss, kGauss); \
  BENCHMARK_CAPTURE(function, MGH09, kMgh09); \
  BENCHMARK_CAPTURE(function, Cubic, kCubic); \
  BENCHMARK_CAPTURE(function, Rat43, kRat43)

QUORVIX_BATCH_BENCH(BM_FullScreenValues);
QUORVIX_BATCH_BENCH(BM_BatchValues);
QUORVIX_BATCH_BENCH(BM_BatchValuePerPoint);
QUORVIX_BATCH_BENCH(BM_FullScreenForwardDifferences);
QUORVIX_BATCH_BENCH(BM_BatchDerivatives);

}  // namespace
