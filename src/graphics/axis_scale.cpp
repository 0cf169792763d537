/*
 * Finds round tick spacing by splitting the decimal logarithm of a range into a decade and a
 * fraction; the fraction picks the step and its subdivision. Values are narrowed to Single at
 * fixed points and kept wider in between, so moving a cast can change a result near a boundary.
 */
#include "graphics/axis_scale.h"

#include <cmath>
#include <cstdio>

#include "platform/fault.h"

namespace {

// ln 10 rounded to eight digits, as the tick rule has it.
constexpr Extended kLn10Rounded = 2.3025851L;
// A bound this close (in steps) to a multiple of the step counts as that multiple.
constexpr Extended kStepTolerance = 0.00001L;

struct StepChoice {
  Single factor;
  int nsub;
};

// A range of 30 has logarithm 1.477, so f is 0.477 and the decade 10: the step is 5 with 5 parts.
StepChoice ChooseStep(Single f) {
  if (f < 0.15f) return {0.2f, 4};
  if (f < 0.5f) return {0.5f, 5};
  if (f < 0.85f) return {1.0f, 5};
  return {2.0f, 4};
}

// Characters of the integer part (truncated towards zero) written in decimal.
int IntegerPartWidth(Extended value) {
  Extended whole = std::trunc(value);
  if (whole == 0) whole = 0;  // no sign for -0
  return std::snprintf(nullptr, 0, "%.0Lf", whole);
}

std::string Fixed(Extended value, int width, int decimals) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, "%*.*Lf", width, decimals, value);
  return buffer;
}

}  // namespace

AxisScaleResult AxisScale(Single lo, Single hi) {
  const auto range = static_cast<Single>(std::fabs(Extended(hi) - lo));
  // Written as a negation so that NaN is caught too.
  if (!(range > 0) || std::isinf(range)) RaiseFault(fault::kInvalidOperation);
  const auto L = static_cast<Single>(std::log(Extended(range)) / kLn10Rounded);
  const Extended e = std::floor(Extended(L));
  const auto f = static_cast<Single>(L - e);
  const auto p = static_cast<Single>(std::exp(kLn10Rounded * e));
  const StepChoice choice = ChooseStep(f);
  AxisScaleResult r;
  r.step = static_cast<Single>(Extended(choice.factor) * p);
  r.nsub = choice.nsub;
  // Range 30, step 5 and nsub 5 give 30 + 10 + 1 = 41; the surplus makes up for lo lying before
  // the bound.
  r.count = static_cast<int>(std::trunc(r.nsub * Extended(range) / r.step)) + 2 * r.nsub + 1;
  // 2.999995 steps count as 3 here, and 3.000005 steps still round to 3 for hi.
  r.lo = static_cast<Single>(std::floor(lo / Extended(r.step) + kStepTolerance) * r.step);
  r.hi = static_cast<Single>((std::floor(hi / Extended(r.step) - kStepTolerance) + 1) * r.step);
  return r;
}

Integer DecimalExponent(Single x) {
  if (x == 0) return 0;
  const Extended magnitude = std::fabs(Extended(x));
  const Extended decades = std::log(magnitude) / std::log(Extended(10));
  if (magnitude >= 1) return static_cast<Integer>(std::trunc(decades));
  // 0.05 has logarithm -1.3, so this gives -trunc(2.3) = -2.
  return static_cast<Integer>(-std::trunc(1 + std::fabs(decades)));
}

std::string FormatTickLabel(Single value, int exp) {
  // n leaves room for the integer part: 12.5 with exp 1 fills 2 + 3 characters as "12.50".
  const int n = IntegerPartWidth(value);
  switch (exp) {
    case -1:
    case 0:
      return Fixed(value, n + 4, 3);
    case 1:
      return Fixed(value, n + 3, 2);
    case 2:
    case 3:
      return Fixed(value, n + 1, 1);
    default: {
      const Extended scaled = value * std::exp(-exp * std::log(Extended(10)));
      return Fixed(scaled, value < 0 ? 6 : 5, 3);
    }
  }
}
