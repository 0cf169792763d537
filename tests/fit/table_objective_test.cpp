// Chi-square and residuals over a data table: on points that 32-bit floats hold exactly,
// bit for bit the values, and the faults with their codes, of the sums over fit points,
// for every built-in function and a typed formula; beyond them, the table's own precision.
#include "fit/table_objective.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sstream>
#include <vector>

#include "fit/objective.h"
#include "model/builtin_functions.h"
#include "model/expression.h"
#include "platform/fault.h"
#include "state/program_state.h"

namespace {

// Either values or a fault code: a non-zero code means the values were never assigned and are
// empty.
struct Outcome {
  std::vector<Extended> values;
  Word fault = 0;
};

// Compares bits rather than numbers, so 0 and -0 differ and a NaN equals an identical NaN. Only
// the first 10 bytes count, because an x87 extended number fills those and the rest of its storage
// is padding with no defined content.
bool Same(const Outcome& a, const Outcome& b) {
  if (a.fault != b.fault || a.values.size() != b.values.size()) return false;
  for (std::size_t i = 0; a.fault == 0 && i < a.values.size(); ++i)
    if (std::memcmp(&a.values[i], &b.values[i], 10) != 0) return false;
  return true;
}

// Turns a RunTimeFault into its code, so that faults can be compared like results. Another kind of
// exception passes through and fails the test.
template <typename F>
Outcome Caught(F f) {
  Outcome o;
  try {
    o.values = f();
  } catch (const RunTimeFault& fault) {
    o.fault = fault.code();
  }
  return o;
}

DataTable TableOf(const std::vector<FitPoint>& points) {
  DataTable t;
  // The single x column must exist before the loop appends to it.
  t.X.resize(1);
  for (const FitPoint& p : points) {
    t.X[0].push_back(p.X);
    t.Y.push_back(p.Y);
    t.XError.push_back(p.XError);
    t.YError.push_back(p.YError);
  }
  return t;
}

// The four results for one input: chi-square and residuals over fit points and over the table.
struct Results {
  Outcome pointsChi, tableChi, pointsResiduals, tableResiduals;
};

// Each of the four calculations has its own Caught, so a fault in one still lets the others run.
// Chi-square becomes a vector of one element to share the Outcome type with the residuals.
Results Evaluate(const std::vector<FitPoint>& points, Evaluator model, bool xErrors,
                 const ParamVector& p) {
  const DataTable table = TableOf(points);
  Results r;
  r.pointsChi =
      Caught([&] { return std::vector<Extended>{ChiSquareOver(points, model, xErrors, p)}; });
  r.tableChi =
      Caught([&] { return std::vector<Extended>{TableChiSquare(table, model, xErrors, p)}; });
  // The output vector is local, so residuals written before a fault are dropped and only the code
  // is compared.
  r.pointsResiduals = Caught([&] {
    ResidualVector out;
    ResidualsOver(points, model, xErrors, p, out);
    return out;
  });
  r.tableResiduals = Caught([&] {
    ResidualVector out;
    TableResiduals(table, model, xErrors, p, out);
    return out;
  });
  return r;
}

// Seven or eight points over both signs of x, x = 0 among the choices.
std::vector<FitPoint> MakePoints(std::mt19937& rng) {
  static const Single kX[] = {-2, -1, -0.5f, 0, 0.25f, 0.5f, 1, 1.5f, 2, 3, 7};
  std::vector<FitPoint> points;
  const int count = 7 + static_cast<int>(rng() % 2);
  for (int i = 0; i < count; ++i) {
    // y is a whole number from -3 to 3, the x error 0, 0.25 or 0.5, and the y error 0.5, 1.5 or
    // 2.5, so never 0. All are exact in binary.
    points.push_back({kX[rng() % std::size(kX)], static_cast<Single>(rng() % 7) - 3,
                      static_cast<Single>(rng() % 3) * 0.25f,
                      0.5f + static_cast<Single>(rng() % 3)});
  }
  return points;
}

// Zeros of both signs and very large values are there to drive the functions into faults in part
// of the trials. Slot 0 stays 0, as parameters count from 1.
ParamVector MakeParams(std::mt19937& rng) {
  static const Extended kValues[] = {0, 1, -1, 2, -2, 0.5L, 3, 1.1L, 1e300L, 5000, -0.0L, 0.2L};
  ParamVector p{};
  for (int slot = 1; slot <= kParamSlots; ++slot) p[slot] = kValues[rng() % std::size(kValues)];
  return p;
}

// A failure message names a function by its zero-based position here.
const Evaluator kBuiltIns[] = {
    PolynomialFunction, LogPolyFunction, AnyPowerFunction, ExponentsFunction,
    AnyExpFunction,     PolyExpFunction, GaussFunction,    MyFunction,
    GaussExpFunction,   LorentzFunction, KorelFunction,    PoissonFunction,
    GammaDistFunction,  Gauss1Function,  Gauss2Function,   Gauss12Function,
};

void ExpectSame(const Results& r, const std::string& what) {
  EXPECT_TRUE(Same(r.pointsChi, r.tableChi)) << what << ": chi-square";
  EXPECT_TRUE(Same(r.pointsResiduals, r.tableResiduals)) << what << ": residuals";
}

TEST(TableChiSquare, EveryBuiltInGivesTheFitPointsValuesAndFaults) {
  // The fixed seed repeats the same trials on every run; an added or removed draw changes all the
  // later ones.
  std::mt19937 rng(2027);
  int faulting = 0, clean = 0;
  for (std::size_t f = 0; f < std::size(kBuiltIns); ++f) {
    for (int trial = 0; trial < 200; ++trial) {
      const std::vector<FitPoint> points = MakePoints(rng);
      const ParamVector p = MakeParams(rng);
      for (const bool xErrors : {false, true}) {
        const Results r = Evaluate(points, kBuiltIns[f], xErrors, p);
        (r.pointsChi.fault ? faulting : clean)++;
        ExpectSame(r, "function " + std::to_string(f) + " trial " + std::to_string(trial) +
                          (xErrors ? " x errors" : ""));
        // Ends at the first mismatch, which would otherwise be repeated over up to 6400
        // comparisons (16 functions, 200 trials, 2 settings).
        if (testing::Test::HasFailure()) return;
      }
    }
  }
  EXPECT_GT(faulting, 500);  // both kinds met often, or the comparison proves little
  EXPECT_GT(clean, 500);
}

TEST(TableChiSquare, ATypedFormulaGivesTheFitPointsValuesAndFaults) {
  const std::vector<FitPoint> points{{0, 1, 0.5f, 1}, {1, 2, 0.25f, 0.5f}, {2, 2.5f, 0, 2}};
  const struct {
    const char* formula;
    ParamVector p;
    Word fault;
  } cases[] = {
      {"A*EXP(-B*X)", {0, 2, 0.5L}, 0},
      {"A/(X-B)", {0, 2, 1}, fault::kDivisionByZero},        // the pole at the second point
      {"LOG(X-B)", {0, 0, 0.5L}, fault::kInvalidOperation},  // at the first point
  };
  for (const auto& c : cases) {
    // The formula reaches HandEnteredFunction through the shared program state, not as an
    // argument, so it must be set before Evaluate.
    State().CurrentTitle = c.formula;
    for (const bool xErrors : {false, true}) {
      const Results r = Evaluate(points, HandEnteredFunction, xErrors, c.p);
      ExpectSame(r, c.formula);
      // The listed codes hold for runs without x errors; with them, the two paths are only
      // compared with each other.
      if (!xErrors) {
        EXPECT_EQ(r.tableChi.fault, c.fault) << c.formula;
      }
    }
  }
}

Extended Proportional(Extended x, const ParamVector& p) { return p[1] * x; }

TEST(TableChiSquare, KeepsThePrecisionOfTheNumbersAsWritten) {
  // y = 0.1 x as written: 32-bit floats miss it by about 1e-9, the table by rounding alone.
  std::istringstream in("1 0.1\n2 0.2\n3 0.3\n7 0.7\n");
  DataTableSettings settings;
  settings.XErrorColumn = settings.YErrorColumn = 0;
  settings.YErrors = YErrorSource::kUnit;
  const DataTable table = ReadDataTable(in, settings);
  std::vector<FitPoint> points;
  // The cast rounds y to 32 bits: 0.3 and 0.7 each move by about 1.2e-8, so the squares sum to
  // about 3e-16, well above the 1e-18 bound below.
  for (std::size_t i = 0; i < table.Count(); ++i)
    points.push_back({static_cast<Single>(table.X[0][i]), static_cast<Single>(table.Y[i]), 0, 1});
  const ParamVector p{0, 0.1L};
  EXPECT_LT(TableChiSquare(table, Proportional, false, p), 1e-36L);
  EXPECT_GT(ChiSquareOver(points, Proportional, false, p), 1e-18L);
  ResidualVector residuals;
  TableResiduals(table, Proportional, false, p, residuals);
  ASSERT_EQ(residuals.size(), 4u);
  for (const Extended r : residuals) EXPECT_LT(std::fabs(r), 1e-18L);
}

TEST(TableChiSquare, AnEmptyTableGivesZeroAndNoResiduals) {
  DataTable table;
  table.X.resize(1);
  EXPECT_EQ(TableChiSquare(table, GaussFunction, false, {0, 1, 1, 1}), 0);
  // Starts with two old elements to show that the call empties the vector instead of leaving or
  // extending it.
  ResidualVector residuals{1, 2};
  TableResiduals(table, GaussFunction, true, {0, 1, 1, 1}, residuals);
  EXPECT_TRUE(residuals.empty());
}

}  // namespace
