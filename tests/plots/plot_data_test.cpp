/*
 * Checks the way from raw data points to what a plot draws: points are selected by the draw
 * window, then they and the window edges are passed through the X' and Y' scales, and a curve is
 * computed and scaled in the same manner. The tests put their input into the global data set and
 * program state, call one or more of these steps and read the shared plot buffers. Selecting has
 * to come before scaling the points, and computing the curve before scaling it.
 */
#include "plots/plot_data.h"

#include <gtest/gtest.h>

#include <cmath>

#include "state/data_set.h"
#include "state/program_state.h"
#include "support/test_platform.h"

namespace {

constexpr Extended kTolerance = 1e-6L;  // results pass through 32-bit floats

Extended Line(Extended x, const ParamVector& p) { return p[1] + p[2] * x; }

// Takes the errors as half-widths and stores the absolute ends of the bars, both lows before both
// highs: Point(3, 1.5, 1, 0.25) gets x ends 2 and 4 and y ends 1.25 and 1.75.
RawPoint Point(Single x, Single y, Single ex, Single ey) {
  return {x, y, x - ex, y - ey, x + ex, y + ey};
}

class PlotDataTest : public ::testing::Test {
 protected:
  // The platform member is already constructed when this body runs, so the settings made here are
  // the ones the tests start from.
  PlotDataTest() {
    Data() = DataSet{};
    ProgramState& s = State();
    // The eight edges of the two rectangles all differ, so a result taken from the wrong edge or
    // the wrong rectangle shows up.
    s.DrawWindow = {1, -10, 4, 10};  // XLow, YLow, XHigh, YHigh
    s.FitRange = {2, -5, 3, 5};
    s.CurrentEvaluator = Line;
  }
  // The count is raised before the copy, so the points fill the slots from 1 and slot 0 stays
  // unused.
  void Add(const RawPoint& p) { Data().Points[static_cast<std::size_t>(++Data().Count)] = p; }

