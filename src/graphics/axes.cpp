/*
 * Draws the frame, ticks and number labels of the current plot window. DrawAxes computes both
 * scales, moves the stored plot area inwards to make room for the labels, selects the window again
 * to take over the new sides, and then draws the y axis and the x axis. Both walk through the
 * minor positions of their scale, giving major ones longer ticks and, where there is room, labels.
 * The smaller plot area stays stored, so another call shrinks it further unless it has been set
 * again in between.
 */
#include "graphics/axes.h"

#include <cmath>
#include <string>

#include "display/graph.h"
#include "graphics/axis_scale.h"
#include "graphics/world_window.h"
#include "state/program_state.h"

namespace {

constexpr int kShortTick = 4;  // a 5-pixel tick: the frame pixel and four more
constexpr int kLongTick = 7;

struct TextCell {
  int tw, th;  // width and height of "0" in the current text style
};

// Exponents from -1 to 3 need no power of ten; outside that range the axis shows one *10 with a
// raised exponent.
bool PlainLabels(int exp) { return exp >= -1 && exp <= 3; }

Single LargerMagnitude(Single a, Single b) { return std::fabs(b) > std::fabs(a) ? b : a; }

// Computed from lo each time instead of by adding steps, so rounding errors do not pile up. With
// lo = 10, step = 5 and nsub = 5, k = 3 gives 13.
Single MinorPosition(const AxisScaleResult& s, int k) {
  const auto minor = static_cast<Single>(Extended(s.step) / s.nsub);
  return static_cast<Single>(s.lo + Extended(k) * minor);
}

void YExponentLabel(int exp, const WindowRect& p, const TextCell& t) {
  GraphicsCanvas& g = Graph();
  g.SetTextJustify(bgi::LeftText, bgi::BottomText);
  const int xa = p.x1 + t.tw, ya = p.y1 + 2 * t.th;
  g.OutTextXY(xa, ya, "*10");
  int xb = xa + g.TextWidth("*10");
  // Moves a negative exponent half a minus sign to the left, closer to the 10.
  if (exp < 0) xb -= g.TextWidth("-") / 2;
  g.OutTextXY(xb, ya - t.th / 2, std::to_string(exp));
}

void XExponentLabel(int exp, const WindowRect& p, const TextCell& t) {
  GraphicsCanvas& g = Graph();
  g.SetTextJustify(bgi::LeftText, bgi::BottomText);
  const std::string s = std::to_string(exp);
  const int xa = p.px2 - g.TextWidth(s) - g.TextWidth("*10"), ya = p.y2;
  g.OutTextXY(xa, ya, "*10");
  g.OutTextXY(xa + g.TextWidth("*10"), ya - t.th / 2, s);
}

void YTicks(int sy, int length, const WindowRect& p) {
  Graph().Line(p.px1, sy, p.px1 + length, sy);
  Graph().Line(p.px2, sy, p.px2 - length, sy);
}

void XTicks(int sx, int length, const WindowRect& p) {
  Graph().Line(sx, p.py1, sx, p.py1 + length);
  Graph().Line(sx, p.py2, sx, p.py2 - length);
}

void DrawYAxis(const AxisScaleResult& s, const WorldRect& w, const WindowRect& p,
               const TextCell& t) {
  const int exp = DecimalExponent(LargerMagnitude(w.Y1, w.Y2));
  if (!PlainLabels(exp)) YExponentLabel(exp, p, t);
  Graph().SetTextJustify(bgi::RightText, bgi::CenterText);
  const int labelX = p.px1 - t.tw / 2;
  // The loop below starts at k = 1, so the lowest position gets its tick and label here, provided
  // it lies within the axis.
  if (s.lo >= w.Y1) {
    const int sy = WindowY(s.lo);
    YTicks(sy, kShortTick, p);
    DrawTickLabel(labelX, sy, exp, s.lo);
  }
  // Screen y grows downwards, so labels must lie below this limit. With a text height of 8 the
  // exponent ends 16 pixels below the window's top and the limit is 20; a label centred at 21
  // starts at 17 and clears it.
  const int lowestLabel = PlainLabels(exp) ? p.y1 + t.th / 2 + 2 : p.y1 + (5 * t.th) / 2;
  for (int k = 1; k <= s.count; ++k) {
    const Single v = MinorPosition(s, k);
    const int sy = WindowY(v);
    if (!(w.Y1 <= v && v <= w.Y2)) continue;
    YTicks(sy, kShortTick, p);
    if (k % s.nsub != 0) continue;
    YTicks(sy, kLongTick, p);
    if (sy > lowestLabel) DrawTickLabel(labelX, sy, exp, v);
  }
}

// Labels estimated at (count + 1) / nsub + 1 widths that do not fit get every second
// major position only.
int XMajorEvery(const AxisScaleResult& s, int exp, const WindowRect& p) {
  const int labelWidth = Graph().TextWidth(FormatTickLabel(0.0f, exp));
  // With labels 40 pixels wide, count 20 and nsub 5 the estimate is 40 * (1 + 21 / 5) = 208. A
  // plot 200 pixels wide then gets a label at every 10th minor position, one 250 wide at every
  // 5th.
  const Extended estimate = labelWidth * (1 + Extended(s.count + 1) / s.nsub);
  return estimate > p.px2 - p.px1 ? 2 * s.nsub : s.nsub;
}

void DrawXAxis(const AxisScaleResult& s, const WorldRect& w, const WindowRect& p, const TextCell& t,
               int labelGap) {
  const int exp = DecimalExponent(LargerMagnitude(w.X1, w.X2));
  if (!PlainLabels(exp)) XExponentLabel(exp, p, t);
  Graph().SetTextJustify(bgi::CenterText, bgi::TopText);
  const int labelY = p.py2 + labelGap;
  if (s.lo >= w.X1) {
    const int sx = WindowX(s.lo);
    XTicks(sx, kShortTick, p);
    DrawTickLabel(sx, labelY, exp, s.lo);
  }
  const int majorEvery = XMajorEvery(s, exp, p);
  // Keeps labels off the right end of the window, where the exponent stands if there is one: for
  // x2 = 639 and digits 8 wide the limit is 615, or 575 with an exponent.
  const int rightmostLabel = PlainLabels(exp) ? p.x2 - 3 * t.tw : p.x2 - 8 * t.tw;
  for (int k = 1; k <= s.count; ++k) {
    const Single v = MinorPosition(s, k);
    const int sx = WindowX(v);
    if (!(w.X1 <= v && v <= w.X2)) continue;
    XTicks(sx, kShortTick, p);
    // When every second major position is passed over, those left out keep just the short tick.
    if (k % majorEvery != 0) continue;
    XTicks(sx, kLongTick, p);
    if (sx < rightmostLabel) DrawTickLabel(sx, labelY, exp, v);
  }
}

// Moves the stored plot area's sides inwards to leave room for the labels; returns the
// gap between the plot area's bottom and the tops of the x labels.
int ShrinkPlotArea(WindowRect& stored, const TextCell& t) {
  stored.px1 = static_cast<Integer>(stored.px1 + 7 * t.tw);
  stored.px2 = static_cast<Integer>(stored.px2 - t.tw / 2);
  if (stored.py1 == stored.y1) stored.py1 = static_cast<Integer>(stored.py1 + t.th / 2);
  stored.py2 = static_cast<Integer>(stored.py2 - ((3 * t.th) / 2 + 2));
  // Centres the label in the strip below the plot. With a text height of 8 and py2 at y2 before,
  // the strip is 14 pixels high and the gap is (14 - 8) / 2 + 1 = 4.
  return (stored.y2 - stored.py2 - t.th) / 2 + 1;
}

}  // namespace

