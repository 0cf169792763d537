// The cost of a fit: chi-square over 500 points for the built-in Gauss function and for
// the same peak typed as a formula, each without and with x errors (the x-error form
// evaluates the model twice per point), beside the bare arithmetic, and their ratios
// measured side by side (BM_ChiSquareRatios); complete fits of a synthetic two-peak data
// set (Gauss1 + Gauss2, six free parameters) with the Simplex and the Complex method,
// from the same start values and a fixed random seed every time; the iteration display
// and a NIST fit with and without it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <functional>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "bench_platform.h"
#include "display/console.h"
#include "fit/complex_method.h"
#include "fit/fit_result.h"
#include "fit/objective.h"
#include "fit/packing.h"
#include "fit/run_minimization.h"
#include "fit_screens/iteration_display.h"
#include "model/builtin_functions.h"
#include "model/expression.h"
#include "platform/fault.h"
#include "platform/services.h"
#include "state/data_set.h"
#include "state/param_table.h"
#include "state/program_state.h"

namespace {

constexpr int kChiPoints = 500;
constexpr Extended kPi = 3.141592653589793238462643383279502884L;
// The Gauss peak of the catalogue (A = mean, B = width, C = area) as a typed formula.
const std::string kGaussFormula = "C/(SQRT(2*PI)*B)*EXP(-SQR(X-A)/(2*SQR(B)))";
constexpr Extended kFormulaAgreement = 1e-12L;  // relative, between the two forms
constexpr int kMaxReports = 100000;

Extended Peak(Extended x, Extended mean, Extended width, Extended area) {
  const Extended t = (x - mean) / width;
  return area / (std::sqrt(2 * kPi) * width) * std::exp(-0.5L * t * t);
}

// Points on one peak (mean 10, width 2, area 100) over x = 0 .. 19.96 with 5 % noise
// and x errors 0.04, from a fixed seed.
const std::array<FitPoint, kChiPoints>& OnePeakPoints() {
  static const std::array<FitPoint, kChiPoints> points = [] {
    std::array<FitPoint, kChiPoints> p{};
    std::mt19937_64 generator(20261222);
    std::normal_distribution<double> noise(0, 1);
    for (int i = 0; i < kChiPoints; ++i) {
      const Extended x = 0.04L * i, y = Peak(x, 10, 2, 100), ey = 0.05L * y + 0.5L;
      p[i] = {static_cast<Single>(x), static_cast<Single>(y + ey * noise(generator)), 0.04f,
              static_cast<Single>(ey)};
    }
    return p;
  }();
  return points;
}

ParamVector OnePeakParams() {
  ParamVector p{};
  p[1] = 9.8L, p[2] = 2.1L, p[3] = 95;
  return p;
}

void BM_ChiSquare(benchmark::State& state, Evaluator model, bool xErrors) {
  State().CurrentTitle = kGaussFormula;
  const ParamVector p = OnePeakParams();
  const std::span<const FitPoint> points(OnePeakPoints());
  const Extended builtIn = ChiSquareOver(points, GaussFunction, xErrors, p);
  const Extended value = ChiSquareOver(points, model, xErrors, p);
  if (std::fabs(value - builtIn) > kFormulaAgreement * builtIn) {
    state.SkipWithError("the formula and the built-in function disagree");
  }
  for (auto _ : state) benchmark::DoNotOptimize(ChiSquareOver(points, model, xErrors, p));
  state.SetItemsProcessed(state.iterations() * kChiPoints);  // items: points
}
BENCHMARK_CAPTURE(BM_ChiSquare, BuiltInGauss, GaussFunction, false);
BENCHMARK_CAPTURE(BM_ChiSquare, BuiltInGaussXErrors, GaussFunction, true);
BENCHMARK_CAPTURE(BM_ChiSquare, FormulaGauss, HandEnteredFunction, false);
BENCHMARK_CAPTURE(BM_ChiSquare, FormulaGaussXErrors, HandEnteredFunction, true);

// exp on the x87 alone: 2^f * 2^n for x log2(e) = n + f, without the care for the last bit
// that the library's expl takes. Only the arithmetic limit below uses it.
Extended X87Exp(Extended x) {
  Extended r;
  __asm__(
      "fldl2e\n\tfmulp\n\tfld %%st\n\tfrndint\n\tfxch\n\tfsub %%st(1), %%st\n\t"
      "f2xm1\n\tfld1\n\tfaddp\n\tfscale\n\tfstp %%st(1)"
      : "=t"(r)
      : "0"(x));
  return r;
}

// The bare arithmetic of the built-in Gauss chi-square, inline, one point after another
// and without any fault test: the limit the engine's sum is measured against, with the
// library's expl and with the x87 exp. What the arithmetic does not need per point is
// done before the sum: the peak's exponent is (x - mean)^2 times -1/(2 width^2), and each
// point's y error enters as 1/ey^2 (or ey^2 with x errors), so the only division left is
// the x-error term's, over a variance that changes with the parameters. The same 80-bit
// sum as the engine's, to the last few bits.
using ExpFunction = Extended (*)(Extended);

struct BarePoint {
  Single X = 0, Y = 0, HalfXError = 0;
  Extended Variance = 0, Weight = 0;  // ey^2 and 1 / ey^2
};

const std::array<BarePoint, kChiPoints>& BarePoints() {
  static const std::array<BarePoint, kChiPoints> bare = [] {
    std::array<BarePoint, kChiPoints> b{};
    for (int i = 0; i < kChiPoints; ++i) {
      const FitPoint& pt = OnePeakPoints()[i];
      const Extended ey = pt.YError;
      b[i] = {pt.X, pt.Y, 0.5f * pt.XError, ey * ey, 1 / (ey * ey)};
    }
    return b;
  }();
  return bare;
}

[[gnu::always_inline]] inline Extended BareSum(std::span<const BarePoint> points,
                                               const ParamVector& p, bool xErrors,
                                               ExpFunction kExp) {
  const Extended m = p[1], k = -0.5L / (p[2] * p[2]), c = 0.398942280401433L * p[3] / p[2];
  auto peak = [&](Extended x) {
    const Extended d = x - m;
    return kExp(d * d * k) * c;
  };
  Extended sum = 0;
  for (const BarePoint& pt : points) {
    if (xErrors) {
      const Extended h = pt.HalfXError, f1 = peak(pt.X - h), f2 = peak(pt.X + h);
      const Extended r = 0.5L * (f1 + f2) - Extended{pt.Y}, d = f2 - f1;
      sum += r * r / (pt.Variance + d * d);
    } else {
      const Extended r = peak(pt.X) - Extended{pt.Y};
      sum += r * r * pt.Weight;
    }
  }
  return sum;
}

Extended LibraryExp(Extended x) { return std::exp(x); }

void BM_ChiSquareArithmeticLimit(benchmark::State& state, ExpFunction exp, bool xErrors) {
  const ParamVector p = OnePeakParams();
  const std::span<const BarePoint> bare(BarePoints());
  const Extended engine = ChiSquareOver(OnePeakPoints(), GaussFunction, xErrors, p);
  if (std::fabs(BareSum(bare, p, xErrors, exp) - engine) > kFormulaAgreement * engine) {
    state.SkipWithError("the bare sum and the engine disagree");
  }
  for (auto _ : state) benchmark::DoNotOptimize(BareSum(bare, p, xErrors, exp));
  state.SetItemsProcessed(state.iterations() * kChiPoints);
}
BENCHMARK_CAPTURE(BM_ChiSquareArithmeticLimit, X87Exp, X87Exp, false);
BENCHMARK_CAPTURE(BM_ChiSquareArithmeticLimit, X87ExpXErrors, X87Exp, true);
BENCHMARK_CAPTURE(BM_ChiSquareArithmeticLimit, LibraryExp, LibraryExp, false);
BENCHMARK_CAPTURE(BM_ChiSquareArithmeticLimit, LibraryExpXErrors, LibraryExp, true);

// The goals' ratios measured side by side: each round times every sum in turn, so a busy
// moment of a shared machine falls on all of them alike, and gives the ratios of that
// round; the counters are their medians over the rounds, which a round disturbed now and
// then does not move. Counters: the built-in sum over the bare x87 limit (without and with
// x errors), and the formula over the built-in sum.
double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  const std::size_t half = values.size() / 2;
  std::nth_element(values.begin(), values.begin() + half, values.end());
  if (values.size() % 2 == 1) return values[half];
  return (values[half] + *std::max_element(values.begin(), values.begin() + half)) / 2;
}