  TestPlatform platform;
};

TEST_F(PlotDataTest, DefaultsAreTheIdentityScalesAndSixtyCurvePoints) {
  EXPECT_EQ(State().XScaleText, "X");
  EXPECT_EQ(State().YScaleText, "Y");
  EXPECT_EQ(State().CurvePoints, 60);
  EXPECT_TRUE(State().SubFunctionLetters.empty());
  EXPECT_TRUE(State().MoreFunctionLetters.empty());
  for (int k = 1; k <= kMoreFunctions; ++k) EXPECT_TRUE(State().MoreFunctionFiles[k].empty());
}

TEST_F(PlotDataTest, PointsAreSelectedByTheirXOnlyWithBothEdgesIncluded) {
  Add(Point(0.5f, 0, 0.6f, 0));  // left of the window although its bar reaches in
  Add(Point(1, 50, 0, 0));       // on the left edge, y far above the window
  Add(Point(2.5f, 1, 0.1f, 0.2f));
  Add(Point(4, 2, 0, 0));      // exactly on the right edge
  // Its bar reaches back to 3.01, well inside the window, which does not bring it in either.
  Add(Point(4.01f, 3, 1, 0));  // just beyond it
  SelectDisplayPoints();
  const PlotBuffers& b = PlotScratch();
  ASSERT_EQ(b.DisplayCount, 3);
  EXPECT_EQ(b.DisplayPoints[1].Y, 50);
  // Display point 2 is data point 3: the chosen points are packed from slot 1 in their old order,
  // whatever was skipped between them.
  EXPECT_EQ(b.DisplayPoints[2].YHigh, Data().Points[3].YHigh);
  EXPECT_EQ(b.DisplayPoints[3].X, 4);
}

TEST_F(PlotDataTest, NoPointInsideTheWindowLeavesNoDisplayPoint) {
  Add(Point(7, 1, 0, 0));
  // A stale count from an earlier plot, which the selection must bring back to 0 even when it
  // finds nothing.
  PlotScratch().DisplayCount = 9;
  SelectDisplayPoints();
  EXPECT_EQ(PlotScratch().DisplayCount, 0);
}

TEST_F(PlotDataTest, IdentityScalesKeepEveryValueAndTheWindows) {
  Add(Point(2.5f, 1.5f, 0.25f, 0.5f));
  SelectDisplayPoints();
  // A copy, not a reference: scaling overwrites the display points in place, and a reference would
  // compare the new values with themselves.
  const RawPoint before = PlotScratch().DisplayPoints[1];
  ScaleDisplayData();
  const ProgramState& s = State();
  const PlotBuffers& b = PlotScratch();
  const RawPoint& p = b.DisplayPoints[1];
  EXPECT_EQ(p.X, before.X);
  EXPECT_EQ(p.XLow, before.XLow);
  EXPECT_EQ(p.YHigh, before.YHigh);
  EXPECT_EQ(b.ScaledDrawWindow.XLow, s.DrawWindow.XLow);
  EXPECT_EQ(b.ScaledDrawWindow.YHigh, s.DrawWindow.YHigh);
  EXPECT_EQ(b.ScaledFitRange.XHigh, s.FitRange.XHigh);
  EXPECT_EQ(b.ScaledFitRange.YLow, s.FitRange.YLow);
  EXPECT_NE(ScreenRow(25).find(" Scaling data ..."), std::string::npos);
}

TEST_F(PlotDataTest, LogarithmicScalesMapEachEndOfAnErrorBar) {
  ProgramState& s = State();
  s.XScaleText = "LN(X)";
  s.YScaleText = "Y*2";
  Add(Point(3, 1.5f, 1, 0.25f));
  SelectDisplayPoints();
  ScaleDisplayData();
  const PlotBuffers& b = PlotScratch();
  const RawPoint& p = b.DisplayPoints[1];
  // The bar of x = 3 with error 1 runs from ln 2 to ln 4.
  EXPECT_NEAR(p.X, std::log(3.0L), kTolerance);
  EXPECT_NEAR(p.XLow, std::log(2.0L), kTolerance);
  EXPECT_NEAR(p.XHigh, std::log(4.0L), kTolerance);
  // The y bar runs from 1.25 to 1.75 and is doubled at each end.
  EXPECT_NEAR(p.YLow, 2.5L, kTolerance);
  EXPECT_NEAR(p.YHigh, 3.5L, kTolerance);
  EXPECT_NEAR(b.ScaledDrawWindow.XHigh, std::log(4.0L), kTolerance);
  EXPECT_NEAR(b.ScaledDrawWindow.YLow, -20, kTolerance);
  EXPECT_NEAR(b.ScaledFitRange.XLow, std::log(2.0L), kTolerance);
  EXPECT_NEAR(b.ScaledFitRange.YHigh, 10, kTolerance);
}

TEST_F(PlotDataTest, WindowEdgesTakeAllXScalesBeforeTheYScales) {
  ProgramState& s = State();
  s.YScaleText = "Y+X";  // sees X as left by the last X' value
  ScaleDisplayData();
  const PlotBuffers& b = PlotScratch();
  // The X' values run DrawWindow.XLow, .XHigh, FitRange.XLow, .XHigh; then every Y'
  // value has X = FitRange.XHigh = 3.
  EXPECT_NEAR(b.ScaledDrawWindow.YLow, -10 + 3, kTolerance);
  EXPECT_NEAR(b.ScaledDrawWindow.YHigh, 10 + 3, kTolerance);
  EXPECT_NEAR(b.ScaledFitRange.YLow, -5 + 3, kTolerance);
  EXPECT_NEAR(b.ScaledFitRange.YHigh, 5 + 3, kTolerance);
}

TEST_F(PlotDataTest, CurveRunsOverTheWindowAndIsHeldWithinItsYEdges) {
  ProgramState& s = State();
  s.CurvePoints = 4;  // x = 1, 2, 3, 4
  ParamVector p{};
  p[1] = -16;
  p[2] = 6;  // y = -10 at x = 1, then -4, 2 and 8
  ComputeCurve(p);
  const PlotBuffers& b = PlotScratch();
  EXPECT_EQ(b.CurveBuffer[1].x, 1);
  EXPECT_EQ(b.CurveBuffer[4].x, 4);
  const Single expected[] = {-10, -4, 2, 8};
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(b.CurveBuffer[i].y, expected[i - 1]) << i;

  p[1] = -20;  // -12.4 at x = 1 lies below the window, 10.4 at x = 4 above it
  p[2] = 7.6L;
  ComputeCurve(p);
  // A value outside the window is moved to the nearest edge and its point kept, so the curve has
  // the same number of points as before.
  EXPECT_EQ(b.CurveBuffer[1].y, -10);
  EXPECT_EQ(b.CurveBuffer[4].y, 10);
}

TEST_F(PlotDataTest, ScaledCurveIsTheCurveThroughTheScales) {
  ProgramState& s = State();
  s.CurvePoints = 3;
  s.XScaleText = "SQR(X)";
  s.YScaleText = "Y-1";
  ParamVector p{};
  p[1] = 1;
  p[2] = 2;  // y = 3, 6, 9 at x = 1, 2.5, 4
  ComputeCurve(p);
  ScaleCurve();
  const PlotBuffers& b = PlotScratch();
  // Point 2 is (2.5, 6) before scaling: 2.5 squared is 6.25, and 6 - 1 is 5.
  EXPECT_NEAR(b.ScaledCurve[2].x, 6.25L, kTolerance);
  EXPECT_NEAR(b.ScaledCurve[2].y, 5, kTolerance);
  EXPECT_NEAR(b.ScaledCurve[3].x, 16, kTolerance);
  EXPECT_NEAR(b.ScaledCurve[3].y, 8, kTolerance);
}

TEST_F(PlotDataTest, CurveLengthIsZeroBelowTwoPointsAndAtMostTheBuffer) {
  const struct {
    Integer asked;
    int drawn;
  } cases[] = {{-5, 0}, {0, 0}, {1, 0}, {2, 2}, {60, 60}, {300, 300}, {301, 300}, {30000, 300}};
  for (const auto& c : cases) {
    State().CurvePoints = c.asked;
    EXPECT_EQ(CurveLength(), c.drawn) << c.asked;
  }
}

TEST_F(PlotDataTest, NoCurveIsComputedForASinglePoint) {
  State().CurvePoints = 1;
  // A marker that must survive: it shows that the call returns before it writes to the buffer.
  PlotScratch().CurveBuffer[1] = {7, 7};
  ComputeCurve(ParamVector{});  // a one-point step would divide by zero
  EXPECT_EQ(PlotScratch().CurveBuffer[1].x, 7);
}

}  // namespace
