// The extent of the points held: the smallest and largest x and y over X of point 1 and
// every point's lower and upper bounds (compared as 32-bit floats), and the rectangle a
// load sets from it, widened in x by a margin of three pixels' worth of x on each side of
// a screen whose largest x pixel coordinate is maxX. The y extent gets no margin.
#pragma once

#include "state/data_set.h"
#include "state/program_state.h"

struct DataBounds {
  Single XMin = 0, YMin = 0, XMax = 0, YMax = 0;
};

// The bounds of points 1..count (count at least 1).
DataBounds PointBounds(const DataSet& data);
// 3 * (XMax - XMin) / maxX, in extended precision.
Extended XMargin(const DataBounds& bounds, int maxX);
// (XMin - m, YMin, XMax + m, YMax) with m = XMargin.
Rect4 RectWithMargin(const DataBounds& bounds, int maxX);