void BM_ChiSquareRatios(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  State().CurrentTitle = kGaussFormula;
  const ParamVector p = OnePeakParams();
  const std::span<const FitPoint> points(OnePeakPoints());
  const std::span<const BarePoint> bare(BarePoints());
  const std::array<std::function<Extended()>, 6> sums = {
      [&] { return ChiSquareOver(points, GaussFunction, false, p); },
      [&] { return ChiSquareOver(points, GaussFunction, true, p); },
      [&] { return ChiSquareOver(points, HandEnteredFunction, false, p); },
      [&] { return ChiSquareOver(points, HandEnteredFunction, true, p); },
      [&] { return BareSum(bare, p, false, X87Exp); },
      [&] { return BareSum(bare, p, true, X87Exp); }};
  constexpr std::array<std::pair<int, int>, 4> kRatios = {{{0, 4}, {1, 5}, {2, 0}, {3, 1}}};
  constexpr std::array<const char*, 4> kNames = {"BuiltIn/X87", "BuiltInXErrors/X87XErrors",
                                                 "Formula/BuiltIn",
                                                 "FormulaXErrors/BuiltInXErrors"};
  std::array<std::vector<double>, 4> rounds;
  for (auto& r : rounds) r.reserve(static_cast<std::size_t>(state.max_iterations));
  constexpr int kSumsPerTurn = 10;
  for (auto _ : state) {
    std::array<Clock::duration, 6> spent{};
    for (std::size_t i = 0; i < sums.size(); ++i) {
      const Clock::time_point start = Clock::now();
      for (int k = 0; k < kSumsPerTurn; ++k) benchmark::DoNotOptimize(sums[i]());
      spent[i] = Clock::now() - start;
    }
    for (std::size_t r = 0; r < kRatios.size(); ++r) {
      const auto [a, b] = kRatios[r];
      rounds[r].push_back(static_cast<double>(spent[a].count()) / spent[b].count());
    }
  }
  for (std::size_t r = 0; r < kRatios.size(); ++r) state.counters[kNames[r]] = Median(rounds[r]);
}
BENCHMARK(BM_ChiSquareRatios)->Unit(benchmark::kMillisecond);

