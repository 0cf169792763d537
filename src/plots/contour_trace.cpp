/*
 * Turns a grid of values into contour segments and draws them. PrepareContours cuts out the wanted
 * part of the grid, settles the bounds and step, and has the levels built; TraceContours then
 * draws what ContourSegments finds cell by cell. Each cell is split into four triangles around its
 * centre, and a table keyed by the signs at a triangle's vertices picks the one segment, if there
 * is one. The tracing relies on strictly increasing levels, which is checked before the first
 * cell.
 */
#include "plots/contour_trace.h"

#include <algorithm>
#include <cmath>

#include "display/graph.h"
#include "graphics/graph_mode.h"
#include "graphics/primitives.h"
#include "graphics/world_window.h"
#include "state/program_state.h"

namespace {

constexpr Extended kLn10 = 2.3025851L;
constexpr Extended kMultipleSlack = 0.00001L;  // of a step: a bound this close is a multiple

// Corner offsets of a cell, corners 1 to 4 counter-clockwise from (i, j).
constexpr int kDi[5] = {0, 0, 1, 1, 0};
// Entry 0 of both tables is a filler; the centre is computed separately.
constexpr int kDj[5] = {0, 0, 0, 1, 1};

// The case of a triangle by the signs (0 below, 1 on, 2 above the level) of its vertices.
constexpr int kCaseTable[3][3][3] = {
    {{0, 0, 8}, {0, 2, 5}, {7, 6, 9}},
    {{0, 3, 4}, {1, 3, 1}, {4, 3, 0}},
    {{9, 6, 7}, {5, 2, 0}, {8, 0, 0}},
};

// Index 0 is the cell's centre and 1 to 4 its corners. h is the height above the level being
// traced, so the contour runs where h is 0.
struct Corners {
  Extended h[5], x[5], y[5];
};

struct Pt {
  Extended x, y;
};

Pt Vertex(const Corners& c, int p) { return {c.x[p], c.y[p]}; }

// Where the level crosses the side from p to q.
Pt Crossing(const Corners& c, int p, int q) {
  // Linear interpolation to h = 0: with h = -1 at x = 0 and h = 3 at x = 1 the result is (3 * 0 +
  // 1 * 1) / 4 = 0.25. The case table asks for a crossing only where the signs are opposite, so d
  // is never 0.
  const Extended d = c.h[q] - c.h[p];
  return {(c.h[q] * c.x[p] - c.h[p] * c.x[q]) / d, (c.h[q] * c.y[p] - c.h[p] * c.y[q]) / d};
}

int Sign(Extended h) { return h > 0 ? 2 : (h == 0 ? 1 : 0); }

// Cases 1 to 3 follow a side lying on the level, 4 to 6 run from a vertex to the opposite side,
// and 7 to 9 join two crossed sides. Signs below, above, below give case 7, from side a-b to side
// b-cc. Case 0 means the level misses the triangle or only touches one vertex.
void TriangleSegment(const Corners& c, int a, int b, int cc, int k, const ContourSink& sink) {
  const int kase = kCaseTable[Sign(c.h[a])][Sign(c.h[b])][Sign(c.h[cc])];
  Pt from{}, to{};
  switch (kase) {
    case 1:
      from = Vertex(c, a), to = Vertex(c, b);
      break;
    case 2:
      from = Vertex(c, b), to = Vertex(c, cc);
      break;
    case 3:
      from = Vertex(c, cc), to = Vertex(c, a);
      break;
    case 4:
      from = Vertex(c, a), to = Crossing(c, b, cc);
      break;
    case 5:
      from = Vertex(c, b), to = Crossing(c, cc, a);
      break;
    case 6:
      from = Vertex(c, cc), to = Crossing(c, a, b);
      break;
    case 7:
      from = Crossing(c, a, b), to = Crossing(c, b, cc);
      break;
    case 8:
      from = Crossing(c, b, cc), to = Crossing(c, cc, a);
      break;
    case 9:
      from = Crossing(c, cc, a), to = Crossing(c, a, b);
      break;
    default:
      return;
  }
  sink(k, from.x, from.y, to.x, to.y);
}

Corners CellCorners(const ContourGrid& grid, const ContourAxis& xs, const ContourAxis& ys, int i,
                    int j, Extended level) {
  Corners c{};
  for (int m = 4; m >= 1; --m) {
    c.h[m] = grid[i + kDi[m]][j + kDj[m]] - level;
    c.x[m] = xs[i + kDi[m]];
    c.y[m] = ys[j + kDj[m]];
  }
  // The heights already have the level taken off, so their mean is the centre's height above it
  // too.
  c.h[0] = (c.h[1] + c.h[2] + c.h[3] + c.h[4]) / 4;
  c.x[0] = (xs[i] + xs[i + 1]) / 2;
  c.y[0] = (ys[j] + ys[j + 1]) / 2;
  return c;
}

void TraceCell(const ContourGrid& grid, const ContourAxis& xs, const ContourAxis& ys, int i, int j,
               int count, const ContourLevels& levels, const ContourSink& sink) {
  const Extended v[4] = {grid[i][j], grid[i + 1][j], grid[i + 1][j + 1], grid[i][j + 1]};
  const Extended dmin = *std::min_element(v, v + 4), dmax = *std::max_element(v, v + 4);
  // The centre is the mean of the corners and cannot lie outside their range, so testing the
  // corners misses no segment.
  if (dmax < levels[0] || dmin > levels[count - 1]) return;
  for (int k = 0; k < count; ++k) {
    if (levels[k] < dmin || levels[k] > dmax) continue;
    const Corners c = CellCorners(grid, xs, ys, i, j, levels[k]);
    // Corner 4 is paired with corner 1 to close the ring. The centre is always vertex b, so a
    // triangle lying wholly on the level yields its outer side, cc to a.
    for (int m = 1; m <= 4; ++m) TriangleSegment(c, m, 0, m == 4 ? 1 : m + 1, k, sink);
  }
}

}  // namespace

