/*
 * Draws figures given in user coordinates by turning them into pixels with WindowX and WindowY.
 * Curves are clipped in world units before that conversion, error bars in pixels after it; both
 * clippers settle x first and then y, calling one helper with the coordinates swapped. The world
 * builders and the title change the shared window state, and the transform agrees with it again
 * only after SelectWindow.
 */
#include "graphics/primitives.h"

#include <cmath>
#include <cstdlib>

#include "display/graph.h"
#include "graphics/world_window.h"
#include "state/program_state.h"

namespace {

// Moves the end (u, v) along the line to u = bound, the other end being (uo, vo). False
// when both ends share u: the segment then lies wholly beyond that edge.
bool MoveWorldEnd(Single& u, Single& v, Single uo, Single vo, Single bound) {
  if (uo == u) return false;
  // The slope needs the old u, so it is taken before u is overwritten. With (u, v) = (-10, 0), the
  // other end at (10, 20) and bound 0, the slope is 1 and v becomes 20 - 1 * (10 - 0) = 10.
  const auto slope = static_cast<Single>((Extended(vo) - v) / (Extended(uo) - u));
  u = bound;
  v = static_cast<Single>(vo - Extended(slope) * (Extended(uo) - bound));
  return true;
}

// The same for pixel coordinates, the new v rounded to nearest (halves to even).
bool MovePixelEnd(int& u, int& v, int uo, int vo, int bound) {
  if (uo == u) return false;
  // v comes before u because the formula uses the old u. From (0, 0) towards (10, 5) with bound 5
  // it gives 2.5, stored as 2.
  v = static_cast<int>(std::nearbyint(Extended(bound - u) * (vo - v) / (uo - u) + v));
  u = bound;
  return true;
}

// True only when both ends lie beyond the same edge; ends on opposite sides may still cross the
// area and go on to the clipping steps.
bool BothOutside(Single a, Single b, Single low, Single high) {
  return (a < low && b < low) || (a > high && b > high);
}

bool BothOutside(int a, int b, int low, int high) {
  return (a < low && b < low) || (a > high && b > high);
}

void DrawErrorBar(const RawPoint& p) {
  const int sx = WindowX(p.X), sxLow = WindowX(p.XLow), sxHigh = WindowX(p.XHigh);
  const int sy = WindowY(p.Y), syLow = WindowY(p.YLow), syHigh = WindowY(p.YHigh);
  // Pixel rows grow downwards, so syHigh is normally the smaller number and the difference needs
  // abs. Ends 3 rows apart get the fixed arm from sy - 2 to sy + 2.
  if (std::abs(syHigh - syLow) < 5) {
    ClipScreenLine(sx, sy - 2, sx, sy + 2);
  } else {
    ClipScreenLine(sx, syLow, sx, syHigh);
  }
  if (std::abs(sxHigh - sxLow) < 5) {
    ClipScreenLine(sx - 2, sy, sx + 2, sy);
  } else {
    ClipScreenLine(sxLow, sy, sxHigh, sy);
  }
}

}  // namespace

void PutPixelWorld(Single x, Single y, int color) {
  Graph().PutPixel(WindowX(x), WindowY(y), color);
}

void DrawLineWorld(Single x1, Single y1, Single x2, Single y2) {
  Graph().Line(WindowX(x1), WindowY(y1), WindowX(x2), WindowY(y2));
}

void MoveToWorld(Single x, Single y) { Graph().MoveTo(WindowX(x), WindowY(y)); }

void DrawLineClipped(Single x1, Single y1, Single x2, Single y2) {
  const WorldRect w = WorldWindows().world;
  if (BothOutside(x1, x2, w.X1, w.X2) || BothOutside(y1, y2, w.Y1, w.Y2)) return;
  if (x1 < w.X1 && !MoveWorldEnd(x1, y1, x2, y2, w.X1)) return;
  if (x1 > w.X2 && !MoveWorldEnd(x1, y1, x2, y2, w.X2)) return;
  if (x2 < w.X1 && !MoveWorldEnd(x2, y2, x1, y1, w.X1)) return;
  if (x2 > w.X2 && !MoveWorldEnd(x2, y2, x1, y1, w.X2)) return;
  // From here y takes the part of u, and the ends may already have been moved by the x steps.
  if (y1 < w.Y1 && !MoveWorldEnd(y1, x1, y2, x2, w.Y1)) return;
  if (y1 > w.Y2 && !MoveWorldEnd(y1, x1, y2, x2, w.Y2)) return;
  if (y2 < w.Y1 && !MoveWorldEnd(y2, x2, y1, x1, w.Y1)) return;
  if (y2 > w.Y2 && !MoveWorldEnd(y2, x2, y1, x1, w.Y2)) return;
  DrawLineWorld(x1, y1, x2, y2);
}