void DrawTickLabel(int x, int y, int exp, Single value) {
  // A value more than four decades below the axis's exponent is taken for a rounding remnant of
  // zero: exponent 2 against -4 differs by 6, so 0 is printed.
  const Single v = exp - DecimalExponent(value) > 4 ? 0.0f : value;
  Graph().OutTextXY(x, y, FormatTickLabel(v, exp));
}

void DrawAxes() {
  GraphicsCanvas& g = Graph();
  WorldWindow& ww = WorldWindows();
  g.SetColor(State().GraphColor1);
  const WorldRect w = ww.world;
  const AxisScaleResult xs = AxisScale(w.X1, w.X2), ys = AxisScale(w.Y1, w.Y2);
  g.SetLineStyle(bgi::SolidLn, 0, bgi::NormWidth);
  const TextCell t{g.TextWidth("0"), g.TextHeight("0")};
  const int labelGap = ShrinkPlotArea(ww.windows[ww.currentWindow], t);
  SelectWindow(ww.currentWindow);
  // Read after SelectWindow, because the shrink changed the entry in windows and not ww.window
  // itself.
  const WindowRect p = ww.window;
  g.Rectangle(p.px1, p.py1, p.px2, p.py2);
  DrawYAxis(ys, w, p, t);
  DrawXAxis(xs, w, p, t, labelGap);
}
