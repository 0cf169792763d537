#include "text/decimal_digits.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

using U128 = unsigned __int128;

constexpr int kDigits = 18;
constexpr std::uint64_t kLow = 100000000000000000ULL;    // 10^17
constexpr std::uint64_t kHigh = 1000000000000000000ULL;  // 10^18
constexpr int kMaxPowerOfFive = 27;                      // 5^27 < 2^64
constexpr int kMaxPowerOfTen = 38;                       // 10^38 < 2^127
constexpr int kMaxBinaryExponent = 1650;  // where the decimal exponent estimate holds

static_assert(std::numeric_limits<Extended>::digits == 64, "x87 extended reals");

constexpr std::array<U128, kMaxPowerOfTen + 1> Powers(unsigned base) {
  std::array<U128, kMaxPowerOfTen + 1> p{};
  p[0] = 1;
  for (int i = 1; i <= kMaxPowerOfTen; ++i) p[i] = p[i - 1] * base;
  return p;
}

constexpr auto kPowersOfFive = Powers(5);
constexpr auto kPowersOfTen = Powers(10);

int BitLength(U128 v) {
  const auto high = static_cast<std::uint64_t>(v >> 64), low = static_cast<std::uint64_t>(v);
  if (high) return 128 - __builtin_clzll(high);
  return low ? 64 - __builtin_clzll(low) : 0;
}

// m * 2^e * 10^s as the fraction num / den; false when 128 bits cannot hold them.
bool Scaled(std::uint64_t m, int e, int s, U128& num, U128& den) {
  num = m, den = 1;
  if (s >= 0) {
    if (s > kMaxPowerOfFive) return false;
    num *= kPowersOfFive[s];  // < 2^127
    e += s;
  } else {
    if (-s > kMaxPowerOfTen) return false;
    den = kPowersOfTen[-s];
  }
  if (e >= 0) {
    if (BitLength(num) + e > 127) return false;
    num <<= e;
  } else {
    if (BitLength(den) - e > 127) return false;
    den <<= -e;
  }
  return true;
}

bool FastDigits(Extended a, DecimalDigits& d) {
  unsigned char bytes[sizeof(Extended)];
  std::memcpy(bytes, &a, sizeof a);
  std::uint64_t m;
  std::memcpy(&m, bytes, 8);
  const int biased = (bytes[8] | (bytes[9] << 8)) & 0x7FFF;
  if (biased == 0 || !(m >> 63)) return false;  // subnormal or unnormal
  const int e = biased - 16383 - 63;
  // 2^(e + 63) <= a < 2^(e + 64): the decimal exponent is floor((e + 63) log10 2), which
  // the product with 78913 / 2^18 gives over the range used here, or one more.
  if (e + 63 < -kMaxBinaryExponent || e + 63 > kMaxBinaryExponent) return false;
  int exponent = ((e + 63) * 78913) >> 18;
  for (int tries = 0; tries < 2; ++tries, ++exponent) {
    U128 num, den;
    if (!Scaled(m, e, kDigits - 1 - exponent, num, den)) return false;
    // den is a power of two for most values: a shift then does the division.
    const bool binary = (den & (den - 1)) == 0;
    const int shift = binary ? BitLength(den) - 1 : 0;
    U128 q = binary ? num >> shift : num / den;
    if (q < kLow) return false;  // the estimate was too high: never expected
    if (q >= kHigh) continue;
    const U128 rest = binary ? num & (den - 1) : num % den;
    const U128 twice = rest * 2;  // the rest < den < 2^127
    if (twice > den || (twice == den && (q & 1))) ++q;
    d.Digits = static_cast<std::uint64_t>(q);
    d.Exponent = exponent;
    if (q == kHigh) d.Digits = kLow, ++d.Exponent;  // rounded up to the next power of ten
    return true;
  }
  return false;
}

DecimalDigits PrintedDigits(Extended x) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.17Le", x);
  DecimalDigits d;
  const char* p = buffer;
  if (*p == '-') d.Negative = true, ++p;
  for (; *p && *p != 'e'; ++p) {
    if (*p != '.') d.Digits = d.Digits * 10 + static_cast<std::uint64_t>(*p - '0');
  }
  if (*p == 'e') d.Exponent = std::atoi(p + 1);
  return d;
}

}  // namespace

DecimalDigits Decimal18(Extended x) {
  DecimalDigits d;
  if (x == 0) {
    d.Negative = std::signbit(x);
    return d;
  }
  d.Negative = x < 0;
  if (FastDigits(std::fabs(x), d)) return d;
  return PrintedDigits(x);
}