void AutoContourStep(Extended& lo, Extended& hi, Extended& step) {
  const Extended range = std::fabs(hi - lo);
  if (range == 0) return;
  // Splits log10 of the range into a power of ten and a fraction that selects the factor. A range
  // of 30 gives 1.477, so p = 10 and the step is 0.1 * 10 = 1.
  const Extended l = std::log(range) / kLn10;
  const Extended e = std::floor(l);
  const Extended f = l - e;
  const Extended p = std::exp(kLn10 * e);
  if (f < 0.15L) {
    step = 0.05L * p;
  } else if (f < 0.5L) {
    step = 0.1L * p;
  } else if (f < 0.85L) {
    step = 0.2L * p;
  } else {
    step = 0.5L * p;
  }
  // With step 1, bounds 12.5 and 42.5 become 13 and 42. The slack keeps a bound that is already a
  // multiple: 12 gives floor(11.99999) + 1 = 12.
  lo = (std::floor(lo / step - kMultipleSlack) + 1) * step;
  hi = std::floor(kMultipleSlack + hi / step) * step;
}

int MakeContourLevels(Extended zmin, Extended zmax, Extended step, ContourLevels& levels) {
  levels[0] = zmin;
  int k = 0;
  // From 0 to 1 by 0.4 this stores 0, 0.4, 0.8 and 1.2; the last is above zmax, so 3 levels count.
  // The index limit ends the loop for a step too small or negative to reach zmax.
  do {
    ++k;
    levels[k] = levels[k - 1] + step;
  } while (levels[k] < zmax && k < kMaxContourLevels - 1);
  // The last level reached also counts when it lies on zmax up to rounding.
  return levels[k] <= zmax + kMultipleSlack * std::fabs(step) ? k + 1 : k;
}

void ContourSegments(const ContourGrid& grid, int nx, int ny, const ContourAxis& xs,
                     const ContourAxis& ys, int count, const ContourLevels& levels, bool& failed,
                     const ContourSink& sink) {
  failed = nx <= 0 || ny <= 0 || count <= 0;
  for (int k = 1; k < count && !failed; ++k) failed = levels[k] <= levels[k - 1];
  if (failed) return;
  for (int j = ny - 1; j >= 0; --j) {
    for (int i = 0; i < nx; ++i) TraceCell(grid, xs, ys, i, j, count, levels, sink);
  }
}

void TraceContours(const ContourGrid& grid, int nx, int ny, const ContourAxis& xs,
                   const ContourAxis& ys, int count, const ContourLevels& levels, bool& failed) {
  GraphicsCanvas& g = Graph();
  g.SetColor(State().GraphColor3);
  // No level has index -1, so the first segment sets its colour; afterwards it is set only when
  // the level changes.
  int colourOf = -1;
  ContourSegments(grid, nx, ny, xs, ys, count, levels, failed,
                  [&](int k, Extended x1, Extended y1, Extended x2, Extended y2) {
                    if (k != colourOf) g.SetColor(GraphTableColor((k + 1) % 10));
                    colourOf = k;
                    DrawLineWorld(static_cast<Single>(x1), static_cast<Single>(y1),
                                  static_cast<Single>(x2), static_cast<Single>(y2));
                  });
}

void PrepareContours(const ContourGrid& grid, int i1, int j1, int i2, int j2,
                     Extended& firstContour, Extended& highestContour, Extended& contourStep) {
  const int nx = i2 - i1, ny = j2 - j1;
  const WorldRect w = WorldWindows().world;
  ContourGrid part{};
  ContourAxis xs{}, ys{};
  Extended zmin = grid[i1][j1], zmax = zmin;
  for (int i = 0; i <= nx; ++i) {
    if (nx > 0) xs[i] = w.X1 + i * (Extended(w.X2) - w.X1) / nx;
    for (int j = 0; j <= ny; ++j) {
      part[i][j] = grid[i1 + i][j1 + j];
      zmin = std::min(zmin, part[i][j]);
      zmax = std::max(zmax, part[i][j]);
    }
  }
  for (int j = 0; j <= ny && ny > 0; ++j) ys[j] = w.Y1 + j * (Extended(w.Y2) - w.Y1) / ny;
  // One bound other than 0 is enough for both to be taken as given: 0 and 20 mean levels from 0 to
  // 20.
  if (highestContour != 0 || firstContour != 0) zmin = firstContour, zmax = highestContour;
  // Written back before AutoContourStep rounds the local copies, so the caller sees the unrounded
  // bounds.
  firstContour = zmin;
  highestContour = zmax;
  if (contourStep == 0) AutoContourStep(zmin, zmax, contourStep);
  ContourLevels levels{};
  // Without a step (equal bounds) there is no level to draw.
  const int count = contourStep == 0 ? 0 : MakeContourLevels(zmin, zmax, contourStep, levels);
  bool failed = false;
  TraceContours(part, nx, ny, xs, ys, count, levels, failed);
}
