// The 18 digits and exponent of an extended value against printf's "%.17Le" of it: random
// values over the whole range, values next to powers of ten, exact halves between two
// 18-digit numbers (ties go to the even one) and values that round up to a power of ten.
#include "ui/decimal_digits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

std::string Printed(Extended x) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.17Le", x);
  return buffer;
}

std::string FromDigits(Extended x) {
  const DecimalDigits d = Decimal18(x);
  std::string digits = std::to_string(d.Digits);
  if (d.Digits == 0) digits = std::string(18, '0');
  char exponent[16];
  std::snprintf(exponent, sizeof exponent, "e%c%02d", d.Exponent < 0 ? '-' : '+',
                std::abs(d.Exponent));
  return (d.Negative ? "-" : "") + digits.substr(0, 1) + "." + digits.substr(1) + exponent;
}

Extended FromBits(std::uint64_t mantissa, unsigned signAndExponent) {
  Extended x = 0;
  unsigned char bytes[sizeof(Extended)] = {};
  std::memcpy(bytes, &mantissa, 8);
  bytes[8] = static_cast<unsigned char>(signAndExponent);
  bytes[9] = static_cast<unsigned char>(signAndExponent >> 8);
  std::memcpy(&x, bytes, sizeof x);
  return x;
}

std::vector<Extended> Cases() {
  std::vector<Extended> values = {0,
                                  -0.0L,
                                  1,
                                  -1,
                                  0.5L,
                                  0.001L,
                                  10000,
                                  1e-10L,
                                  1e38L,
                                  1e300L,
                                  1e-300L,
                                  123456789012345678.5L,
                                  123456789012345677.5L,
                                  999999999999999999.5L,
                                  999999999999999998.5L,
                                  0.3L,
                                  2.0L / 3};
  for (int k = -40; k <= 40; ++k) {
    const Extended p = std::pow(10.0L, k);
    values.push_back(p);
    values.push_back(std::nextafter(p, 0.0L));
    values.push_back(std::nextafter(p, 2 * p));
  }
  std::mt19937_64 rng(22);
  for (int i = 0; i < 200000; ++i) {
    const std::uint64_t mantissa = rng() | (1ULL << 63);
    // Most exponents around the fast range, some across the whole range.
    const unsigned exponent = i % 4 == 0 ? 1 + rng() % 32765 : 16383 - 140 + rng() % 280;
    values.push_back(FromBits(mantissa, exponent | (rng() % 2 ? 0x8000u : 0)));
  }
  // Exact halves: an 18-digit integer and a half, scaled by powers of two.
  for (int i = 0; i < 20000; ++i) {
    const Extended whole =
        static_cast<Extended>(100000000000000000ULL + rng() % 900000000000000000ULL);
    values.push_back(std::ldexp(whole + 0.5L, static_cast<int>(rng() % 40) - 20));
  }
  return values;
}

TEST(Decimal18, GivesWhatPrintfGives) {
  int wrong = 0;
  for (Extended x : Cases()) {
    if (FromDigits(x) == Printed(x)) continue;
    ADD_FAILURE() << Printed(x) << " but " << FromDigits(x);
    if (++wrong == 10) break;
  }
}

}  // namespace
