#include "fit/objective.h"

#include <gtest/gtest.h>

#include <vector>

#include "fit/packed_problem.h"
#include "platform/fault.h"
#include "state/program_state.h"

namespace {

constexpr Extended kTolerance = 1e-15L;

// y = A + B * x.
Extended Line(Extended x, const ParamVector& p) { return p[1] + p[2] * x; }

// Shared by the whole file, so a test that reads it has to clear it first.
std::vector<Extended> gCalls;
Extended LoggedLine(Extended x, const ParamVector& p) {
  gCalls.push_back(x);
  return Line(x, p);
}

// With an 80-bit long double 1e3000 is still finite, but its square is not, so it is the sum that
// overflows and not the model value.
Extended Huge(Extended, const ParamVector&) { return 1e3000L; }

const ParamVector kLine{0, 1, 2};  // A = 1, B = 2

TEST(ChiSquareOver, SumsSquaredResidualsInUnitsOfTheYError) {
  // Residuals by hand: f(0)=1 vs 2 -> -1/0.5 = -2; f(1)=3 vs 3 -> 0; f(2)=5 vs 4 -> 1/2.
  const std::vector<FitPoint> points{{0, 2, 0, 0.5f}, {1, 3, 0, 1}, {2, 4, 0, 2}};
  EXPECT_NEAR(ChiSquareOver(points, Line, false, kLine), 4 + 0 + 0.25, kTolerance);
}

// With ex = 0 both interval ends fall on x: the mean is f(x) and the spread is 0. The two forms
// must therefore agree to the last bit, hence no tolerance.
TEST(ChiSquareOver, WithZeroXErrorsTheXErrorFormEqualsThePlainOne) {
  const std::vector<FitPoint> points{{0, 2, 0, 0.5f}, {1, 3.5f, 0, 1}, {2, 4, 0, 2}};
  EXPECT_EQ(ChiSquareOver(points, Line, true, kLine), ChiSquareOver(points, Line, false, kLine));
}

TEST(ChiSquareOver, XErrorsAverageTheIntervalEndsAndAddTheirSpreadToTheVariance) {
  // x = 1, ex = 0.5: f(0.75) = 2.5, f(1.25) = 3.5; mean 3 vs y = 5 -> (-2)^2 / (1 + 1) = 2.
  const std::vector<FitPoint> points{{1, 5, 0.5f, 1}};
  // The ends lie half of ex to each side, 1 - 0.25 and 1 + 0.25; the added variance is the squared
  // spread (3.5 - 2.5)^2 = 1.
  EXPECT_NEAR(ChiSquareOver(points, Line, true, kLine), 2, kTolerance);
}

TEST(ChiSquareOver, XErrorFormEvaluatesTheLowerEndFirst) {
  gCalls.clear();
  const std::vector<FitPoint> points{{1, 5, 0.5f, 1}};
  ChiSquareOver(points, LoggedLine, true, kLine);
  EXPECT_EQ(gCalls, (std::vector<Extended>{0.75L, 1.25L}));
}

TEST(ChiSquareOver, NoPointsGiveZeroAndANonFiniteSumIsAnOverflowFault) {
  EXPECT_EQ(ChiSquareOver({}, Line, false, kLine), 0);
  const std::vector<FitPoint> points{{1, 5, 0, 1}};
  try {
    ChiSquareOver(points, Huge, false, kLine);
    FAIL() << "no fault";
  } catch (const RunTimeFault& f) {
    EXPECT_EQ(f.code(), fault::kOverflow);
  }
}

// Data() and State() outlive the test, so what it changes is saved and put back. The checks are
// EXPECT_ ones: a failed ASSERT_ would return before the restoring lines.
TEST(ChiSquare, UsesTheFitPointsTheCurrentFunctionAndTheXErrorOptionThroughTheHook) {
  DataSet& data = Data();
  const DataSet savedData = data;
  ProgramState& state = State();
  const Evaluator savedEvaluator = state.CurrentEvaluator;
  const bool savedXErrors = state.Options.XErrorsUsing;
  // Fit points are stored from index 1, so a FitCount of 1 means this element.
  data.FitPoints[1] = {1, 5, 0.5f, 1};
  data.FitCount = 1;
  state.CurrentEvaluator = Line;
  state.Options.XErrorsUsing = false;
  EXPECT_NEAR(ChiSquareHook(kLine), 4, kTolerance);  // (3 - 5)^2
  state.Options.XErrorsUsing = true;
  EXPECT_NEAR(ChiSquareHook(kLine), 2, kTolerance);
  data = savedData;
  state.CurrentEvaluator = savedEvaluator;
  state.Options.XErrorsUsing = savedXErrors;
}

TEST(PackedObjective, FixedSlotsTakeTheBaseValuesAndTheResultGoesToElementM) {
  std::array<bool, kParamSlots + 1> free{};
  free.fill(true);
  // Slots 1 and 3 are free and slot 4 holds chi-square, so m = 3: packed 7 and 9 go to slots 1 and
  // 3, while slot 2 keeps the base value 2.
  free[2] = false;
  PackMap map;
  BuildPackMap(free, 4, map);
  const ParamVector base{0, 1, 2, 3};
  std::vector<ParamVector> seen;
  const PackedObjective objective = MakePackedObjective(base, map, [&](const ParamVector& p) {
    seen.push_back(p);
    return p[1] * 100 + p[2] * 10 + p[3];
  });
  PackedVector packed;
  packed[1] = 7;
  packed[2] = 9;
  objective(packed);
  EXPECT_EQ(packed[3], 7 * 100 + 2 * 10 + 9);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0][2], 2);
}

