/*
 * Throws 16-bit fault codes as exceptions and turns a NaN or infinite result into such a fault,
 * passing finite values through unchanged.
 */
#include "platform/fault.h"

#include <cmath>

void RaiseFault(Word code) { throw RunTimeFault(code); }

Extended CheckedValue(Extended value) {
  if (std::isnan(value)) RaiseFault(fault::kInvalidOperation);
  if (std::isinf(value)) RaiseFault(fault::kOverflow);
  return value;
}

bool IsArithmeticFault(Word code) {
  return code == fault::kDivisionByZero || code == fault::kOverflow || code == fault::kUnderflow ||
         code == fault::kInvalidOperation;
}
