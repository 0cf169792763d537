#include "model/special_functions.h"

#include <array>
#include <cmath>

#include "platform/fault.h"
#include "platform/math_faults.h"

namespace {

// The power series 1/Gamma(t) = sum of c[k] * t^k, k = 1..19 (element 0 unused), with the
// published coefficients rounded to ten decimals.
constexpr std::array<Extended, 20> kRecipGamma = {
    0.0L,           1.0L,           0.5772156649L,  -0.6558780715L, -0.0420026350L,
    0.1665386113L,  -0.0421977345L, -0.0096219715L, 0.0072189432L,  -0.0011651675L,
    -0.0002152416L, 0.0001280502L,  -0.0000201348L, -0.0000012504L, 0.0000011330L,
    -0.0000002056L, 0.0000000061L,  0.0000000050L,  -0.0000000011L, 0.0000000001L};

// Integer parts are taken as 16-bit numbers; beyond them Gamma overflows (or, below,
// vanishes) long before.
constexpr Extended kIntegerPartLimit = 32768;

}  // namespace

Extended PolyValue(Extended t, const ParamVector& p, int n) {
  Extended r = p[n + 1];
  for (int k = n; k >= 1; --k) r = p[k] + t * r;
  return r;
}

Extended RisingProduct(Extended t, int n) {
  Extended r = 1;
  for (int i = 0; i < n; ++i) r *= t + i;
  return r;
}

Extended Factorial(Extended a) {
  constexpr int kLargestFactorial = 1754;  // 1755! exceeds the extended range
  if (!(a < kLargestFactorial + 1)) return OverflowValue();
  return RisingProduct(1, a > 0 ? static_cast<int>(a) : 0);
}

Extended RecipGammaSeries(Extended t) {
  Extended r = kRecipGamma[19] * t;
  for (int k = 18; k >= 1; --k) r = t * (r + kRecipGamma[k]);
  return r;
}

Extended GammaOf(Extended t) {
  if (std::isnan(t)) RaiseFault(fault::kInvalidOperation);
  // The integer part is a 16-bit number: Gamma overflows long before its upper end, and
  // below its lower end every argument is taken like its fractional part, as below.
  if (t >= kIntegerPartLimit) return OverflowValue();
  const Extended whole = std::trunc(t);
  const int n = whole <= -kIntegerPartLimit ? -1 : static_cast<int>(whole);
  const Extended f = t - whole;
  // (n - 1)! for n >= 1; 0 and the negative integers give 1.
  if (f == 0) return RisingProduct(1, n - 1);
  // f (f + 1) ... (f + n - 1) Gamma(f); for t < 0 no reflection is done, so the value is
  // Gamma of the fractional part.
  return RisingProduct(f, n) / RecipGammaSeries(f);
}