struct EffectiveCase {
  Extended value, setting, expected;
};

// A positive setting is taken as it stands. A negative one gives its size times the size of the
// value, as for -4 and -0.5, which give 2; at value 0 that product would be a zero step, so the
// size of the setting is used.
TEST(EffectiveStep, NegativeSettingsAreRelativeToANonZeroValue) {
  const EffectiveCase cases[] = {
      {4, -0.5L, 2},          {0, -0.5L, 0.5L},       {-4, -0.5L, 2},        {4, 0.3L, 0.3L},
      {4, -0.0001L, 0.0004L}, {0, -0.0001L, 0.0001L}, {99, -0.001L, 0.099L}, {-3, 0.25L, 0.25L},
  };
  for (const EffectiveCase& c : cases)
    EXPECT_NEAR(EffectiveStep(c.value, c.setting), c.expected, 1e-18L)
        << c.value << " " << c.setting;
}

TEST(PackProblem, PacksStartBoundsAndEffectiveStepsOfTheFreeSlotsChiSquareLast) {
  ParamTable table;
  ResetParamTable(table);
  table.Free[2] = false;
  table.Value = {0, 4, 8, 0, 99};
  table.LowerBound[3] = -5;
  table.UpperBound[3] = 5;
  table.Accuracy[4] = -0.001L;  // relative to the chi-square the table holds
  PackMap map;
  BuildPackMap(table.Free, 4, map);
  const PackedProblem problem = PackProblem(table, map);
  // Slot 2 with its 8 is fixed and drops out, so slot 3 becomes element 2 and chi-square element
  // 3.
  EXPECT_EQ(problem.Point, (PackedVector{{0, 4, 0, 99}}));
  EXPECT_NEAR(problem.Steps[1], 2, 1e-18L);
  EXPECT_NEAR(problem.Steps[2], 0.5L, 1e-18L);  // value 0: the setting itself
  EXPECT_NEAR(problem.Accuracies[1], 0.0004L, 1e-18L);
  EXPECT_NEAR(problem.Accuracies[3], 0.099L, 1e-18L);
  // Bounds are packed too: those set for slot 3 turn up at element 2.
  EXPECT_EQ(problem.Lower[2], -5);
  EXPECT_EQ(problem.Upper[2], 5);
}

}  // namespace
