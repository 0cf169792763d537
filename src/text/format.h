// Number formatting. FormatReal gives the 13-character text of every real value the
// program shows in tables: fixed notation with 6 decimals for 0.001 < |x| < 10000 and
// for 0, otherwise a blank and the scientific form with 4 significant digits. Rounding is
// halves away from zero on at most 18 significant digits of the 80-bit value.
#pragma once

#include <array>
#include <string>

#include "platform/files.h"
#include "platform/types.h"

std::string FormatReal(Extended x);
// The same 13 characters, without making a string.
using RealText = std::array<char, 13>;
RealText RealTextOf(Extended x);
void WriteRealTo(TextWriter& file, Extended x);

// Fixed form with `decimals` decimals (0 or more; "-" only for negative values, "0" before
// the point below 1); a value whose decimal exponent is 36 or more takes the scientific
// form with 18 digits instead.
std::string FixedText(Extended x, int decimals);
// Scientific form with `digits` significant digits (1 to 18; more give 18): a blank or
// "-", d.ddd, "E", the exponent's sign and 4 exponent digits.
std::string ScientificText(Extended x, int digits);
