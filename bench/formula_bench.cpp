// Chi-square over 500 points of a typed formula: the parsed form (as the fit uses it), a
// one-pass reader that computes while reading the text at every evaluation, a parse at
// every evaluation, and the built-in Gauss function for comparison. Three formulas: a
// Gauss peak written with powers (five exp/ln calls per point when read from the text;
// the parsed form computes the parameter-only 2*C^2 once per parameter set and pays
// three), the same peak with SQR (one exp), and a cubic (no exp or ln).
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "model/builtin_functions.h"
#include "model/expression.h"
#include "model/formula_parser.h"
#include "platform/math_faults.h"
#include "state/program_state.h"
#include "support/formula_text_reader.h"
#include "text/number_text.h"

namespace {

constexpr int kPoints = 500;
// The peak lies to the right of every point: -(X-B)^2 is (-(X-B))^2, whose base must be
// positive.
const std::string kGaussPower = "A*EXP(-(X-B)^2/(2*C^2))+D";
const std::string kGaussSqr = "A*EXP(-SQR(X-B)/(2*SQR(C)))+D";
const std::string kCubic = "A+B*X+C*SQR(X)+D*X*SQR(X)";

struct Point {
  Extended x, y, e;
};

const std::array<Point, kPoints>& Points() {
  static const std::array<Point, kPoints> points = [] {
    std::array<Point, kPoints> p{};
    for (int i = 0; i < kPoints; ++i) {
      const Extended x = -5 + 0.02L * i;
      p[i] = {x, 3 * std::exp(-(x - 6) * (x - 6) / 32) + 0.5L + 0.01L * (i % 7), 0.1L};
    }
    return p;
  }();
  return points;
}

ParamVector FormulaParams() {
  ParamVector p{};
  p[1] = 3, p[2] = 6, p[3] = 4, p[4] = 0.5L;
  return p;
}

template <typename Model>
Extended ChiSquare(Model model) {
  Extended s = 0;
  for (const Point& pt : Points()) {
    const Extended d = (model(pt.x) - pt.y) / pt.e;
    s += d * d;
  }
  return s;
}

void BM_ChiSquareParsedFormula(benchmark::State& state, const std::string& formula) {
  State().CurrentTitle = formula;
  const ParamVector p = FormulaParams();
  for (auto _ : state) {
    benchmark::DoNotOptimize(ChiSquare([&](Extended x) { return HandEnteredFunction(x, p); }));
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK_CAPTURE(BM_ChiSquareParsedFormula, GaussPower, kGaussPower);
BENCHMARK_CAPTURE(BM_ChiSquareParsedFormula, GaussSqr, kGaussSqr);
BENCHMARK_CAPTURE(BM_ChiSquareParsedFormula, Cubic, kCubic);

void BM_ChiSquareReadTextEveryTime(benchmark::State& state, const std::string& formula) {
  const ParamVector p = FormulaParams();
  ExpressionVariables v{0, 0, p[1], p[2], p[3], p[4]};
  auto model = [&](Extended x) {
    v.X = x;
    return ReadFormulaText(formula, v).value;
  };
  State().CurrentTitle = formula;
  if (ChiSquare(model) != ChiSquare([&](Extended x) { return HandEnteredFunction(x, p); })) {
    state.SkipWithError("the reader and the parsed form disagree");
  }
  for (auto _ : state) benchmark::DoNotOptimize(ChiSquare(model));
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK_CAPTURE(BM_ChiSquareReadTextEveryTime, GaussPower, kGaussPower);
BENCHMARK_CAPTURE(BM_ChiSquareReadTextEveryTime, GaussSqr, kGaussSqr);
BENCHMARK_CAPTURE(BM_ChiSquareReadTextEveryTime, Cubic, kCubic);

void BM_ChiSquareParseEveryTime(benchmark::State& state, const std::string& formula) {
  const ParamVector p = FormulaParams();
  ExpressionVariables v{0, 0, p[1], p[2], p[3], p[4]};
  for (auto _ : state) {
    benchmark::DoNotOptimize(ChiSquare([&](Extended x) {
      v.X = x;
      Formula parsed{ParseFormula(formula), {}};
      return RunFormula(parsed, v);
    }));
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK_CAPTURE(BM_ChiSquareParseEveryTime, GaussPower, kGaussPower);

void BM_ChiSquareBuiltInGauss(benchmark::State& state) {
  ParamVector p{};
  p[1] = 6, p[2] = 4, p[3] = 30;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ChiSquare([&](Extended x) { return GaussFunction(x, p); }));
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_ChiSquareBuiltInGauss);

}  // namespace
