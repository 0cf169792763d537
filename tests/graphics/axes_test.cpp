#include "graphics/axes.h"

#include <string>

#include "graphics/axis_scale.h"
#include "graphics/graph_mode.h"
#include "graphics/primitives.h"
#include "graphics_fixture.h"
#include "platform/fault.h"

namespace {

using namespace bgi;

TEST(AxisScale, FollowsTheOneTwoFiveRule) {
  struct Case {
    Single lo, hi, step;
    int nsub, count;
    Single roundedLo, roundedHi;
  };
  // Worked by hand from the rule: range 10 gives L = 1, f = 0; range 3 gives f = 0.477;
  // range 50000 gives f = 0.699; count = trunc(nsub * range / step) + 2 nsub + 1.
  const Case cases[] = {
      {0, 10, 2, 4, 29, 0, 10},           {0, 3, 0.5f, 5, 41, 0, 3},
      {0, 50000, 10000, 5, 36, 0, 50000}, {-1, 1, 0.5f, 5, 31, -1, 1},
      {0.3f, 9.7f, 2, 4, 27, 0, 10},
  };
  for (const Case& c : cases) {
    const AxisScaleResult r = AxisScale(c.lo, c.hi);
    EXPECT_FLOAT_EQ(r.step, c.step) << c.lo << ".." << c.hi;
    EXPECT_EQ(r.nsub, c.nsub) << c.lo << ".." << c.hi;
    EXPECT_EQ(r.count, c.count) << c.lo << ".." << c.hi;
    EXPECT_FLOAT_EQ(r.lo, c.roundedLo) << c.lo << ".." << c.hi;
    EXPECT_FLOAT_EQ(r.hi, c.roundedHi) << c.lo << ".." << c.hi;
  }
}

TEST(AxisScale, SmallRangeUsesTheDecadeBelow) {
  const AxisScaleResult r = AxisScale(0, 0.0005f);
  EXPECT_FLOAT_EQ(r.step, 0.0001f);
  EXPECT_EQ(r.nsub, 5);
  EXPECT_EQ(r.lo, 0);
}

TEST(AxisScale, LargeValueOverASmallRangeRoundsLoDownByAStep) {
  // 10000 / 0.2f falls just below 50000, so lo is one step below the world.
  const AxisScaleResult r = AxisScale(10000, 10001);
  EXPECT_FLOAT_EQ(r.step, 0.2f);
  EXPECT_EQ(r.nsub, 4);
  EXPECT_FLOAT_EQ(r.lo, 9999.8f);
  EXPECT_FLOAT_EQ(r.hi, 10001);
}

TEST(AxisScale, EmptyRangeIsAnInvalidOperation) {
  try {
    AxisScale(2, 2);
    FAIL() << "no fault";
  } catch (const RunTimeFault& f) {
    EXPECT_EQ(f.code(), fault::kInvalidOperation);
  }
}

TEST(DecimalExponent, CountsDecades) {
  struct Case {
    Single x;
    int exp;
  };
  const Case cases[] = {{0, 0},     {5, 0},        {-5, 0},     {10, 1},       {99, 1},
                        {250, 2},   {1000, 3},     {10000, 4},  {10001, 4},    {50000, 4},
                        {0.5f, -1}, {0.0005f, -4}, {0.01f, -3}, {-1.2e-8f, -8}};
  for (const Case& c : cases) EXPECT_EQ(DecimalExponent(c.x), c.exp) << c.x;
}

TEST(FormatTickLabel, DecimalsFollowTheExponent) {
  struct Case {
    Single value;
    int exp;
    const char* text;
  };
  const Case cases[] = {
      {0, 1, "0.00"},          {2, 1, "2.00"},         {10, 1, "10.00"},       {0.5f, 0, "0.500"},
      {-0.5f, 0, "-0.500"},    {0.1f, -1, "0.100"},    {150, 2, "150.0"},      {1000, 3, "1000.0"},
      {10000, 4, "1.000"},     {-20000, 4, "-2.000"},  {0.0003f, -4, "3.000"}, {0, -4, "0.000"},
      {-1.2e-8f, 0, "-0.000"}, {12345678, 7, "1.235"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatTickLabel(c.value, c.exp), c.text) << c.value;
}

class AxesTest : public GraphicsTest {
 protected:
  AxesTest() { EnterGraphics(); }
  // A plot screen's order: world 1, window 1, title, axes.
  void Plot(Single x1, Single y1, Single x2, Single y2) {
    DefineWorld(1, x1, y1, x2, y2);
    SelectWorld(1);
    SelectWindow(1);
    DrawTitle("title");
    DrawAxes();
  }
  int color() const { return State().GraphColor1; }
  bool XLabel(int x, const std::string& text) const {
    return TextDrawnAt(x, 458, CenterText, TopText, text, color());
  }
  bool YLabel(int y, const std::string& text) const {
    return TextDrawnAt(53, y, RightText, CenterText, text, color());
  }
  // Columns in the row whose pixel is set, between the frame's sides.
  std::vector<int> ColumnsSetInRow(int y, int from, int to) const {
    std::vector<int> columns;
    for (int x = from; x <= to; ++x) {
      if (Pixel(x, y)) columns.push_back(x);
    }
    return columns;
  }
};

TEST_F(AxesTest, TitleAndAxesLeaveTheStatedPlotArea) {
  Plot(0, 0, 10, 10);
  const WindowRect& w = WorldWindows().windows[1];
  EXPECT_EQ(w.x1, 1);
  EXPECT_EQ(w.y1, 1);
  EXPECT_EQ(w.x2, 639);
  EXPECT_EQ(w.y2, 468);
  EXPECT_EQ(w.px1, 57);
  EXPECT_EQ(w.py1, 14);
  EXPECT_EQ(w.px2, 635);
  EXPECT_EQ(w.py2, 454);
  EXPECT_EQ(WorldWindows().window.px1, 57);  // selected again
  EXPECT_EQ(WindowX(0), 57);
  EXPECT_EQ(WindowY(10), 14);
  // The frame.
  EXPECT_EQ(Pixel(57, 200), color());
  EXPECT_EQ(Pixel(635, 200), color());
  EXPECT_EQ(Pixel(300, 14), color());
  EXPECT_EQ(Pixel(300, 454), color());
  // What DrawAxes leaves set.
  EXPECT_EQ(canvas.GetColor(), color());
  EXPECT_EQ(canvas.GetTextSettings().horiz, CenterText);
  EXPECT_EQ(canvas.GetTextSettings().vert, TopText);
  EXPECT_EQ(canvas.GetLineSettings().lineStyle, SolidLn);
}

TEST_F(AxesTest, WithoutATitleTheTopMovesByHalfATextHeight) {
  DefineWorld(1, 0, 0, 10, 10);
  SelectWorld(1);
  SelectWindow(1);
  DrawAxes();
  EXPECT_EQ(WorldWindows().windows[1].py1, 5);
}

TEST_F(AxesTest, ZeroToTenHasLabelsEveryTwoWithTwoDecimals) {
  Plot(0, 0, 10, 10);
  // WindowX(v) = 57 + 57.8 v.
  EXPECT_TRUE(XLabel(57, "0.00"));
  EXPECT_TRUE(XLabel(173, "2.00"));
  EXPECT_TRUE(XLabel(288, "4.00"));
  EXPECT_TRUE(XLabel(519, "8.00"));
  // The tick at 10 is within 24 pixels of the frame's right edge: no label there.
  EXPECT_EQ(CountSet(600, 456, 639, 470), 0);
  // WindowY(v) = 454 - 44 v.
  EXPECT_TRUE(YLabel(454, "0.00"));
  EXPECT_TRUE(YLabel(366, "2.00"));
  EXPECT_TRUE(YLabel(14, "10.00"));
}

TEST_F(AxesTest, MajorTicksAreEightPixelsAndMinorTicksFive) {
  Plot(0, 0, 10, 10);
  // Major at x = 2 (column 173), minor at x = 0.5 (column 86), on both sides.
  EXPECT_EQ(Pixel(173, 447), color());
  EXPECT_EQ(Pixel(173, 446), 0);
  EXPECT_EQ(Pixel(173, 21), color());
  EXPECT_EQ(Pixel(173, 22), 0);
  EXPECT_EQ(Pixel(86, 450), color());
  EXPECT_EQ(Pixel(86, 449), 0);
  EXPECT_EQ(Pixel(86, 18), color());
  EXPECT_EQ(Pixel(86, 19), 0);
  // Major at y = 2 (row 366), minor at y = 0.5 (row 432).
  EXPECT_EQ(Pixel(64, 366), color());
  EXPECT_EQ(Pixel(65, 366), 0);
  EXPECT_EQ(Pixel(628, 366), color());
  EXPECT_EQ(Pixel(627, 366), 0);
  EXPECT_EQ(Pixel(61, 432), color());
  EXPECT_EQ(Pixel(62, 432), 0);
  EXPECT_EQ(Pixel(631, 432), color());
  EXPECT_EQ(Pixel(630, 432), 0);
}

TEST_F(AxesTest, ZeroToThreeHasThreeDecimals) {
  Plot(0, 0, 3, 1);
  // WindowX(v) = 57 + 192.67 v.
  EXPECT_TRUE(XLabel(57, "0.000"));
  EXPECT_TRUE(XLabel(153, "0.500"));
  EXPECT_TRUE(XLabel(250, "1.000"));
  // Minor ticks every 0.1: x = 0.1 at column 76.
  EXPECT_EQ(Pixel(76, 450), color());
  EXPECT_EQ(Pixel(76, 449), 0);
}

TEST_F(AxesTest, SmallAxisShowsMantissasAndTheExponentBottomRight) {
  Plot(0, 0, 0.0005f, 1);
  EXPECT_TRUE(XLabel(57, "0.000"));
  EXPECT_TRUE(XLabel(173, "1.000"));
  EXPECT_TRUE(XLabel(288, "2.000"));
  // "*10" ends at px2 less the exponent's width; the exponent is raised by half a line.
  EXPECT_TRUE(TextDrawnAt(595, 468, LeftText, BottomText, "*10", color()));
  EXPECT_TRUE(TextDrawnAt(619, 464, LeftText, BottomText, "-4", color()));
}

TEST_F(AxesTest, LargeAxisDividesByItsPowerOfTen) {
  Plot(0, 0, 50000, 50000);
  EXPECT_TRUE(XLabel(173, "1.000"));
  EXPECT_TRUE(TextDrawnAt(603, 468, LeftText, BottomText, "*10", color()));
  EXPECT_TRUE(TextDrawnAt(627, 464, LeftText, BottomText, "4", color()));
  // The y exponent stands in the frame's top-left corner.
  EXPECT_TRUE(TextDrawnAt(9, 17, LeftText, BottomText, "*10", color()));
  EXPECT_TRUE(TextDrawnAt(33, 13, LeftText, BottomText, "4", color()));
  EXPECT_TRUE(YLabel(102, "4.000"));  // WindowY(40000) = 454 - 352
}

TEST_F(AxesTest, NegativeYExponentMovesLeftByHalfAMinusSign) {
  Plot(0, 0, 1, 0.0005f);
  EXPECT_TRUE(TextDrawnAt(9, 17, LeftText, BottomText, "*10", color()));
  // "-4" starts at 9 + 24 - 4 = 29, so its "4" at 37.
  EXPECT_TRUE(TextDrawnAt(37, 13, LeftText, BottomText, "4", color()));
}

TEST_F(AxesTest, LargeValuesOverASmallRangeStillGetEveryTick) {
  Plot(10000, 0, 10001, 1);
  // The first tick inside the world is lo's fourth minor position, at 10000 itself, and
  // it is a major one with its label.
  EXPECT_TRUE(XLabel(57, "1.000"));
  EXPECT_TRUE(XLabel(173, "1.000"));
  EXPECT_TRUE(TextDrawnAt(627, 464, LeftText, BottomText, "4", color()));
  // Long ticks every 0.2 (57 + 115.6 k), minor ticks every 0.05: 19 inside the frame.
  EXPECT_EQ(ColumnsSetInRow(448, 65, 627), (std::vector<int>{173, 288, 404, 519}));
  EXPECT_EQ(ColumnsSetInRow(452, 65, 627).size(), 19u);
}

TEST_F(AxesTest, CrowdedXLabelsGoToEverySecondMajorPosition) {
  // Plot area 56..196 (140 pixels) for 0..10: 32-pixel labels times 8.5 do not fit.
  DefineWindow(2, 0, 0, 200, 100);
  DefineWorld(1, 0, 0, 10, 10);
  SelectWorld(1);
  SelectWindow(2);
  DrawAxes();
  // WindowX(v) = 56 + 14 v; the plot area ends at row 86; labels start at row 90.
  EXPECT_EQ(Pixel(112, 80), color());  // x = 4: long tick
  EXPECT_EQ(Pixel(84, 80), 0);         // x = 2: short tick only
  EXPECT_EQ(Pixel(84, 83), color());
  EXPECT_EQ(Pixel(140, 80), 0);  // x = 6
  EXPECT_EQ(Pixel(168, 80), color());
  EXPECT_TRUE(TextDrawnAt(112, 90, CenterText, TopText, "4.00", color()));
  EXPECT_TRUE(TextDrawnAt(168, 90, CenterText, TopText, "8.00", color()));
  EXPECT_EQ(CountSet(76, 90, 92, 97), 0);  // nothing at x = 2
}

TEST_F(AxesTest, CrowdingCountsFractionalLabelWidths) {
  // Plot area 56..316 (260 pixels) for 0..10: 32-pixel labels times (1 + 30 / 4) = 272
  // pixels do not fit, although a whole-number estimate (8 labels, 256) would.
  DefineWindow(2, 0, 0, 320, 100);
  DefineWorld(1, 0, 0, 10, 10);
  SelectWorld(1);
  SelectWindow(2);
  DrawAxes();
  // WindowX(v) = 56 + 26 v; the long ticks reach up to row 79, the short ones to row 82.
  EXPECT_EQ(Pixel(108, 80), 0);  // x = 2: short tick only
  EXPECT_EQ(Pixel(108, 83), color());
  EXPECT_EQ(Pixel(160, 80), color());  // x = 4: long tick
}

TEST_F(AxesTest, UnroundedWorldStartGetsNoTickAtLo) {
  Plot(0.3f, 0, 9.7f, 10);
  // lo = 0 lies outside; the first label is at 2: WindowX(v) = 57 + 61.49 (v - 0.3).
  // The largest value, 9.7, has exponent 0: three decimals.
  EXPECT_EQ(CountSet(54, 458, 120, 465), 0);
  EXPECT_TRUE(XLabel(162, "2.000"));
}

TEST_F(AxesTest, NoiseNearZeroIsLabelledZero) {
  canvas.SetColor(15);
  canvas.SetTextJustify(LeftText, TopText);
  DrawTickLabel(100, 100, 0, -1.2e-8f);
  EXPECT_TRUE(TextDrawnAt(100, 100, LeftText, TopText, "0.000", 15));
  // Four decades below the scale is still printed as it is.
  DrawTickLabel(100, 200, 0, -0.0004f);
  EXPECT_TRUE(TextDrawnAt(100, 200, LeftText, TopText, "-0.000", 15));
}

}  // namespace