void ClipScreenLine(int x1, int y1, int x2, int y2) {
  const WindowRect& p = WorldWindows().window;
  if (BothOutside(x1, x2, p.px1, p.px2) || BothOutside(y1, y2, p.py1, p.py2)) return;
  if (x1 < p.px1 && !MovePixelEnd(x1, y1, x2, y2, p.px1)) return;
  if (x1 > p.px2 && !MovePixelEnd(x1, y1, x2, y2, p.px2)) return;
  if (x2 < p.px1 && !MovePixelEnd(x2, y2, x1, y1, p.px1)) return;
  if (x2 > p.px2 && !MovePixelEnd(x2, y2, x1, y1, p.px2)) return;
  if (y1 < p.py1 && !MovePixelEnd(y1, x1, y2, x2, p.py1)) return;
  if (y1 > p.py2 && !MovePixelEnd(y1, x1, y2, x2, p.py2)) return;
  if (y2 < p.py1 && !MovePixelEnd(y2, x2, y1, x1, p.py1)) return;
  if (y2 > p.py2 && !MovePixelEnd(y2, x2, y1, x1, p.py2)) return;
  Graph().Line(x1, y1, x2, y2);
}

void DrawErrorBars(std::span<const RawPoint> points, int first, int last) {
  Graph().SetColor(State().GraphColor2);
  for (int i = first; i <= last; ++i) DrawErrorBar(points[i]);
}

void DrawPolyline(std::span<const PlotPoint> points, int first, int last) {
  Graph().SetColor(State().GraphColor3);
  // Stops before last because each pass joins point i to i + 1; a single point draws nothing.
  for (int i = first; i < last; ++i) {
    DrawLineClipped(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y);
  }
}

void WorldFromBars(int n, std::span<const RawPoint> points, int first, int last) {
  // Reads points[first] before the loop, so that element must exist. A single point with
  // zero-length bars yields an empty world, which SelectWindow answers by ending the program.
  Single xmin = points[first].X, xmax = xmin, ymin = points[first].Y, ymax = ymin;
  for (int i = first; i <= last; ++i) {
    const RawPoint& p = points[i];
    if (p.XLow < xmin) xmin = p.XLow;
    if (p.XHigh > xmax) xmax = p.XHigh;
    if (p.YLow < ymin) ymin = p.YLow;
    if (p.YHigh > ymax) ymax = p.YHigh;
  }
  DefineWorld(n, xmin, ymin, xmax, ymax);
  SelectWorld(n);
}

void WorldFromPoints(int n, std::span<const PlotPoint> points, int first, int last) {
  Single xmin = points[first].x, xmax = xmin, ymin = points[first].y, ymax = ymin;
  for (int i = first; i <= last; ++i) {
    const PlotPoint& p = points[i];
    if (p.x < xmin) xmin = p.x;
    if (p.x > xmax) xmax = p.x;
    if (p.y < ymin) ymin = p.y;
    if (p.y > ymax) ymax = p.y;
  }
  DefineWorld(n, xmin, ymin, xmax, ymax);
  SelectWorld(n);
}

// The title is placed by the stored window, so a second title lands below the first.
void DrawTitle(const std::string& text) {
  GraphicsCanvas& g = Graph();
  WorldWindow& ww = WorldWindows();
  WindowRect& stored = ww.windows[ww.currentWindow];
  g.SetColor(State().GraphColor5);
  g.SetTextJustify(bgi::CenterText, bgi::TopText);
  g.OutTextXY((stored.px2 - stored.px1) / 2 + stored.px1, stored.py1 + 2, text);
  // With py1 = 1 and a text height of 8 the plot area now starts at 14. Only the stored slot
  // changes; the current copy used for clipping follows at the next SelectWindow.
  stored.py1 = static_cast<Integer>(stored.py1 + g.TextHeight(text) + 5);
}
