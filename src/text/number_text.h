// Number conversion of typed and read text. A real: leading blanks, an optional sign,
// digits with an optional point (a lone point reads as 0, a sign alone fails), an
// optional exponent (E or e, optional sign, at least one digit; 4999 or more fails);
// anything left over, a trailing blank included, fails. A whole number: leading blanks,
// an optional sign, decimal digits or "$" and hexadecimal digits.
#pragma once

#include <optional>
#include <string_view>

#include "platform/types.h"

std::optional<Extended> ConvertReal(std::string_view text);
std::optional<long long> ConvertInteger(std::string_view text);
// The whole-number reading of option files: a text that does not convert gives 0.
long long IntegerOrZero(std::string_view text);
