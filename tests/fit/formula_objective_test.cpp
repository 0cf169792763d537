// Chi-square and residuals of a compiled batch formula over a data table: the same values
// and faults as the table's sums through the interactive reader's evaluator, for formulas
// both readers read alike, with and without x errors; and a model of two x columns.
#include "fit/formula_objective.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "fit/table_objective.h"
#include "model/expression.h"
#include "platform/fault.h"
#include "state/program_state.h"

namespace {

BatchFormula FormulaOf(const char* text) {
  const BatchFormulaReading reading = ReadBatchFormula(text);
  EXPECT_TRUE(reading.Read) << text;
  return reading.Formula;
}

BatchModel ModelOf(const char* text) { return BatchModel(FormulaOf(text)); }

// The values of a formula's parameters, the letters A to D, from their slots.
std::vector<Extended> LetterValues(const BatchFormula& formula, const ParamVector& p) {
  std::vector<Extended> values;
  for (const std::string& name : formula.Parameters) values.push_back(p[name[0] - 'A' + 1]);
  return values;
}

// Three points with x errors; x2 = 10 x1 + 1.
DataTable Table() {
  DataTable t;
  t.X = {{0, 1, 2}, {1, 11, 21}};
  t.Y = {1, 2, 2.5L};
  t.XError = {0.5L, 0.25L, 0};
  t.YError = {1, 0.5L, 2};
  return t;
}

// The result, or the code of the fault met.
template <typename F>
std::pair<std::vector<Extended>, Word> Caught(F f) {
  try {
    return {f(), 0};
  } catch (const RunTimeFault& fault) {
    return {{}, fault.code()};
  }
}

TEST(FormulaChiSquare, GivesTheInteractiveEvaluatorsValuesAndFaults) {
  const struct {
    const char* formula;
    ParamVector p;
    Word fault;
  } cases[] = {
      {"A*EXP(-B*X)", {0, 2, 0.5L}, 0},
      {"A+B*X+C*SQR(X)", {0, 1, -0.5L, 0.25L}, 0},
      {"A/(X-B)", {0, 2, 1}, fault::kDivisionByZero},  // the pole at the second point
      {"LOG(X-B)", {0, 0, 0.5L}, fault::kInvalidOperation},
  };
  const DataTable table = Table();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.formula);
    State().CurrentTitle = c.formula;
    const BatchFormula formula = FormulaOf(c.formula);
    const BatchModel model(formula);
    const std::vector<Extended> params = LetterValues(formula, c.p);
    for (const bool xErrors : {false, true}) {
      SCOPED_TRACE(xErrors);
      const auto expected = Caught([&] {
        ResidualVector r;
        TableResiduals(table, HandEnteredFunction, xErrors, c.p, r);
        r.push_back(TableChiSquare(table, HandEnteredFunction, xErrors, c.p));
        return r;
      });
      const auto got = Caught([&] {
        ResidualVector r;
        FormulaResiduals(table, model, xErrors, params, r);
        r.push_back(FormulaChiSquare(table, model, xErrors, params));
        return r;
      });
      ASSERT_EQ(got.second, expected.second);
      if (!xErrors) {
        EXPECT_EQ(got.second, c.fault);
      }
      ASSERT_EQ(got.first.size(), expected.first.size());
      for (std::size_t i = 0; i < got.first.size(); ++i)
        EXPECT_NEAR(got.first[i], expected.first[i], 1e-17L * (1 + std::fabs(expected.first[i])))
            << i;
    }
  }
}

TEST(FormulaResiduals, ReadEveryXColumnAndSumToTheChiSquare) {
  const DataTable table = Table();
  const BatchModel model = ModelOf("a*x1 + b*x2");
  const std::vector<Extended> p{2, 0.5L};
  ResidualVector r;
  FormulaResiduals(table, model, false, p, r);
  ASSERT_EQ(r.size(), 3u);
  Extended sum = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    const Extended f = 2 * table.X[0][i] + 0.5L * table.X[1][i];
    EXPECT_NEAR(r[i], (f - table.Y[i]) / table.YError[i], 1e-18L) << i;
    sum += r[i] * r[i];
  }
  EXPECT_NEAR(FormulaChiSquare(table, model, false, p), sum, 1e-17L);
  // With x errors only the first column moves: its slope 2 gives the spread 2 * ex.
  FormulaResiduals(table, model, true, p, r);
  const Extended f = 2 * 0 + 0.5L * 1, spread = 2 * 0.5L;
  EXPECT_NEAR(r[0], (f - 1) / std::sqrt(1 + spread * spread), 1e-18L);
}

