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
#include "shell/program_state.h"
#include "ui/number_text.h"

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

// Computes the formula while reading it, one character of look-ahead, with no stored
// form: the text is read again at every evaluation.
class TextReader {
 public:
  TextReader(const std::string& text, const ExpressionVariables& v) : text_(text), v_(v) {}

  Extended Value() {
    NextCh();
    return Expression();
  }

 private:
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

  void NextCh() {
    do {
      ++pos_;
      ch_ = pos_ <= text_.size() ? text_[pos_ - 1] : '\r';
    } while (ch_ == ' ');
  }

  Extended Expression() {
    Extended e = Term();
    while (ch_ == '+' || ch_ == '-') {
      const char op = ch_;
      NextCh();
      const Extended t = Term();
      e = op == '+' ? e + t : e - t;
    }
    return e;
  }

  Extended Term() {
    Extended t = Power();
    while (ch_ == '*' || ch_ == '/') {
      const char op = ch_;
      NextCh();
      const Extended f = Power();
      t = op == '*' ? t * f : t / f;
    }
    return t;
  }

  Extended Power() {
    Extended p = Signed();
    while (ch_ == '^') {
      NextCh();
      const Extended l = std::log(p);
      p = std::exp(l * Signed());
    }
    return p;
  }

  Extended Signed() {
    if (ch_ != '-') return Factor();
    NextCh();
    return -Factor();
  }

  Extended Factor() {
    if (IsDigit(ch_)) return Number();
    if (ch_ == '(') {
      NextCh();
      const Extended e = Expression();
      if (ch_ == ')') NextCh();
      return e;
    }
    static constexpr std::string_view kNames[] = {"ABS", "SQRT", "SQR", "SIN",  "COS", "ARCTAN",
                                                  "LN",  "LOG",  "EXP", "FACT", "X",   "Y",
                                                  "A",   "B",    "C",   "D",    "PI"};
    for (int k = 0; k < 17; ++k) {
      if (pos_ > text_.size() || text_.compare(pos_ - 1, kNames[k].size(), kNames[k]) != 0) {
        continue;
      }
      pos_ += kNames[k].size() - 1;
      NextCh();
      return Apply(k, Factor());
    }
    return 0;
  }

  Extended Apply(int k, Extended a) {
    switch (k) {
      case 0:
        return std::fabs(a);
      case 1:
        return std::sqrt(std::fabs(a));
      case 2:
        return a * a;
      case 3:
        return std::sin(a);
      case 4:
        return std::cos(a);
      case 5:
        return std::atan(a);
      case 6:
        return a > 0 ? std::log(a) : 0.01L;
      case 7:
        return a == 0 ? 0.01L : std::log(a) / std::log(10.0L);
      case 8:
        return std::exp(a);
      case 9: {
        Extended r = 1;
        for (int i = 2; i <= static_cast<int>(a); ++i) r *= i;
        return r;
      }
      case 10:
        return v_.X;
      case 11:
        return v_.Y;
      case 12:
        return v_.A;
      case 13:
        return v_.B;
      case 14:
        return v_.C;
      case 15:
        return v_.D;
      default:
        return 3.141592653589793238462643383279502884L;
    }
  }

  Extended Number() {
    const std::size_t start = pos_;
    std::size_t last = pos_;
    auto take = [&] {
      last = pos_;
      NextCh();
    };
    do take();
    while (IsDigit(ch_));
    if (ch_ == '.') {
      do take();
      while (IsDigit(ch_));
    }
    if (ch_ == 'E') {
      take();
      take();
      while (IsDigit(ch_)) take();
    }
    const std::size_t end = std::min(last, text_.size());
    return ConvertReal(std::string_view(text_).substr(start - 1, end - start + 1)).value_or(0);
  }

  const std::string& text_;
  const ExpressionVariables& v_;
  std::size_t pos_ = 0;
  char ch_ = '\r';
};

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
    ClearMathFlags();
    const Extended y = TextReader(formula, v).Value();
    RaiseEvaluationFaults();
    return y;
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
      return RunFormula(ParseFormula(formula), v);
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
