// The number texts against the plain way of making them: printf's 18 digits of the value,
// rounded again as text. The 18 digits must be printf's "%.17Le" for random values over
// the whole range, values next to powers of ten, exact halves between two 18-digit
// numbers (ties go to the even one) and values that round up to a power of ten; and every
// form and digit count must give the plain text for random values, halves at every
// rounding position, values next to the form's limits, zeros and non-finite values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "text/decimal_digits.h"
#include "text/format.h"

namespace {

namespace plain {

// The value as 18 significant decimal digits and the decimal exponent of the first.
struct Decimal {
  bool negative = false;
  std::string digits;  // 18 digits, or more after a rounding carry
  int exponent = 0;
};

Decimal ToDecimal(Extended x) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.17Le", x);
  Decimal d;
  const char* p = buffer;
  if (*p == '-') {
    d.negative = true;
    ++p;
  }
  for (; *p && *p != 'e'; ++p) {
    if (*p != '.') d.digits += *p;
  }
  if (*p == 'e') d.exponent = std::atoi(p + 1);
  return d;
}

// Keeps `count` leading digits (count may be 0 or negative), rounding half away from
// zero; a carry adds a digit in front and raises the exponent.
void RoundDigits(Decimal& d, int count) {
  if (count >= static_cast<int>(d.digits.size())) return;
  if (count < 0) {
    d.digits = "0";
    return;
  }
  const bool up = d.digits[count] >= '5';
  d.digits.resize(count);
  if (up) {
    int i = count - 1;
    while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
    if (i >= 0) {
      ++d.digits[i];
    } else {
      d.digits.insert(d.digits.begin(), '1');
      ++d.exponent;
    }
  }
}

std::string NonFinite(Extended x) {
  if (std::isnan(x)) return "NAN";
  return x < 0 ? "-INF" : "+INF";
}

std::string ScientificText(Extended x, int digits) {
  if (!std::isfinite(x)) return " " + NonFinite(x);
  Decimal d = ToDecimal(x);
  if (x == 0) d.exponent = 0;
  RoundDigits(d, digits);
  std::string out = d.negative ? "-" : " ";
  out += d.digits[0];
  out += '.';
  out += d.digits.substr(1, digits - 1);
  char exp[16];
  std::snprintf(exp, sizeof exp, "E%c%04d", d.exponent < 0 ? '-' : '+', std::abs(d.exponent));
  return out + exp;
}

std::string FixedText(Extended x, int decimals) {
  if (!std::isfinite(x)) return NonFinite(x);
  if (x != 0 && std::fabs(x) >= 1e36L) return ScientificText(x, 18);
  Decimal d = ToDecimal(x);
  if (x == 0) d.exponent = 0;
  const int kept = d.exponent + 1 + decimals;  // digits before the rounding position
  RoundDigits(d, kept);
  // Digits now stand for value digits d[0] at 10^exponent.
  std::string integerPart, fraction;
  for (int e = d.exponent; e >= -decimals; --e) {
    const int index = d.exponent - e;
    const char digit =
        (kept < 0 || index >= static_cast<int>(d.digits.size())) ? '0' : d.digits[index];
    (e >= 0 ? integerPart : fraction) += digit;
  }
  while (fraction.size() < static_cast<std::size_t>(decimals))
    fraction.insert(fraction.begin(), '0');
  if (integerPart.empty()) integerPart = "0";
  const bool allZero = integerPart.find_first_not_of('0') == std::string::npos &&
                       fraction.find_first_not_of('0') == std::string::npos;
  std::string out = (d.negative && !allZero) ? "-" : "";
  out += integerPart;
  if (decimals > 0) out += "." + fraction;
  return out;
}

}  // namespace plain

Extended FromBits(std::uint64_t mantissa, unsigned signAndExponent) {
  Extended x = 0;
  unsigned char bytes[sizeof(Extended)] = {};
  std::memcpy(bytes, &mantissa, 8);
  bytes[8] = static_cast<unsigned char>(signAndExponent);
  bytes[9] = static_cast<unsigned char>(signAndExponent >> 8);
  std::memcpy(&x, bytes, sizeof x);
  return x;
}

std::vector<Extended> Values() {
  std::vector<Extended> v = {
      0,    -0.0L, 1e-3L, -1e-3L, 1e4L,   9999.9999995L, 0.0009999995L, 0.5L,      2.5e-7L, 5e-7L,
      1.5L, -2.5L, 1e36L, -1e36L, 1e-40L, 1e300L,        INFINITY,      -INFINITY, NAN};
  for (int k = -45; k <= 45; ++k) {
    const Extended p = std::pow(10.0L, k);
    for (Extended q : {p, 5 * p, 9.9995L * p, 9.99995L * p, 9.9999995L * p}) {
      v.push_back(q);
      v.push_back(-q);
      v.push_back(std::nextafter(q, 0.0L));
      v.push_back(std::nextafter(q, 20 * q));
    }
  }
  std::mt19937_64 rng(1225);
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t mantissa = rng() | (1ULL << 63);
    const unsigned exponent = i % 5 == 0 ? 1 + rng() % 32765 : 16383 - 60 + rng() % 120;
    v.push_back(FromBits(mantissa, exponent | (rng() % 2 ? 0x8000u : 0)));
    // Short decimals: halves at the sixth decimal and at the fourth digit.
    v.push_back(static_cast<Extended>(rng() % 20000000) / 2e6L);
    v.push_back(static_cast<Extended>(rng() % 200000) *
                std::pow(10.0L, static_cast<int>(rng() % 20) - 10) / 2);
  }
  return v;
}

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

TEST(NumberTexts, EqualThePlainWayOfMakingThem) {
  int wrong = 0;
  auto check = [&](const std::string& what, const std::string& got, const std::string& want) {
    if (got == want || ++wrong > 10) return;
    ADD_FAILURE() << what << ": " << got << " instead of " << want;
  };
  for (Extended x : Values()) {
    char name[64];
    std::snprintf(name, sizeof name, "%.20Lg", x);
    // The 13 characters: a blank and 4 digits outside (0.001, 10000), else 6 decimals.
    const bool scientific = x != 0 && (std::fabs(x) >= 10000.0L || std::fabs(x) <= 0.001L);
    std::string real = scientific ? " " + plain::ScientificText(x, 4) : plain::FixedText(x, 6);
    real.insert(0, real.size() < 13 ? 13 - real.size() : 0, ' ');
    check(std::string("FormatReal ") + name, FormatReal(x), real);
    for (int decimals : {0, 1, 5, 6, 10, 18, 20, 30})
      check("FixedText " + std::to_string(decimals) + " " + name, FixedText(x, decimals),
            plain::FixedText(x, decimals));
    for (int digits : {1, 4, 17, 18, 19, 25})
      check("ScientificText " + std::to_string(digits) + " " + name, ScientificText(x, digits),
            plain::ScientificText(x, digits));
  }
  EXPECT_EQ(wrong, 0);
}

}  // namespace
