/*
 * Draws lines, error bars, curves and titles through the world-to-window transform and compares
 * the complete set of coloured pixels with the expected one, so stray pixels fail a test as surely
 * as lacking ones. Other tests cover the data steps before drawing: taking logarithms, spreading
 * abscissae and finding the world that encloses the points. The selected world and window are
 * shared state, which the fixture sets up before each of its tests. Point arrays are used from
 * index 1, with both ends of a range included.
 */
#include "graphics/primitives.h"

#include <array>
#include <cmath>
#include <set>
#include <utility>

#include "graphics/graph_mode.h"
#include "graphics_fixture.h"
#include "platform/fault.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

// World 2 (0..10 both ways) on window 2 with plot area 10..110: WindowX(x) = 10 + 10x,
// WindowY(y) = 110 - 10y.
class PrimitivesTest : public GraphicsTest {
 protected:
  // World and window are defined before they are selected: the selected window is a copy, which
  // does not follow later changes to its record.
  PrimitivesTest() {
    EnterGraphics();
    DefineWindow(2, 10, 10, 110, 110);
    DefineWorld(2, 0, 0, 10, 10);
    SelectWorld(2);
    SelectWindow(2);
  }
  // The scan goes 40 pixels beyond the plot area to the right and below, and 10 to the left and
  // above, so drawing that escapes the clipping is seen. Colour is ignored apart from black, which
  // counts as not drawn.
  Pixels Drawn() const {
    Pixels set;
    for (int y = 0; y <= 150; ++y) {
      for (int x = 0; x <= 150; ++x) {
        if (Pixel(x, y)) set.insert({x, y});
      }
    }
    return set;
  }
  // Draws the line on a separate canvas with the canvas's own Line, so the tests check the end
  // points after clipping and need not know which pixels a slanted line takes.
  Pixels LinePixels(int x1, int y1, int x2, int y2) {
    GraphicsCanvas probe;
    int driver = bgi::kVGA, mode = 2;
    probe.InitGraph(driver, mode, "");
    probe.SetViewPort(1, 1, probe.GetMaxX(), probe.GetMaxY(), true);
    probe.Line(x1, y1, x2, y2);
    Pixels set;
    for (int y = 0; y <= 150; ++y) {
      for (int x = 0; x <= 150; ++x) {
        if (probe.GetPixel(x, y)) set.insert({x, y});
      }
    }
    return set;
  }
  static Pixels Column(int x, int yFrom, int yTo) {
    Pixels set;
    for (int y = yFrom; y <= yTo; ++y) set.insert({x, y});
    return set;
  }
  static Pixels Row(int y, int xFrom, int xTo) {
    Pixels set;
    for (int x = xFrom; x <= xTo; ++x) set.insert({x, y});
    return set;
  }
  static Pixels Union(Pixels a, const Pixels& b) {
    a.insert(b.begin(), b.end());
    return a;
  }
};

TEST_F(PrimitivesTest, WorldPixelsAndLinesGoThroughTheTransform) {
  PutPixelWorld(2, 3, 4);
  EXPECT_EQ(Pixel(30, 80), 4);
  MoveToWorld(1, 1);
  EXPECT_EQ(canvas.GetX(), 20);
  EXPECT_EQ(canvas.GetY(), 100);
  // DrawLineWorld is not clipped to the world: only the viewport cuts it.
  DrawLineWorld(5, 5, 5, 15);
  // WindowY(15) is 110 - 150 = -40, above the viewport, so the line still reaches row 0, ten rows
  // above the plot area.
  EXPECT_EQ(Pixel(60, 0), canvas.GetColor());
}

TEST_F(PrimitivesTest, SegmentAboveTheWorldDrawsNothing) {
  DrawLineClipped(2, 11, 8, 12);
  EXPECT_TRUE(Drawn().empty());
}

