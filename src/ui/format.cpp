#include "ui/format.h"

#include <cmath>
#include <cstdio>

#include "platform/services.h"
#include "ui/decimal_digits.h"

namespace {

// The value as 18 significant decimal digits and the decimal exponent of the first.
struct Decimal {
  bool negative = false;
  std::string digits;  // 18 digits, or more after a rounding carry
  int exponent = 0;
};

Decimal ToDecimal(Extended x) {
  const DecimalDigits exact = Decimal18(x);
  Decimal d;
  d.negative = exact.Negative;
  d.digits.resize(18);
  std::uint64_t v = exact.Digits;
  for (int i = 17; i >= 0; --i, v /= 10) d.digits[i] = static_cast<char>('0' + v % 10);
  d.exponent = exact.Exponent;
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

}  // namespace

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

std::string FormatReal(Extended x) {
  const Extended a = std::fabs(x);
  std::string text;
  if (x != 0 && (a >= 10000.0L || a <= 0.001L)) {
    text = " " + ScientificText(x, 4);
  } else {
    text = FixedText(x, 6);
  }
  if (text.size() < 13) text.insert(0, 13 - text.size(), ' ');
  return text;
}

void WriteReal(Extended x) { Con().Write(FormatReal(x)); }

void WriteRealTo(TextWriter& file, Extended x) { file.Write(FormatReal(x)); }