// Two peaks, mean 6 width 1 area 50 and mean 13 width 1.5 area 80, over x = 0 .. 19.9
// in 200 points with 5 % noise and a floor of 0.3, from a fixed seed: the program's data.
void LoadTwoPeaks() {
  DataSet& data = Data();
  data = DataSet();
  data.FitCount = 200;
  std::mt19937_64 generator(7);
  std::normal_distribution<double> noise(0, 1);
  for (int i = 1; i <= data.FitCount; ++i) {
    const Extended x = 0.1L * (i - 1);
    const Extended y = Peak(x, 6, 1, 50) + Peak(x, 13, 1.5L, 80), ey = 0.05L * y + 0.3L;
    data.FitPoints[i] = {static_cast<Single>(x), static_cast<Single>(y + ey * noise(generator)), 0,
                         static_cast<Single>(ey)};
  }
}

// The start of every fit: Gauss1 + Gauss2 with all six parameters free, a little off.
// With the default 20 iterations per Simplex chunk the Complex method cycles on these
// data (each chunk restarts from the previous chunk's point, and 100 Gradient iterations
// do not reach the minimum from there); 200 let the first chunk come close enough.
void StartTwoPeakFit(ParamTable& table, Integer method) {
  ProgramState& s = State();
  s.CurrentEvaluator = Gauss12Function;
  s.CurrentRowCount = 7;
  s.MethodCode = method;
  s.Options.MaxIterCxSimp = 200;
  ResetParamTable(table);
  table.Value = {0, 5.5L, 1.3L, 40, 13.5L, 1.2L, 95, 0};
  for (int slot : {2, 3, 5, 6}) table.LowerBound[slot] = 1e-6L;
}

