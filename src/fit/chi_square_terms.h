// One point's part of chi-square, the same arithmetic in every sum and residual: without
// x errors the residual (f - y) / ey of the model value f; with x errors the model value is
// the mean of its values f1, f2 at the ends of the x-error interval, and the square of
// their difference adds to the variance ey^2.
#pragma once

#include <array>
#include <cmath>

#include "platform/types.h"

// The ends of the interval x -+ xError / 2, the lower one first.
inline std::array<Extended, 2> IntervalEnds(Extended x, Extended xError) {
  const Extended halfWidth = 0.5L * xError;
  return {x - halfWidth, x + halfWidth};
}

inline Extended PlainResidual(Extended f, Extended y, Extended ey) { return (f - y) / ey; }

inline Extended PlainTerm(Extended f, Extended y, Extended ey) {
  const Extended r = PlainResidual(f, y, ey);
  return r * r;
}

inline Extended XErrorResidual(Extended f1, Extended f2, Extended y, Extended ey) {
  const Extended spread = f2 - f1;
  return (0.5L * (f1 + f2) - y) / std::sqrt(ey * ey + spread * spread);
}

inline Extended XErrorTerm(Extended f1, Extended f2, Extended y, Extended ey) {
  const Extended r = 0.5L * (f1 + f2) - y, spread = f2 - f1;
  return r * r / (ey * ey + spread * spread);
}
