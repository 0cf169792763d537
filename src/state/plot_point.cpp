/*
 * Spaces x values evenly along a curve and turns ordinates into logarithms.
 */
#include "state/plot_point.h"

#include <cmath>

#include "platform/fault.h"

void FillAbscissae(std::span<PlotPoint> points, int first, int last, Single a, Single b) {
  if (last == first) RaiseFault(fault::kDivisionByZero);  // a single point has no step
  const auto step = static_cast<Single>((Extended(b) - a) / (last - first));
  for (int i = first; i <= last; ++i) {
    points[i].x = static_cast<Single>(Extended(i - first) * step + a);
  }
}

void LogOrdinates(std::span<const PlotPoint> source, std::span<PlotPoint> target, int& first,
                  int& last) {
  int count = 0;
  for (int i = first; i <= last; ++i) {
    // With first at least 1, count never passes i, so source and target may be the same array.
    const PlotPoint p = source[i];
    if (p.y > 0) target[++count] = PlotPoint{p.x, static_cast<Single>(std::log(Extended(p.y)))};
  }
  first = 1;
  last = count;
}
