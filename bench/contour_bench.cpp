// The grid of a CONTOUR PLOT at its largest size (61 cells per axis, 62 x 62 chi-square
// values) over 500 points with x errors, for the built-in Gauss function and the same peak
// typed as a formula: the grid as the program fills it (rows on several threads) beside
// the same grid filled cell by cell on one thread.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>

#include "bench_platform.h"
#include "fit/objective.h"
#include "model/builtin_functions.h"
#include "model/expression.h"
#include "platform/services.h"
#include "plots/contour_plot.h"
#include "plots/grid_fill.h"
#include "state/data_set.h"
#include "state/program_state.h"

namespace {

constexpr int kPoints = 500, kGrid = 61;
const std::string kGaussFormula = "C/(SQRT(2*PI)*B)*EXP(-SQR(X-A)/(2*SQR(B)))";

// One peak (mean 10, width 2, area 100) over x = 0 .. 19.96 with 5 % noise and x errors
// 0.04, from a fixed seed, as the program's fit points; the x-error option on.
void LoadPeak(Evaluator model) {
  static NoKeys keys;
  Sys().keyboard = &keys;
  DataSet& data = Data();
  data = DataSet();
  data.FitCount = kPoints;
  std::mt19937_64 generator(20261222);
  std::normal_distribution<double> noise(0, 1);
  for (int i = 1; i <= kPoints; ++i) {
    const Extended x = 0.04L * (i - 1), t = (x - 10) / 2;
    const Extended y = 100 / (std::sqrt(2 * 3.14159265358979323846L) * 2) * std::exp(-t * t / 2);
    const Extended ey = 0.05L * y + 0.5L;
    data.FitPoints[i] = {static_cast<Single>(x), static_cast<Single>(y + ey * noise(generator)),
                         0.04f, static_cast<Single>(ey)};
  }
  State().CurrentEvaluator = model;
  State().CurrentTitle = kGaussFormula;
  State().Options.XErrorsUsing = true;
  ChiSquareHook = ChiSquare;
}

void Axes(ContourAxis& xs, ContourAxis& ys) {
  for (int p = 0; p <= kGrid; ++p) {
    xs[p] = 9 + 2.0L * p / kGrid;
    ys[p] = 1.5L + 1.0L * p / kGrid;
  }
}

const ParamVector kValues{0, 10, 2, 100};

// Items: grids.
void BM_ContourGrid(benchmark::State& state, Evaluator model) {
  LoadPeak(model);
  ContourAxis xs{}, ys{};
  Axes(xs, ys);
  static ContourGrid grid;
  for (auto _ : state) FillContourGrid(kValues, 1, 2, kGrid, xs, ys, grid);
  state.SetItemsProcessed(state.iterations());
  state.counters["threads"] = GridFillThreads(kGrid + 1) + 1;
}
BENCHMARK_CAPTURE(BM_ContourGrid, BuiltInGaussXErrors, GaussFunction)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ContourGrid, FormulaGaussXErrors, HandEnteredFunction)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_ContourGridOneThread(benchmark::State& state, Evaluator model) {
  LoadPeak(model);
  ContourAxis xs{}, ys{};
  Axes(xs, ys);
  static ContourGrid grid;
  GridFill fill;
  fill.N = kGrid;
  fill.Cell = [&](int p, int q) {
    ParamVector copy = kValues;
    copy[1] = xs[p];
    copy[2] = ys[q];
    grid[p][q] = ChiSquareHook(copy);
  };
  fill.Shown = [](int, int) {};
  fill.Poll = [] {};
  for (auto _ : state) FillGridInOrder(fill);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_ContourGridOneThread, BuiltInGaussXErrors, GaussFunction)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ContourGridOneThread, FormulaGaussXErrors, HandEnteredFunction)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
