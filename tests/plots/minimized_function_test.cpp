#include "plots/minimized_function.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "graphics/graph_mode.h"
#include "graphics/graphics_fixture.h"
#include "graphics/world_window.h"
#include "state/param_table.h"
#include "state/program_state.h"

namespace {

constexpr long double kEdgeTolerance = 1e-15L;

struct EdgeCase {
  const char* what;
  bool converged, errorsComputed;
  Extended value, step, leftError, rightError, maxError, lower, upper;
  Extended left, right;  // expected, worked out by hand from the rules of the edges
};

const EdgeCase kEdgeCases[] = {
    {"3 maximal errors", true, true, 2, -0.5, 0.2, 0.2, 0.1, -1e6, 1e6, 1.7, 2.3},
    {"5 left and right errors", true, false, 2, -0.5, 0.1, 0.2, 0.3, -1e6, 1e6, 1.5, 3.0},
    {"relative step", false, true, 4, -0.5, 0.1, 0.1, 0.1, -1e6, 1e6, 3, 5},
    {"relative step at 0", false, false, 0, -0.5, 0, 0, 0, -1e6, 1e6, -0.25, 0.25},
    {"absolute step", false, false, 4, 0.5, 0, 0, 0, -1e6, 1e6, 3.75, 4.25},
    {"lower bound closer", true, true, 2, -0.5, 0, 0, 0.1, 1.8, 1e6, 1.8, 2.3},
    {"upper bound closer", false, false, 4, -0.5, 0, 0, 0, -1e6, 4.5, 3, 4.5},
};

TEST(InitialEdges, FollowTheFitAndTheBounds) {
  for (const EdgeCase& c : kEdgeCases) {
    ParamTable table;
    ResetParamTable(table);
    table.Value[2] = c.value;
    table.StartStep[2] = c.step;
    table.LeftError[2] = c.leftError;
    table.RightError[2] = c.rightError;
    table.MaxError[2] = c.maxError;
    table.LowerBound[2] = c.lower;
    table.UpperBound[2] = c.upper;
    FitResult fit;
    fit.Converged = c.converged;
    fit.ErrorsComputed = c.errorsComputed;
    const PlotEdges edges = InitialPlotEdges(table, fit, 4);
    EXPECT_NEAR(edges.Left[2], c.left, kEdgeTolerance) << c.what;
    EXPECT_NEAR(edges.Right[2], c.right, kEdgeTolerance) << c.what;
    // Slot 1 keeps the table's defaults (value 0, step -0.5, errors 0): half a step on
    // each side before a fit, no width after one.
    EXPECT_NEAR(edges.Right[1], c.converged ? 0 : 0.25L, kEdgeTolerance) << c.what;
    EXPECT_EQ(edges.Left[4], 0) << "the chi-square slot has no edges";
  }
}

// chi-square of a parabola in slot 2 around 3, checking that slot 1 is held at 7.
int heldViolations = 0;
Extended Parabola(const ParamVector& p) {
  if (p[1] != 7) ++heldViolations;
  return (p[2] - 3) * (p[2] - 3) + 5;
}

TEST(SampleChiSquare, SpacesXEvenlyHoldsTheOtherSlotsAndCountsDown) {
  ParamVector values{};
  values[1] = 7;
  values[2] = 3;
  std::vector<PlotPoint> curve(6);
  std::vector<int> countdown;
  heldViolations = 0;
  SampleChiSquare(curve, 5, 2, 1, 5, values, Parabola,
                  [&](int left) { countdown.push_back(left); });
  const float xs[] = {1, 2, 3, 4, 5};
  const float ys[] = {9, 6, 5, 6, 9};  // (x - 3)^2 + 5
  for (int j = 1; j <= 5; ++j) {
    EXPECT_FLOAT_EQ(curve[static_cast<std::size_t>(j)].x, xs[j - 1]);
    EXPECT_FLOAT_EQ(curve[static_cast<std::size_t>(j)].y, ys[j - 1]);
  }
  EXPECT_EQ(heldViolations, 0);
  EXPECT_EQ(countdown, (std::vector<int>{4, 3, 2, 1, 0}));
}

TEST(MarkOrdinate, IsChiSquareOrItsLogarithm) {
  EXPECT_FLOAT_EQ(*MarkOrdinate(5, true), 5.0f);
  EXPECT_FLOAT_EQ(*MarkOrdinate(std::exp(2.0L), false), 2.0f);
  EXPECT_FLOAT_EQ(*MarkOrdinate(0, true), 0.0f);
  EXPECT_FALSE(MarkOrdinate(0, false).has_value()) << "ln 0 has no place on the plot";
}

// The plot itself, with a chi-square that is 0 at x = 3 (so the logarithmic scale drops
// that point) and grows on both sides.
Extended ZeroAtThree(const ParamVector& p) { return (p[1] - 3) * (p[1] - 3); }

class MinimizedPlot : public GraphicsTest {
 protected:
  MinimizedPlot() {
    saved_ = ChiSquareHook;
    ChiSquareHook = ZeroAtThree;
    ResetParamTable(Params());
    Params().Name[1] = "m";
    Params().Value[1] = 2;
    State().CurrentRowCount = 2;
    edges_.Left[1] = 1;
    edges_.Right[1] = 5;
  }
  ~MinimizedPlot() override { ChiSquareHook = saved_; }
  ChiSquareFunction saved_;
  PlotEdges edges_;
};

TEST_F(MinimizedPlot, LinearCurveHasItsLowestPixelAtTheMinimumAndTheMarkAtTheValue) {
  State().PlotPointCount = 5;
  platform.keyboard.Type("x<Esc>");
  DrawMinimizedFunction(edges_);
  const ProgramState& s = State();
  EXPECT_FALSE(canvas.Active());
  EXPECT_EQ(s.PlotPointCount, 5);
  // World 1 holds the curve: x 1..5, chi-square 0..4.
  const WorldRect w = WorldWindows().worlds[1];
  EXPECT_EQ(w.X1, 1);
  EXPECT_EQ(w.X2, 5);
  EXPECT_EQ(w.Y1, 0);
  EXPECT_EQ(w.Y2, 4);
  // The curve's point (3, 0) lies on the bottom of the plot area, drawn over the frame.
  EXPECT_EQ(Pixel(WindowX(3), WindowY(0)), s.GraphColor3);
  // The mark of the value 2 (chi-square 1): 4 pixels below the point to 16 above it.
  const int mx = WindowX(2), my = WindowY(1);
  EXPECT_EQ(Pixel(mx, my + 4), s.GraphColor7);
  EXPECT_EQ(Pixel(mx, my - 16), s.GraphColor7);
  EXPECT_NE(Pixel(mx, my - 18), s.GraphColor7);
}

TEST_F(MinimizedPlot, StarPrintsThePageAndTheKeyHelpComesBack) {
  State().PlotPointCount = 5;
  platform.keyboard.Type("*<Esc>");
  DrawMinimizedFunction(edges_);
  // The dump begins with its start sequence (bell, CR, bell, LF) and sends image lines.
  ASSERT_GT(platform.printer.printed.size(), 100u);
  EXPECT_EQ(platform.printer.printed.substr(0, 4), "\x07\x0D\x07\x0A");
  // The status band is drawn again after the dump, in GraphColor4.
  EXPECT_EQ(Pixel(canvas.GetMaxX() - 2, canvas.GetMaxY() - 2), State().GraphColor4);
}

TEST_F(MinimizedPlot, LogarithmicScaleDropsTheZeroAndKeepsTheCount) {
  ProgramState& s = State();
  s.PlotPointCount = 5;
  s.PlotLinearScale = false;
  platform.keyboard.Type("<Esc>");
  DrawMinimizedFunction(edges_);
  EXPECT_EQ(s.PlotPointCount, 4) << "chi-square 0 at x = 3 has no logarithm";
  // ln 4 at the ends, ln 1 = 0 at x = 2 and 4.
  const WorldRect w = WorldWindows().worlds[1];
  EXPECT_FLOAT_EQ(w.Y1, 0.0f);
  EXPECT_FLOAT_EQ(w.Y2, std::log(4.0f));
  const int mx = WindowX(2), my = WindowY(0);
  EXPECT_EQ(Pixel(mx, my - 16), s.GraphColor7) << "the mark sits on the ln curve";
}

TEST_F(MinimizedPlot, AFlatChiSquareStillGetsAWorld) {
  ChiSquareHook = [](const ParamVector&) -> Extended { return 2; };
  State().PlotPointCount = 3;
  platform.keyboard.Type("<Esc>");
  DrawMinimizedFunction(edges_);
  const WorldRect w = WorldWindows().worlds[1];
  EXPECT_LT(w.Y1, 2.0f);
  EXPECT_GT(w.Y2, 2.0f);
}

}  // namespace
