// The numbers behind plot axes: tick spacing by a 1-2-5 rule from the decade of the axis
// range, the decimal exponent of a value, and the text of a tick label. All reals are
// 32-bit as the plots store them. Pure computations; AxisScale raises fault 207 for an
// empty or infinite range.
#pragma once

#include <string>

#include "platform/types.h"

struct AxisScaleResult {
  Single lo = 0, hi = 0;  // the bounds rounded outwards to whole steps
  Single step = 0;        // distance between major ticks
  int nsub = 0;           // minor intervals per major interval (4 or 5)
  int count = 0;          // minor ticks to try after lo
};

AxisScaleResult AxisScale(Single lo, Single hi);
// 0 for 0; trunc(log10 |x|) for |x| >= 1; else -trunc(1 + |log10 |x||), which is one
// below floor(log10 |x|) at an exact power of ten.
Integer DecimalExponent(Single x);
// Fixed-point text of a tick value: 3 decimals for exp -1 and 0, 2 for exp 1, 1 for
// exp 2 and 3; otherwise the value divided by 10^exp with 3 decimals.
std::string FormatTickLabel(Single value, int exp);
