/*
 * Folds the held points into one bounding box and widens it sideways into the rectangle a load
 * sets.
 */
#include "data/data_extent.h"

#include <algorithm>

DataBounds PointBounds(const DataSet& data) {
  const RawPoint& first = data.Points[1];
  DataBounds b{first.X, first.Y, first.X, first.Y};
  for (int i = 1; i <= data.Count; ++i) {
    const RawPoint& p = data.Points[i];
    b.XMin = std::min(b.XMin, p.XLow);
    b.XMax = std::max(b.XMax, p.XHigh);
    b.YMin = std::min(b.YMin, p.YLow);
    b.YMax = std::max(b.YMax, p.YHigh);
  }
  return b;
}

Extended XMargin(const DataBounds& bounds, int maxX) {
  // For x from 0 to 639 and maxX 639 the margin is 3. The cast makes the subtraction run in
  // extended precision.
  return 3 * (static_cast<Extended>(bounds.XMax) - bounds.XMin) / maxX;
}

Rect4 RectWithMargin(const DataBounds& bounds, int maxX) {
  const Extended m = XMargin(bounds, maxX);
  return Rect4{bounds.XMin - m, bounds.YMin, bounds.XMax + m, bounds.YMax};
}
