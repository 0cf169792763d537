/*
 * Checks how the fit range's bounds are moved over the data plot, first as arithmetic and then
 * through the whole screen. The arithmetic tests follow one chain: an extent gives the steps, a
 * key picks a signed step, and MoveBound applies it or leaves the bound alone. The screen tests
 * queue their keys before ShowDataRange runs and then read State(). The marker tests set the plot
 * up once more by hand, because the screen has left graphics mode when it returns.
 */
#include "plots/data_range.h"

#include <gtest/gtest.h>

#include "graphics/graph_mode.h"
#include "graphics/graphics_fixture.h"
#include "graphics/world_window.h"
#include "plots/plot_data.h"
#include "state/data_set.h"
#include "ui/keys.h"

namespace {

constexpr long double kStepTolerance = 1e-15L;

// Data x extent 0 to 10: steps 1, 0.1, 0.01 and 0.001.
Rect4 Extent() { return {0, 0, 10, 5}; }

TEST(RangeSteps, AreTenthsToTenThousandthsOfTheXExtent) {
  // The width 12 - 2 = 10 sets the steps; dividing the right edge alone would give 1.2 for the
  // first.
  const RangeSteps s = StepsFor({2, -1, 12, 9});
  EXPECT_NEAR(s.tenth, 1, kStepTolerance);
  EXPECT_NEAR(s.hundredth, 0.1L, kStepTolerance);
  EXPECT_NEAR(s.thousandth, 0.01L, kStepTolerance);
  EXPECT_NEAR(s.tenThousandth, 0.001L, kStepTolerance);
}

TEST(RangeSteps, KeysChooseTheirStep) {
  const RangeSteps s = StepsFor(Extent());
  const struct {
    Byte key;
    Extended step;
  } cases[] = {{KeyLeft, -0.1L}, {KeyRight, 0.1L}, {243, -1},    {244, 1},
               {'4', -0.01L},    {'6', 0.01L},     {4, -0.001L}, {6, 0.001L},
               {'5', 0},         {KeyUp, 0},       {KeyEnter, 0}};
  // A key without a step gives 0, which MoveBound takes as no move. The character '4' and the byte
  // 4 are different keys, their steps ten times apart.
  for (const auto& c : cases) EXPECT_NEAR(StepForKey(c.key, s), c.step, kStepTolerance) << +c.key;
}

struct MoveCase {
  const char* what;
  RangeBound bound;
  Extended low, high, step;
  Extended newLow, newHigh;
};

// The extent limits a bound, the other bound does not: left 5 + 2 = 7 passes the right bound 6 and
// is kept, while left 9 + 1 = 10 would meet the extent's right edge and is refused, staying at 9.
TEST(MoveBound, StaysWithinTheDataExtent) {
  const MoveCase cases[] = {
      {"left inwards", RangeBound::kLeft, 0, 10, 1, 1, 10},
      {"left at the extent's left edge", RangeBound::kLeft, 0, 10, -0.1L, 0, 10},
      {"left reaches the left edge exactly", RangeBound::kLeft, 1, 10, -1, 0, 10},
      {"left may not reach the right edge", RangeBound::kLeft, 9, 10, 1, 9, 10},
      {"left may pass the right bound", RangeBound::kLeft, 5, 6, 2, 7, 6},
      {"right reaches the right edge exactly", RangeBound::kRight, 0, 9, 1, 0, 10},
      {"right beyond the right edge", RangeBound::kRight, 0, 10, 0.1L, 0, 10},
      {"right may not reach the left edge", RangeBound::kRight, 0, 1, -1, 0, 1},
      {"right inwards", RangeBound::kRight, 0, 10, -1, 0, 9},
      {"no step", RangeBound::kRight, 0, 10, 0, 0, 10},
  };
  for (const MoveCase& c : cases) {
    Rect4 range{c.low, 0, c.high, 5};
    MoveBound(range, Extent(), c.bound, c.step);
    EXPECT_EQ(range.XLow, c.newLow) << c.what;
    EXPECT_EQ(range.XHigh, c.newHigh) << c.what;
    EXPECT_EQ(range.YLow, 0) << c.what;
    EXPECT_EQ(range.YHigh, 5) << c.what;
  }
}

// A data set of three points over x 0..10 and y 0..5, with the range display's state.
class DataRangeScreen : public GraphicsTest {
 protected:
  DataRangeScreen() {
    DataSet& d = Data();
    d = DataSet{};
    const RawPoint points[] = {
        {0, 0, 0, -0.5f, 0, 0.5f}, {5, 5, 5, 4.5f, 5, 5.5f}, {10, 2, 10, 1.5f, 10, 2.5f}};
    for (const RawPoint& p : points) d.Points[static_cast<std::size_t>(++d.Count)] = p;
    ProgramState& s = State();
    s.DataLoaded = true;
    // In y the values 0 and 5 are widened by the 0.5 on either side of the points, giving -0.5 to
    // 5.5.
    s.DataExtent = {0, -0.5L, 10, 5.5L};
    s.FitRange = s.DataExtent;
    s.DrawWindow = {2, 1, 8, 3};  // as the DRAW FIT edges may have been left
  }
  // Shows the data range screen, leaves it with Esc and sets up its last plot again by
  // hand, to look at it in graphics mode.
  void ShowAndRedraw() {
    platform.keyboard.Type("<Esc>");
    ShowDataRange();
    EnterGraphics();
    DefineWorld(2, 0, -0.5f, 10, 5.5f);
    SelectWorld(2);
    SelectWindow(1);
  }
  // Pixels of the marker column x, every fourth row of the plot area.
  int MarkerPixels(int x, int color) const {
    const WindowRect& w = WorldWindows().window;
    int n = 0;
    for (int y = w.py1; y < w.py2; y += 4) n += Pixel(x, y) == color;
    return n;
  }
};

TEST_F(DataRangeScreen, ResetsTheDrawWindowAndMovesTheLeftBoundByAHundredth) {
  platform.keyboard.Type("<Right><Right><Esc>");
  ShowDataRange();
  const ProgramState& s = State();
  EXPECT_EQ(s.DrawWindow.XLow, 0);
  EXPECT_EQ(s.DrawWindow.YHigh, 5.5L);
  EXPECT_NEAR(s.FitRange.XLow, 0.2L, kStepTolerance);
  EXPECT_EQ(s.FitRange.XHigh, 10);
  // The point at x = 0 now lies left of the fit range but still counts as displayed.
  EXPECT_EQ(PlotScratch().DisplayCount, 3);
  EXPECT_FALSE(canvas.Active());
}

TEST_F(DataRangeScreen, EndSwitchesToTheRightBound) {
  // Ctrl+Left takes a tenth of the width, 10 - 1 = 9, from the right bound; Home must come before
  // Left, or the right bound would move again.
  platform.keyboard.Type("<End><Ctrl+Left><Home><Left><Esc>");
  ShowDataRange();
  EXPECT_EQ(State().FitRange.XLow, 0) << "Left at the extent's left edge does nothing";
  EXPECT_NEAR(State().FitRange.XHigh, 9, kStepTolerance);
}

TEST_F(DataRangeScreen, MarkerInvertsEveryFourthPixelAndTogglingTwiceRestores) {
  ProgramState& s = State();
  s.FitRange.XLow = 2.5L;
  s.FitRange.XHigh = 7.5L;
  ShowAndRedraw();
  const int x = WindowX(2.5f);
  const int before = MarkerPixels(x, 15);
  ToggleBoundMarker(RangeBound::kLeft);
  const WindowRect& w = WorldWindows().window;
  // Rounds up, as the rows start at py1 and end before py2: a height of 10 has rows 0, 4 and 8,
  // and (10 + 3) / 4 = 3.
  const int rows = (w.py2 - w.py1 + 3) / 4;
  EXPECT_EQ(MarkerPixels(x, 15) - before, rows) << "black pixels become colour 15";
  EXPECT_EQ(Pixel(x, w.py1 + 1), 0) << "only every fourth row";
  ToggleBoundMarker(RangeBound::kLeft);
  EXPECT_EQ(MarkerPixels(x, 15), before);
}

// The fit range still equals the extent, to which the screen resets the draw window, so both
// bounds lie on its edges.
TEST_F(DataRangeScreen, NoMarkerAtTheDrawWindowEdge) {
  ShowAndRedraw();
  const int before = CountSet(0, 0, canvas.GetMaxX() - 1, canvas.GetMaxY() - 1);
  ToggleBoundMarker(RangeBound::kLeft);
  ToggleBoundMarker(RangeBound::kRight);
  EXPECT_EQ(CountSet(0, 0, canvas.GetMaxX() - 1, canvas.GetMaxY() - 1), before);
}

}  // namespace
