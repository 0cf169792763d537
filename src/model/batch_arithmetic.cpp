#include "model/batch_arithmetic.h"

#include <cmath>
#include <limits>

#include "model/special_functions.h"
#include "platform/math_faults.h"

namespace {

constexpr Extended kInfinity = std::numeric_limits<Extended>::infinity();
constexpr Extended kLargestMultipliedExponent = 64;

}  // namespace

bool IsMultipliedExponent(Extended b) {
  return b != 0 && b == std::trunc(b) && std::fabs(b) <= kLargestMultipliedExponent;
}

Extended BatchPower(Extended a, Extended b) {
  using enum BatchOp;
  if (b == 2) return BatchValue<kSquare>(a, 0);
  if (b == 3) return BatchValue<kCube>(a, 0);
  if (b == 4) return BatchValue<kFourth>(a, 0);
  if (b == -1) return BatchValue<kReciprocal>(a, 0);
  if (IsMultipliedExponent(b)) {
    const Extended power = PowerBySquaring(
        a, static_cast<unsigned>(std::fabs(b)), [](Extended x, Extended y) { return x * y; },
        [](Extended x) { return BatchValue<BatchOp::kSquare>(x, 0); });
    return b > 0 ? power : 1 / power;
  }
  if (a > 0 && a < kInfinity) return InlineExp(b * std::log(a));
  return std::pow(a, b);
}

Extended BatchSqrtSlope(Extended a, Extended y) {
  if (a == 0) return PoleValue();
  return (a > 0 ? 0.5L : -0.5L) / y;
}

// 1 / (1 + a^2), with 1/a for large a so that a^2 cannot overflow.
Extended BatchArctanSlope(Extended a) {
  if (std::fabs(a) <= 1) return 1 / (1 + a * a);
  const Extended t = 1 / a;
  return t * t / (1 + t * t);
}

// b a^(b-1): b y / a, or at a = 0 the power itself, which may have no slope there.
Extended BatchPowerBaseSlope(Extended a, Extended b, Extended y) {
  if (b == 0) return 0;
  if (a != 0) return b * (y / a);
  return b * BatchPower(a, b - 1);
}

// y ln a; 0 where the power is 0. A negative base has a power only at whole exponents,
// so no slope along the exponent: ln a raises invalid.
Extended BatchPowerExponentSlope(Extended a, Extended y) {
  if (y == 0) return 0;
  return y * std::log(a);
}
