// The chi-square sum tests the fault flags once and sums again point by point only when a
// flag is set. Against the plain point-by-point sum through the checked evaluator, and
// for typed formulas against the reference reader, it must give the same value bit for
// bit, the same fault and code on every faulting input, and leave the formula variables
// as the plain sum does: for every built-in function and random typed formulas, over
// parameters and points that fault now and then, with and without x errors.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "fit/objective.h"
#include "model/builtin_functions.h"
#include "model/expression.h"
#include "platform/fault.h"
#include "platform/math_faults.h"
#include "state/program_state.h"
#include "support/formula_maker.h"
#include "support/formula_text_reader.h"

namespace {

struct Outcome {
  Extended value = 0;
  Word fault = 0;
};

bool Same(const Outcome& a, const Outcome& b) {
  return a.fault == b.fault && (a.fault != 0 || std::memcmp(&a.value, &b.value, 10) == 0);
}

template <typename Model>
Outcome Caught(Model model) {
  Outcome o;
  try {
    o.value = model();
  } catch (const RunTimeFault& f) {
    o.fault = f.code();
  }
  return o;
}

// The plain sum: every evaluation is followed by the fault test of f.
template <typename F>
Extended PointByPoint(const std::vector<FitPoint>& points, F f, bool xErrors) {
  Extended sum = 0;
  for (const FitPoint& pt : points) {
    if (xErrors) {
      const Extended x = pt.X, h = 0.5L * Extended{pt.XError};
      const Extended f1 = f(x - h), f2 = f(x + h);
      const Extended r = 0.5L * (f1 + f2) - Extended{pt.Y}, ey = pt.YError, d = f2 - f1;
      sum += r * r / (ey * ey + d * d);
    } else {
      const Extended r = (f(pt.X) - Extended{pt.Y}) / Extended{pt.YError};
      sum += r * r;
    }
  }
  return CheckedValue(sum);
}

Outcome Fast(const std::vector<FitPoint>& points, Evaluator model, bool xErrors,
             const ParamVector& p) {
  return Caught([&] { return ChiSquareOver(points, model, xErrors, p); });
}

Outcome Plain(const std::vector<FitPoint>& points, Evaluator model, bool xErrors,
              const ParamVector& p) {
  return Caught([&] {
    return PointByPoint(
        points, [&](Extended x) { return model(x, p); }, xErrors);
  });
}

// Seven or eight points (the sum takes them two at a time) over both signs of x, with
// x = 0 and a point of zero y error among them.
std::vector<FitPoint> MakePoints(std::mt19937& rng, bool withZeroError) {
  static const Single kX[] = {-2, -1, -0.5f, 0, 0.25f, 0.5f, 1, 1.5f, 2, 3, 7};
  std::vector<FitPoint> points;
  const int count = 7 + static_cast<int>(rng() % 2);
  for (int i = 0; i < count; ++i) {
    points.push_back({kX[rng() % std::size(kX)], static_cast<Single>(rng() % 7) - 3,
                      static_cast<Single>(rng() % 3) * 0.25f,
                      0.5f + static_cast<Single>(rng() % 3)});
  }
  if (withZeroError) points[rng() % points.size()].YError = 0;
  return points;
}

ParamVector MakeParams(std::mt19937& rng) {
  static const Extended kValues[] = {0, 1, -1, 2, -2, 0.5L, 3, 1.1L, 1e300L, 5000, -0.0L, 0.2L};
  ParamVector p{};
  for (int slot = 1; slot <= kParamSlots; ++slot) p[slot] = kValues[rng() % std::size(kValues)];
  return p;
}

const Evaluator kBuiltIns[] = {
    PolynomialFunction, LogPolyFunction, AnyPowerFunction, ExponentsFunction,
    AnyExpFunction,     PolyExpFunction, GaussFunction,    MyFunction,
    GaussExpFunction,   LorentzFunction, KorelFunction,    PoissonFunction,
    GammaDistFunction,  Gauss1Function,  Gauss2Function,   Gauss12Function,
};

TEST(ChiSquareOver, EveryBuiltInAgreesWithThePlainSumOnFaultingAndCleanInputs) {
  std::mt19937 rng(2026);
  int faulting = 0, clean = 0;
  for (std::size_t f = 0; f < std::size(kBuiltIns); ++f) {
    for (int trial = 0; trial < 300; ++trial) {
      const std::vector<FitPoint> points = MakePoints(rng, trial % 10 == 0);
      const ParamVector p = MakeParams(rng);
      for (bool xErrors : {false, true}) {
        const Outcome plain = Plain(points, kBuiltIns[f], xErrors, p);
        const Outcome fast = Fast(points, kBuiltIns[f], xErrors, p);
        (plain.fault ? faulting : clean)++;
        ASSERT_TRUE(Same(plain, fast))
            << "function " << f << " trial " << trial << " x errors " << xErrors << ": plain "
            << static_cast<double>(plain.value) << " fault " << plain.fault << ", fast "
            << static_cast<double>(fast.value) << " fault " << fast.fault;
      }
    }
  }
  // Both kinds of input must have been met often, or the comparison proves little.
  EXPECT_GT(faulting, 1000);
  EXPECT_GT(clean, 1000);
}

// Each fault code, met at a later point of the sum than the first: the first faulting
// point decides, as in the plain sum.
TEST(ChiSquareOver, MeetsTheFirstFaultOfTheSumWithItsCode) {
  struct Case {
    Evaluator model;
    ParamVector p;
    std::vector<FitPoint> points;
    Word fault;
  };
  const std::vector<Case> cases = {
      // 1 / (0 + 1 * x^2 * 0) at x = 0 after x = 1: 200.
      {MyFunction, {0, 1, 0, 1}, {{1, 1, 0, 1}, {0, 1, 0, 1}}, fault::kDivisionByZero},
      // exp(-(-20000) * x) overflows at x = 1 after x = 0: 205.
      {ExponentsFunction, {0, -20000, 1, 0, 0}, {{0, 1, 0, 1}, {1, 1, 0, 1}}, fault::kOverflow},
      // ln(1 * (x - 0.5)) at x = 0 after x = 1: 207.
      {LogPolyFunction,
       {0, 1, 0, 0, 0, 0, 0, 0.5L, 1},
       {{1, 1, 0, 1}, {0, 1, 0, 1}},
       fault::kInvalidOperation},
      // A zero width: the peak refuses its parameters at the first point.
      {GaussFunction, {0, 1, 0, 1}, {{1, 1, 0, 1}}, kPeakParameterFault},
      // A zero y error in the second point: the infinite sum is an overflow.
      {GaussFunction, {0, 1, 1, 1}, {{1, 1, 0, 1}, {2, 1, 0, 0}}, fault::kOverflow},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(Fast(c.points, c.model, false, c.p).fault, c.fault) << "case " << i;
    EXPECT_TRUE(Same(Fast(c.points, c.model, false, c.p), Plain(c.points, c.model, false, c.p)))
        << "case " << i;
  }
}

ParamVector ParamsOf(const ExpressionVariables& v) { return {0, v.A, v.B, v.C, v.D}; }

bool SameVariables(const ExpressionVariables& a, const ExpressionVariables& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(ChiSquareOver, TypedFormulasAgreeWithTheReaderAndThePlainSum) {
  FormulaMaker maker(1222);
  std::mt19937 rng(11);
  int faulting = 0, clean = 0;
  for (int i = 0; i < 4000; ++i) {
    const std::string text = maker.Make();
    const std::vector<FitPoint> points = MakePoints(rng, i % 10 == 0);
    ExpressionVariables start{maker.Value(), maker.Value(), maker.Value(),
                              maker.Value(), maker.Value(), maker.Value()};
    const ParamVector p = ParamsOf(start);
    State().CurrentTitle = text;
    for (bool xErrors : {false, true}) {
      ExpressionVariables reading = start;
      const Outcome read = Caught([&] {
        return PointByPoint(
            points,
            [&](Extended x) {
              reading.X = x;
              const FormulaReading r = ReadFormulaText(State().CurrentTitle, reading);
              if (r.fault) RaiseFault(r.fault);
              return r.value;
            },
            xErrors);
      });
      ExpressionVars() = start;
      const Outcome plain = Plain(points, HandEnteredFunction, xErrors, p);
      const ExpressionVariables afterPlain = ExpressionVars();
      ExpressionVars() = start;
      const Outcome fast = Fast(points, HandEnteredFunction, xErrors, p);
      (plain.fault ? faulting : clean)++;
      ASSERT_TRUE(Same(plain, fast) && Same(read, fast))
          << "[" << text << "] x errors " << xErrors << ": read " << static_cast<double>(read.value)
          << " fault " << read.fault << ", plain " << static_cast<double>(plain.value) << " fault "
          << plain.fault << ", fast " << static_cast<double>(fast.value) << " fault " << fast.fault;
      ASSERT_TRUE(SameVariables(afterPlain, ExpressionVars())) << "[" << text << "]";
    }
  }
  EXPECT_GT(faulting, 500);
  EXPECT_GT(clean, 500);
}

}  // namespace