// Fits per second are the items processed; the counters give the chi-square evaluations
// and iterations of one fit, and its final chi-square.
void BM_TwoPeakFit(benchmark::State& state, Integer method) {
  LoadTwoPeaks();
  ParamTable table;
  FitResult result;
  int evaluations = 0;
  FitCallbacks callbacks;
  callbacks.ChiSquare = [&evaluations](const ParamVector& p) {
    ++evaluations;
    return ChiSquare(p);
  };
  std::mt19937_64 generator;
  callbacks.Random = [&generator] { return static_cast<Extended>(generator() >> 11) * 0x1.0p-53L; };
  // A Complex run has no overall limit and can cycle on hard data: a run that goes on
  // past this many iterations is stopped and reported instead of timed.
  int reports = 0;
  callbacks.Progress = [&reports](Integer, const PackedVector&, const PackedVector&, bool& stop) {
    if (++reports > kMaxReports) stop = true;
  };
  for (auto _ : state) {
    StartTwoPeakFit(table, method);
    generator.seed(11);
    evaluations = reports = 0;
    try {
      RunMinimization(State(), table, Data().FitCount, result, callbacks);
    } catch (const RunTimeFault& f) {
      state.SkipWithError(("fault " + std::to_string(f.code()) + " during the fit").c_str());
      break;
    }
    if (reports > kMaxReports) {
      state.SkipWithError("the fit went on past its iteration guard");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["evaluations"] = evaluations;
  state.counters["iterations"] = result.IterationCount;
  state.counters["converged"] = result.Converged;
  state.counters["chi2"] = static_cast<double>(table.Value[7]);
}
BENCHMARK_CAPTURE(BM_TwoPeakFit, Simplex, kMethodSimplex)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TwoPeakFit, Complex, kMethodComplex)->Unit(benchmark::kMillisecond);

// NIST's Misra1a data (14 points, y = b1 (1 - exp(-b2 x)), certified b1 = 238.94212918,
// b2 = 0.00055015643181), each point with y error 1.
constexpr Single kMisraX[] = {77.6f,  114.9f, 141.1f, 190.8f, 239.9f, 289.0f, 332.8f,
                              378.4f, 434.8f, 477.3f, 536.8f, 593.1f, 689.1f, 760.0f};
constexpr Single kMisraY[] = {10.07f, 14.73f, 17.94f, 23.93f, 29.61f, 35.18f, 40.02f,
                              44.82f, 50.76f, 55.05f, 61.01f, 66.40f, 75.47f, 81.78f};

void LoadMisra1a() {
  DataSet& data = Data();
  data = DataSet();
  data.FitCount = static_cast<Integer>(std::size(kMisraX));
  for (int i = 0; i < data.FitCount; ++i) data.FitPoints[i + 1] = {kMisraX[i], kMisraY[i], 0, 1};
}

// A fit as the user runs it: the Misra1a data, their model typed as a formula with A and B
// free from NIST's second start (250, 5e-4), the Complex method with the menu's default
// limits; with the numeric iteration display drawing every iteration into the text
// console, or with no display (the engine alone).
void BM_Misra1aComplexFit(benchmark::State& state, bool display) {
  static NoKeys keys;
  static StillClock clock;
  Sys().keyboard = &keys;
  Sys().clock = &clock;
  LoadMisra1a();
  ProgramState& s = State();
  s = ProgramState();
  s.CurrentEvaluator = HandEnteredFunction;
  s.CurrentTitle = "A*(1-EXP(-B*X))";
  s.CurrentRowCount = 3;
  s.MethodCode = kMethodComplex;
  FitCallbacks callbacks;
  std::mt19937_64 generator;
  callbacks.Random = [&generator] { return static_cast<Extended>(generator() >> 11) * 0x1.0p-53L; };
  int reports = 0;
  callbacks.Progress = [display, &reports](Integer i, const PackedVector& actual,
                                           const PackedVector& best, bool& stop) {
    ++reports;
    if (display) ShowFitProgress(i, actual, best, stop);
  };
  ParamTable& table = Params();
  for (auto _ : state) {
    ResetParamTable(table);
    table.Value = {0, 250, 5e-4L, 0};
    generator.seed(11);
    reports = 0;
    try {
      RunMinimization(s, table, Data().FitCount, LastFit(), callbacks);
      Con().Settle();  // the last report is drawn, as the final values screen begins
    } catch (const RunTimeFault& f) {
      state.SkipWithError(("fault " + std::to_string(f.code()) + " during the fit").c_str());
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["iterations"] = LastFit().IterationCount;
  state.counters["converged"] = LastFit().Converged;
  state.counters["b1"] = static_cast<double>(table.Value[1]);
  state.counters["reports"] = reports;
}
// One iteration's numeric display for two free parameters, the actual and best values
// changing every time as in a Gradient run: the report alone, which a frontend draws at
// its frame rate, or drawn at once as when someone looks after every iteration.
void BM_IterationDisplay(benchmark::State& state, bool drawn) {
  static StillClock clock;
  Sys().clock = &clock;
  ProgramState& s = State();
  s = ProgramState();
  s.CurrentTitle = "A*(1-EXP(-B*X))";
  s.CurrentRowCount = 3;
  s.MethodCode = kMethodGradient;
  s.Ndf = 12;
  ParamTable& table = Params();
  ResetParamTable(table);
  table.Value = {0, 250, 5e-4L, 0};
  PackMap& map = LastFit().Packing;
  BuildPackMap(table.Free, s.CurrentRowCount, map);
  PackedVector actual{}, best{};
  actual = {0, 238.9L, 5.5e-4L, 0.1245L};
  Integer iteration = 0;
  for (auto _ : state) {
    actual[1] += 1e-9L, actual[3] *= 0.999999L;
    best = actual;
    DrawIterationRows(s, table, map, ++iteration, actual, best);
    if (drawn) Con().Settle();
  }
  Con().Settle();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_IterationDisplay, Reported, false);
BENCHMARK_CAPTURE(BM_IterationDisplay, Drawn, true);

BENCHMARK_CAPTURE(BM_Misra1aComplexFit, EngineOnly, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Misra1aComplexFit, WithIterationDisplay, true)->Unit(benchmark::kMicrosecond);

}  // namespace