TEST_F(PrimitivesTest, SegmentAcrossTheTopIsDrawnUpToTheEdge) {
  DrawLineClipped(5, 5, 5, 15);
  EXPECT_EQ(Drawn(), Column(60, 10, 60));
}

TEST_F(PrimitivesTest, SegmentInsideTheWorldIsDrawnWhole) {
  DrawLineClipped(1, 1, 9, 9);
  EXPECT_EQ(Drawn(), LinePixels(20, 100, 100, 20));
}

TEST_F(PrimitivesTest, SegmentCrossingTwoEdgesIsCutAtBoth) {
  // y = x/2 + 2.5 from x = -5 to 15: enters at (0, 2.5), leaves at (10, 7.5).
  DrawLineClipped(-5, 0, 15, 10);
  // WindowY(2.5) = 85 and WindowY(7.5) = 35 give the cut ends at columns 10 and 110.
  EXPECT_EQ(Drawn(), LinePixels(10, 85, 110, 35));
}

TEST_F(PrimitivesTest, SegmentPassingOutsideACornerEndsOnTheExtendedEdges) {
  // y = x + 11 never enters the world; its ends move to x = 0, then y = 10 on both
  // sides, leaving the single point (-1, 10) left of the world.
  DrawLineClipped(-2, 9, 1, 12);
  // WindowX(-1) = 0 and WindowY(10) = 10, so the one pixel left lies outside the plot area, whose
  // first column is 10.
  EXPECT_EQ(Drawn(), (Pixels{{0, 10}}));
}

TEST_F(PrimitivesTest, ClipScreenLineRoundsTheCutHalvesToEven) {
  // The cut at x = 10 lies at y = 22.5, which rounds to 22.
  ClipScreenLine(9, 21, 11, 24);
  EXPECT_EQ(Drawn(), LinePixels(10, 22, 11, 24));
  // Drawn reads the whole canvas, so the previous line has to go before the next is checked.
  canvas.ClearDevice();
  ClipScreenLine(0, 50, 30, 65);
  // The line rises by half a row for each column, so at column 10 it is at 50 + 5 = 55.
  EXPECT_EQ(Drawn(), LinePixels(10, 55, 30, 65));
  canvas.ClearDevice();
  ClipScreenLine(60, 0, 60, 200);
  EXPECT_EQ(Drawn(), Column(60, 10, 110));
  canvas.ClearDevice();
  ClipScreenLine(111, 0, 120, 50);
  EXPECT_TRUE(Drawn().empty());
}

TEST_F(PrimitivesTest, PointWithoutErrorsIsAFiveByFivePlus) {
  std::array<RawPoint, 2> points{};
  // The order is the point's x and y, then the low x and y of its bars, then the high x and y.
  // Here all coincide, so both bars have no length.
  points[1] = RawPoint{5, 5, 5, 5, 5, 5};
  DrawErrorBars(points, 1, 1);
  EXPECT_EQ(Drawn(), Union(Row(60, 58, 62), Column(60, 58, 62)));
  EXPECT_EQ(Pixel(60, 60), State().GraphColor2);
  EXPECT_EQ(canvas.GetColor(), State().GraphColor2);
}

TEST_F(PrimitivesTest, BarsShorterThanFivePixelsBecomeArms) {
  std::array<RawPoint, 3> points{};
  points[1] = RawPoint{2, 5, 2, 4.6f, 2, 5};  // rows 60 and 64: 4 apart, an arm
  points[2] = RawPoint{8, 5, 8, 4.5f, 8, 5};  // rows 60 and 65: 5 apart, the bar
  DrawErrorBars(points, 1, 2);
  // The 4-row bar gives way to an arm of two pixels on each side of the point, rows 58 to 62. The
  // 5-row bar is drawn as it is, from row 60 down to 65 only.
  const Pixels expected =
      Union(Union(Row(60, 28, 32), Column(30, 58, 62)), Union(Row(60, 88, 92), Column(90, 60, 65)));
  EXPECT_EQ(Drawn(), expected);
}

