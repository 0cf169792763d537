// The error analysis on threads against the serial one (ErrorAnalysis with threads 0): the
// same left and right errors, search ends and curvature result bit for bit, and the same
// fault raised, for compiled formulas over data whose chi-square faults near the point, so
// that faults taken in any other than the serial order give another outcome.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "fit/error_analysis.h"
#include "fit/formula_objective.h"
#include "fit_test_support.h"
#include "platform/fault.h"

namespace {

constexpr Extended kChiAccuracy = -0.0001L;

// Everything an analysis gives; after a fault of the searches only that fault counts.
struct Outcome {
  LeftRightErrors sides;
  CurvatureResult matrix;
  Word sidesFault = 0, matrixFault = 0;
};

Outcome Analyse(const MethodContext& context, const PackedVector& best, int threads) {
  Outcome o;
  const ErrorAnalysis analysis(context, best, kChiAccuracy, true, threads);
  try {
    o.sides = analysis.LeftRight();
  } catch (const RunTimeFault& f) {
    o.sidesFault = f.code();
    return o;
  }
  try {
    o.matrix = analysis.Curvature(CurvaturePoints::kEachOnce);
  } catch (const RunTimeFault& f) {
    o.matrixFault = f.code();
  }
  return o;
}

bool SameBits(Extended a, Extended b) { return std::memcmp(&a, &b, 10) == 0; }

void ExpectSame(const Outcome& serial, const Outcome& threaded, int n) {
  ASSERT_EQ(threaded.sidesFault, serial.sidesFault);
  ASSERT_EQ(threaded.matrixFault, serial.matrixFault);
  if (serial.sidesFault != 0) return;  // no result to compare
  for (int p = 1; p <= n; ++p) {
    EXPECT_TRUE(SameBits(threaded.sides.Left[p], serial.sides.Left[p])) << p;
    EXPECT_TRUE(SameBits(threaded.sides.Right[p], serial.sides.Right[p])) << p;
    EXPECT_EQ(threaded.sides.LeftSearch[p], serial.sides.LeftSearch[p]) << p;
    EXPECT_EQ(threaded.sides.RightSearch[p], serial.sides.RightSearch[p]) << p;
    EXPECT_TRUE(SameBits(threaded.matrix.MaxError[p], serial.matrix.MaxError[p])) << p;
    for (int q = 1; q <= n; ++q)
      EXPECT_TRUE(SameBits(threaded.matrix.Inverse[p][q], serial.matrix.Inverse[p][q])) << p << q;
  }
  EXPECT_EQ(threaded.matrix.Singular, serial.matrix.Singular);
  EXPECT_EQ(threaded.matrix.NotMinimum, serial.matrix.NotMinimum);
}

BatchModel ModelOf(const char* text) {
  const BatchFormulaReading reading = ReadBatchFormula(text);
  EXPECT_TRUE(reading.Read) << text;
  return BatchModel(reading.Formula);
}

// The formula at the parameters truth over x = 1..points, with a scatter of about 0.5.
DataTable DataOf(const BatchModel& model, const std::vector<Extended>& truth, int points) {
  DataTable t;
  t.X.resize(1);
  for (int i = 1; i <= points; ++i) {
    const Extended x = i;
    t.X[0].push_back(x);
    t.Y.push_back(model.Value(truth, std::span(&x, 1)) + 0.5L * std::sin(12.9898L * i));
    t.XError.push_back(0);
    t.YError.push_back(1);
  }
  return t;
}

PackedObjective ChiSquareOf(const DataTable& data, const BatchModel& model) {
  const int m = static_cast<int>(model.ParameterCount()) + 1;
  return [&data, &model, m](PackedVector& p) {
    p[m] = FormulaChiSquare(data, model, false, std::span(p.Element.data() + 1, m - 1));
  };
}

TEST(ErrorAnalysisOnThreads, GivesTheSerialResultsAndFaultBitForBit) {
  const struct {
    const char* formula;
    std::vector<Extended> point;
    Word matrixFault;  // what the serial analysis meets first in the curvature matrix
  } cases[] = {
      // Two peaks on a decay: every search ends, the matrix is inverted.
      {"b1*exp(-b2*x) + b3*exp(-(x-b4)**2/b5**2) + b6*exp(-(x-b7)**2/b8**2)",
       {98, 0.0105L, 100, 67, 23, 72, 179, 18.4L},
       0},
      // At b2 = b3 = 0 each steps down into a fault: 0 to a negative power (200) along b2,
      // the root of a negative b3 (207) along b3 after it. Their left searches fault too.
      {"b1 + 0**b2 + b3**0.5 + b4*x + b5*exp(-b6*x)", {1, 0, 0, 0.5L, 20, 0.05L}, 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.formula);
    const BatchModel model = ModelOf(c.formula);
    const int n = static_cast<int>(model.ParameterCount());
    ASSERT_EQ(n, static_cast<int>(c.point.size()));
    const DataTable data = DataOf(model, c.point, 200);
    const MethodContext context = fit_test::Context(n, ChiSquareOf(data, model));
    PackedVector best{};
    for (int p = 1; p <= n; ++p) best[p] = c.point[p - 1];
    context.Objective(best);
    const Outcome serial = Analyse(context, best, 0);
    EXPECT_EQ(serial.matrixFault, c.matrixFault);
    for (const int threads : {2, 5, 64}) ExpectSame(serial, Analyse(context, best, threads), n);
  }
}

// A fault other than arithmetic ends the searches where the serial run meets it: here the
// left search of element 2 (a read error) before that of element 3 (a break), and the
// curvature matrix, whose chi-squares the threads computed too, is not reached.
TEST(ErrorAnalysisOnThreads, RaisesTheSearchesFirstFaultInTheirOrder) {
  const auto bowl = fit_test::Bowl({1, 2, 3}, {0.1L, 0.2L, 0.3L});
  const MethodContext context = fit_test::Context(3, [bowl](PackedVector& p) {
    if (p[2] < 1.9L) RaiseFault(fault::kReadError);
    if (p[3] < 2.9L) RaiseFault(fault::kBreak);
    p[4] = bowl(p);
  });
  PackedVector best{};
  best[1] = 1, best[2] = 2, best[3] = 3;
  context.Objective(best);
  const Outcome serial = Analyse(context, best, 0);
  EXPECT_EQ(serial.sidesFault, fault::kReadError);
  for (const int threads : {2, 7}) ExpectSame(serial, Analyse(context, best, threads), 3);
}

TEST(ErrorAnalysisThreads, AreStartedOnlyWhereTheyPayAndNeverMoreThanAvailable) {
  const double step = kFormulaStepSeconds;
  // Two parameters on 14 points of a line, a few steps each: serial.
  EXPECT_EQ(ErrorAnalysisThreads(2, 14 * 4 * step, 15), 0);
  // Eight parameters on 250 points of two peaks on a decay (18 steps a point).
  const int threads = ErrorAnalysisThreads(8, 250 * 18 * step, 15);
  EXPECT_GE(threads, 2);
  EXPECT_LE(threads, 15);
  EXPECT_EQ(ErrorAnalysisThreads(8, 250 * 18 * step, 1), 0);  // one processor: serial
  EXPECT_LE(ErrorAnalysisThreads(10, 1e9 * step, 4), 4);
}

}  // namespace
