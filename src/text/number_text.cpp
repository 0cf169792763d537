/*
 * Turns typed text into numbers, giving no value unless the whole text fits the syntax. Both
 * converters skip leading blanks only, so a trailing blank fails. The real one rebuilds the text
 * in a normal form for strtold; the integer one accumulates digits itself.
 */
#include "text/number_text.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

std::optional<Extended> ConvertReal(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::string normal;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) normal += text[i++];
  // Counts the point as well as the integer digits, so "5.", ".5" and even "." (read as 0) pass,
  // while a bare sign fails.
  std::size_t mantissa = 0;
  std::string intDigits, fracDigits;
  while (i < text.size() && IsDigit(text[i])) intDigits += text[i++], ++mantissa;
  if (i < text.size() && text[i] == '.') {
    ++i, ++mantissa;
    while (i < text.size() && IsDigit(text[i])) fracDigits += text[i++];
  }
  if (mantissa == 0) return std::nullopt;
  // Missing parts become 0: "-.5E3" reaches strtold as "-0.5e3".
  normal += (intDigits.empty() ? "0" : intDigits) + "." + (fracDigits.empty() ? "0" : fracDigits);
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    std::string exponent;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) exponent += text[i++];
    std::size_t expDigits = 0;
    long magnitude = 0;
    while (i < text.size() && IsDigit(text[i])) {
      // Growth stops at 100000, so a long run of exponent digits cannot overflow and still fails
      // the limit below.
      if (magnitude < 100000) magnitude = magnitude * 10 + (text[i] - '0');
      exponent += text[i++];
      ++expDigits;
    }
    if (expDigits == 0 || magnitude >= 4999) return std::nullopt;
    normal += "e" + exponent;
  }
  if (i != text.size()) return std::nullopt;
  const Extended value = std::strtold(normal.c_str(), nullptr);
  // An exponent under the limit can still overflow to infinity, as "1E4950" does.
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<long long> ConvertInteger(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  }
  if (i == text.size()) return std::nullopt;
  long long value = 0;
  for (; i < text.size(); ++i) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
    int digit;
    if (IsDigit(c)) {
      digit = c - '0';
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return std::nullopt;
    }
    value = value * base + digit;
    // Checked after each digit, so the product stays below 2^36. The limit is on the magnitude:
    // "-$1F" gives -31, and -4294967295 is accepted.
    if (value > 0xFFFFFFFFLL) return std::nullopt;  // beyond the 32-bit range
  }
  return negative ? -value : value;
}

long long IntegerOrZero(std::string_view text) { return ConvertInteger(text).value_or(0); }
