// The value of a finite extended real rounded to 18 significant decimal digits, to the
// nearest with ties to even, as printf's "%.17Le" gives it: the digits as an integer of
// 18 digits (0 for zero) and the decimal exponent of the first. Exact: integer arithmetic
// on the binary value over the range where 128 bits hold it (about 1e-10 to 1e38), and
// printf beyond it.
#pragma once

#include <cstdint>

#include "platform/types.h"

struct DecimalDigits {
  bool Negative = false;
  std::uint64_t Digits = 0;  // 10^17 <= Digits < 10^18, or 0 for a zero
  int Exponent = 0;          // the value is Digits * 10^(Exponent - 17)
};

DecimalDigits Decimal18(Extended x);
