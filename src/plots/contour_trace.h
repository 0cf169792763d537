// Contour lines of a grid of values: the levels, from the user's first, highest and step
// or chosen from the range of the grid, and the tracing of every level through each grid
// cell split into four triangles around its centre, by linear interpolation. Segments are
// drawn one by one into the current world, each level in its colour of GraphColorTable.
#pragma once

#include <array>
#include <functional>

#include "platform/types.h"

constexpr int kContourPositions = 62;   // grid positions per axis, 0..61
constexpr int kMaxContourLevels = 102;  // levels[0..101]

using ContourGrid = std::array<std::array<Extended, kContourPositions>, kContourPositions>;
using ContourAxis = std::array<Extended, kContourPositions>;
using ContourLevels = std::array<Extended, kMaxContourLevels>;

// Receives one segment of level index k (0-based).
using ContourSink = std::function<void(int k, Extended x1, Extended y1, Extended x2, Extended y2)>;

// Chooses a 1-2-5 step of a tenth to a twentieth of |hi - lo| and rounds lo up and hi down
// to multiples of it. Equal bounds leave all three unchanged (no step can be chosen).
void AutoContourStep(Extended& lo, Extended& hi, Extended& step);

// The levels from zmin by repeated addition of step, up to the first one at or above
// zmax or 102 levels; returns how many to draw: those not above zmax (within a
// hundred-thousandth of a step), and always the first.
int MakeContourLevels(Extended zmin, Extended zmax, Extended step, ContourLevels& levels);

// The segments of levels[0..count-1] over grid[0..nx][0..ny] at the coordinates xs, ys,
// cells from the top grid row down, each row left to right. failed: nx, ny or count not
// positive, or levels not strictly increasing; then nothing is given to the sink.
void ContourSegments(const ContourGrid& grid, int nx, int ny, const ContourAxis& xs,
                     const ContourAxis& ys, int count, const ContourLevels& levels, bool& failed,
                     const ContourSink& sink);

// ContourSegments drawn with DrawLineWorld, level k in GraphTableColor((k + 1) mod 10).
void TraceContours(const ContourGrid& grid, int nx, int ny, const ContourAxis& xs,
                   const ContourAxis& ys, int count, const ContourLevels& levels, bool& failed);

// The contours of grid[i1..i2][j1..j2] over the current world. Both bounds 0 ask for the
// grid's range and step 0 for an automatic step; the bounds used (before rounding) and the
// step are written back.
void PrepareContours(const ContourGrid& grid, int i1, int j1, int i2, int j2,
                     Extended& firstContour, Extended& highestContour, Extended& contourStep);