TEST_F(PrimitivesTest, ErrorBarsAreCutAtThePlotArea) {
  std::array<RawPoint, 3> points{};
  points[1] = RawPoint{5, 9, 3, 8, 7, 12};    // the bar reaches y = 12, above the top
  points[2] = RawPoint{12, 5, 12, 5, 12, 5};  // outside on the right, short bars
  DrawErrorBars(points, 1, 2);
  // The first point's vertical bar runs from row 30 to row -10 and is cut at 10; its horizontal
  // one fits. The second point lies at column 130, so even its arms, from 128 on, must not appear.
  EXPECT_EQ(Drawn(), Union(Column(60, 10, 30), Row(20, 40, 80)));
}

TEST_F(PrimitivesTest, PolylineFollowsThePointsAndIsClippedToTheWorld) {
  std::array<PlotPoint, 4> curve{};
  curve[1] = {1, 1};
  curve[2] = {5, 1};
  curve[3] = {5, 20};
  DrawPolyline(curve, 1, 3);
  EXPECT_EQ(Drawn(), Union(Row(100, 20, 60), Column(60, 10, 100)));
  EXPECT_EQ(canvas.GetColor(), State().GraphColor3);
  canvas.ClearDevice();
  // A range of one point has no segment, so not even a dot is drawn.
  DrawPolyline(curve, 2, 2);
  EXPECT_TRUE(Drawn().empty());
}

TEST_F(PrimitivesTest, LogOrdinatesKeepsOnlyPositiveValues) {
  std::array<PlotPoint, 5> source{};
  source[1] = {1, 1};
  source[2] = {2, -1};
  source[3] = {3, std::exp(1.0f)};
  source[4] = {4, 0};
  std::array<PlotPoint, 5> target{};
  int first = 1, last = 4;
  // The range is passed by reference and comes back shortened: the kept points 1 and 3 move up to
  // slots 1 and 2, keep their x and get ln 1 = 0 and ln e = 1 as y.
  LogOrdinates(source, target, first, last);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, 2);
  EXPECT_EQ(target[1].x, 1);
  EXPECT_EQ(target[1].y, 0);
  EXPECT_EQ(target[2].x, 3);
  EXPECT_NEAR(target[2].y, 1, 1e-6);
}

TEST(LogOrdinates, WorksInPlace) {
  // The minimised-function plot passes the same curve as source and target.
  std::array<PlotPoint, 4> curve{};
  curve[1] = {1, -2};
  curve[2] = {2, 1};
  curve[3] = {3, std::exp(2.0f)};
  int first = 1, last = 3;
  // With shared arrays, a kept point may only be written to a slot that has already been read:
  // here point 2 goes to slot 1 and point 3 to slot 2.
  LogOrdinates(curve, curve, first, last);
  ASSERT_EQ(last, 2);
  EXPECT_EQ(curve[1].x, 2);
  EXPECT_EQ(curve[1].y, 0);
  EXPECT_EQ(curve[2].x, 3);
  EXPECT_NEAR(curve[2].y, 2, 1e-6);
}

TEST_F(PrimitivesTest, LogOfACurveWithoutPositiveValuesDrawsNothing) {
  std::array<PlotPoint, 3> source{};
  source[1] = {1, 0};
  source[2] = {2, -3};
  std::array<PlotPoint, 3> target{};
  int first = 1, last = 2;
  LogOrdinates(source, target, first, last);
  // A last index below the first is the empty range, which DrawPolyline must accept without
  // drawing.
  EXPECT_EQ(last, 0);
  DrawPolyline(target, first, last);
  EXPECT_TRUE(Drawn().empty());
}

