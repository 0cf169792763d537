// PlotPoint, one point of a curve (two 32-bit reals, x first), and the computations that
// fill curve arrays. Curve arrays are indexed from 1 (element 0 unused); first and last
// name the part in use. Nothing here draws.
#pragma once

#include <span>

#include "platform/types.h"

struct PlotPoint {
  Single x = 0, y = 0;
};

// Sets the x of points first..last evenly from a to b (last > first); y is not touched.
// last = first would divide the step by zero and raises fault 200; last < first sets
// nothing.
void FillAbscissae(std::span<PlotPoint> points, int first, int last, Single a, Single b);
// Copies the points first..last with y > 0 to target[1..] as (x, ln y); afterwards
// first = 1 and last = the number copied (0 when no y was positive).
void LogOrdinates(std::span<const PlotPoint> source, std::span<PlotPoint> target, int& first,
                  int& last);
