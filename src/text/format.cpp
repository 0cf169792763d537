#include "text/format.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "text/decimal_digits.h"

namespace {

constexpr int kKeptDigits = 18;

constexpr std::array<std::uint64_t, kKeptDigits + 2> kPowersOfTen = [] {
  std::array<std::uint64_t, kKeptDigits + 2> p{};
  p[0] = 1;
  for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
  return p;
}();

std::uint64_t PowerOfTen(int n) { return kPowersOfTen[static_cast<std::size_t>(n)]; }

// digits / 10^drop, rounded half away from zero on the first dropped digit.
std::uint64_t DropDigits(std::uint64_t digits, int drop) {
  if (drop <= 0) return digits;
  if (drop > kKeptDigits) return 0;  // the first dropped digit is a leading 0
  const std::uint64_t kept = digits / PowerOfTen(drop - 1);
  return kept / 10 + (kept % 10 >= 5 ? 1 : 0);
}

// v in exactly `width` digits, leading zeros included; the end of what was written.
char* PutDigits(char* out, std::uint64_t v, int width) {
  for (int i = width - 1; i >= 0; --i, v /= 10) out[i] = static_cast<char>('0' + v % 10);
  return out + width;
}

void PutDigits(std::string& out, std::uint64_t v, int width) {
  char buffer[24];
  out.append(buffer, PutDigits(buffer, v, width));
}

int DigitCount(std::uint64_t v) {
  int n = 1;
  while (v >= 10) v /= 10, ++n;
  return n;
}

std::string NonFinite(Extended x) {
  if (std::isnan(x)) return "NAN";
  return x < 0 ? "-INF" : "+INF";
}

// The scientific form of d with 1 to 18 digits into out (26 characters at most).
char* ScientificChars(const DecimalDigits& d, int digits, char* out) {
  std::uint64_t kept = DropDigits(d.Digits, kKeptDigits - digits);
  int exponent = d.Digits == 0 ? 0 : d.Exponent;
  if (kept == PowerOfTen(digits)) kept /= 10, ++exponent;  // a carry into a new digit
  *out++ = d.Negative ? '-' : ' ';
  const std::uint64_t unit = PowerOfTen(digits - 1);
  *out++ = static_cast<char>('0' + kept / unit);
  *out++ = '.';
  out = PutDigits(out, kept % unit, digits - 1);
  *out++ = 'E';
  *out++ = exponent < 0 ? '-' : '+';
  return PutDigits(out, static_cast<std::uint64_t>(std::abs(exponent)), 4);
}

// Digits kept by the fixed form with `decimals` decimals.
int KeptByFixed(const DecimalDigits& d, int decimals) {
  return (d.Digits == 0 ? 0 : d.Exponent) + 1 + decimals;
}

// Whether FixedChars can make the fixed form: the units of 10^-decimals fit in 64 bits.
bool FixedFits(const DecimalDigits& d, int decimals) {
  return decimals <= kKeptDigits && (KeptByFixed(d, decimals) <= kKeptDigits || d.Digits == 0);
}

// The fixed form of d into out (58 characters at most), when FixedFits.
char* FixedChars(const DecimalDigits& d, int decimals, char* out) {
  const std::uint64_t u = DropDigits(d.Digits, kKeptDigits - KeptByFixed(d, decimals));
  const std::uint64_t scale = PowerOfTen(decimals), whole = u / scale;
  if (d.Negative && u != 0) *out++ = '-';
  out = PutDigits(out, whole, DigitCount(whole));
  if (decimals == 0) return out;
  *out++ = '.';
  return PutDigits(out, u % scale, decimals);
}

// The fixed form with more decimals than 64-bit units hold, or more digits than the 18
// kept (zeros follow them).
std::string WideFixedText(const DecimalDigits& d, int decimals) {
  const int kept = KeptByFixed(d, decimals);
  std::string units;
  if (kept <= kKeptDigits || d.Digits == 0) {
    const std::uint64_t u = DropDigits(d.Digits, kKeptDigits - kept);
    PutDigits(units, u, DigitCount(u));
  } else {
    PutDigits(units, d.Digits, kKeptDigits);
    units.append(static_cast<std::size_t>(kept - kKeptDigits), '0');
  }
  const auto fraction = static_cast<std::size_t>(decimals);
  if (units.size() <= fraction) units.insert(0, fraction + 1 - units.size(), '0');
  const bool zero = units.find_first_not_of('0') == std::string::npos;
  std::string out = (d.Negative && !zero) ? "-" : "";
  out.append(units, 0, units.size() - fraction);
  if (decimals > 0) out.append(".").append(units, units.size() - fraction, fraction);
  return out;
}

bool Scientific(Extended x) {
  const Extended a = std::fabs(x);
  return x != 0 && (a >= 10000.0L || a <= 0.001L);
}

}  // namespace

std::string ScientificText(Extended x, int digits) {
  if (!std::isfinite(x)) return " " + NonFinite(x);
  char buffer[32];
  return {buffer, ScientificChars(Decimal18(x), std::clamp(digits, 1, kKeptDigits), buffer)};
}

std::string FixedText(Extended x, int decimals) {
  if (!std::isfinite(x)) return NonFinite(x);
  if (x != 0 && std::fabs(x) >= 1e36L) return ScientificText(x, 18);
  decimals = std::max(decimals, 0);
  const DecimalDigits d = Decimal18(x);
  if (!FixedFits(d, decimals)) return WideFixedText(d, decimals);
  char buffer[64];
  return {buffer, FixedChars(d, decimals, buffer)};
}

RealText RealTextOf(Extended x) {
  RealText text;
  text.fill(' ');
  if (!std::isfinite(x)) {
    const std::string t = Scientific(x) ? " " + ScientificText(x, 4) : FixedText(x, 6);
    std::copy(t.begin(), t.end(), text.end() - static_cast<std::ptrdiff_t>(t.size()));
    return text;
  }
  const DecimalDigits d = Decimal18(x);
  char buffer[64];
  char* end = buffer;
  if (Scientific(x)) {
    *end++ = ' ';
    end = ScientificChars(d, 4, end);
  } else {
    end = FixedChars(d, 6, end);  // |x| < 10000: the units fit, in 13 characters at most
  }
  std::copy(buffer, end, text.end() - (end - buffer));
  return text;
}

std::string FormatReal(Extended x) {
  const RealText text = RealTextOf(x);
  return {text.begin(), text.end()};
}

void WriteRealTo(TextWriter& file, Extended x) { file.Write(FormatReal(x)); }