TEST(FormulaJacobian, GivesTheResidualsDerivativesFromTheFormula) {
  const DataTable table = Table();
  const BatchModel model = ModelOf("a*exp(-b*x) + c*x2");
  const std::vector<Extended> p{2, 0.5L, 0.25L};
  ResidualJacobian jacobian;
  FormulaJacobian(table, model, p, jacobian);
  ASSERT_EQ(jacobian.Rows, 3);
  ASSERT_EQ(jacobian.Columns, 3);
  for (int i = 0; i < 3; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    const Extended x = table.X[0][k], e = std::exp(-0.5L * x), ey = table.YError[k];
    EXPECT_NEAR(jacobian.At(i, 0), e / ey, 1e-18L) << i;
    EXPECT_NEAR(jacobian.At(i, 1), -2 * x * e / ey, 1e-18L) << i;
    EXPECT_NEAR(jacobian.At(i, 2), table.X[1][k] / ey, 1e-17L) << i;
  }
  // A fault of the values is the values' fault.
  const BatchModel pole = ModelOf("a/(x - b)");
  EXPECT_THROW(FormulaJacobian(table, pole, std::vector<Extended>{1, 1}, jacobian), RunTimeFault);
}

// Passes shared out among threads give what one thread gives, bit for bit, with and
// without x errors, and the fault the points in order meet first: here the logarithms of
// negative numbers up to x = 100, in the first range, before the overflows of exp beyond
// x = 14800, in the last.
TEST(FormulaPasses, OnThreadsGiveWhatOneThreadGives) {
  DataTable table;
  for (int i = 1; i <= 20000; ++i) {
    table.X.resize(1);
    table.X[0].push_back(i);
    table.Y.push_back(std::sin(i * 0.01L));
    table.XError.push_back(0.25L);
    table.YError.push_back(1 + (i % 3) / 4.0L);
  }
  const BatchModel model = ModelOf("a*exp(-b*x/1000) + c*sin(x/d) + log(x-e) + exp(x/f)");
  ASSERT_GE(FormulaPassThreads(table, model, false, 8), 2) << "too few points to share";
  const std::vector<Extended> clean{2, 0.5L, 0.75L, 300, -1, 1e6};
  const std::vector<Extended> faulty{2, 0.5L, 0.75L, 300, 100.5L, 1.3L};
  auto run = [&](const std::vector<Extended>& p, bool xErrors, int threads) {
    return Caught([&] {
      ResidualVector r;
      FormulaResiduals(table, model, xErrors, p, r, threads);
      r.push_back(FormulaChiSquare(table, model, xErrors, p, threads));
      if (xErrors) return r;
      ResidualJacobian jacobian;
      FormulaJacobian(table, model, p, jacobian, threads);
      r.insert(r.end(), jacobian.Values.begin(), jacobian.Values.end());
      return r;
    });
  };
  for (const bool xErrors : {false, true}) {
    const auto one = run(clean, xErrors, 1), shared = run(clean, xErrors, 8);
    ASSERT_EQ(one.second, 0);
    ASSERT_EQ(shared.first.size(), one.first.size());
    for (std::size_t i = 0; i < one.first.size(); ++i)
      ASSERT_EQ(std::memcmp(&shared.first[i], &one.first[i], 10), 0) << i;
    EXPECT_EQ(run(faulty, xErrors, 8).second, fault::kInvalidOperation) << xErrors;
    EXPECT_EQ(run(faulty, xErrors, 1).second, fault::kInvalidOperation) << xErrors;
  }
}

}  // namespace