TEST(FillAbscissae, SpreadsXEvenlyAndLeavesY) {
  std::array<PlotPoint, 6> curve{};
  for (auto& p : curve) p.y = 7;
  FillAbscissae(curve, 1, 5, 2, 4);
  // The step is (4 - 2) / (5 - 1) = 0.5 and both ends are hit exactly. Entry 0 is outside the
  // range and stays 0.
  const float expected[] = {0, 2, 2.5f, 3, 3.5f, 4};
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(curve[i].x, expected[i]) << i;
    EXPECT_EQ(curve[i].y, 7);
  }
  EXPECT_EQ(curve[0].x, 0);
}

TEST(FillAbscissae, ASinglePointIsADivisionByZero) {
  std::array<PlotPoint, 3> curve{};
  try {
    // One point leaves no interval to divide the width by, 1 - 1 = 0, even though the two x limits
    // differ.
    FillAbscissae(curve, 1, 1, 2, 4);
    FAIL() << "no fault";
  } catch (const RunTimeFault& f) {
    EXPECT_EQ(f.code(), fault::kDivisionByZero);
  }
  // No point at all sets nothing.
  FillAbscissae(curve, 1, 0, 2, 4);
  EXPECT_EQ(curve[1].x, 0);
}

TEST_F(PrimitivesTest, WorldFromBarsEnclosesEveryBar) {
  std::array<RawPoint, 3> points{};
  points[1] = RawPoint{1, 2, 0.5f, 1, 1.5f, 3};
  points[2] = RawPoint{4, -1, 3, -2, 6, 0};
  // Each side comes from the bar ends, not the points: the least low values are 0.5 and -2, the
  // greatest high values 6 and 3. The call also makes world 3 the current one.
  WorldFromBars(3, points, 1, 2);
  const WorldRect& w = WorldWindows().world;
  EXPECT_EQ(WorldWindows().currentWorld, 3);
  EXPECT_EQ(w.X1, 0.5f);
  EXPECT_EQ(w.Y1, -2);
  EXPECT_EQ(w.X2, 6);
  EXPECT_EQ(w.Y2, 3);
}

TEST_F(PrimitivesTest, WorldFromPointsEnclosesThePoints) {
  std::array<PlotPoint, 4> curve{};
  curve[1] = {2, 5};
  curve[2] = {-1, 7};
  curve[3] = {3, 4};
  WorldFromPoints(1, curve, 1, 3);
  const WorldRect& w = WorldWindows().world;
  EXPECT_EQ(w.X1, -1);
  EXPECT_EQ(w.Y1, 4);
  EXPECT_EQ(w.X2, 3);
  EXPECT_EQ(w.Y2, 7);
}

TEST_F(PrimitivesTest, WorldFromASinglePointWithoutErrorsIsRefusedBySelectWindow) {
  std::array<RawPoint, 2> points{};
  points[1] = RawPoint{3, 4, 3, 4, 3, 4};
  WorldFromBars(2, points, 1, 1);
  // The refusal ends the process, so it runs in a child. GoogleTest matches only the child's
  // standard error, hence standard output is redirected there first.
  EXPECT_EXIT(
      {
        dup2(2, 1);
        SelectWindow(1);
      },
      ::testing::ExitedWithCode(170), "^ Xmin=Xmax !!!\n$");
}

TEST_F(PrimitivesTest, TitlesStackDownwards) {
  SelectWorld(1);
  SelectWindow(1);
  DrawTitle("A");
  DrawTitle("B");
  // Window 1's plot area starts at row 1; each title takes its height (8) and 5 rows.
  EXPECT_TRUE(TextDrawnAt(320, 3, bgi::CenterText, bgi::TopText, "A", State().GraphColor5));
  EXPECT_TRUE(TextDrawnAt(320, 16, bgi::CenterText, bgi::TopText, "B", State().GraphColor5));
  // Two titles of 8 + 5 rows move the top from 1 to 27; each text stands 2 rows below the top it
  // found, at 3 and 16.
  EXPECT_EQ(WorldWindows().windows[1].py1, 27);
  EXPECT_EQ(WorldWindows().window.py1, 1);  // the current copy waits for SelectWindow
}

}  // namespace
