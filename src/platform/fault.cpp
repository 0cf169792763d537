#include "platform/fault.h"

#include <cfenv>
#include <cmath>

void RaiseFault(Word code) { throw RunTimeFault(code); }

void ClearMathFaults() { std::feclearexcept(FE_ALL_EXCEPT); }

void CheckMathFaults() {
  const int flags = std::fetestexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID);
  if (flags == 0) return;
  std::feclearexcept(FE_ALL_EXCEPT);
  if (flags & FE_INVALID) RaiseFault(fault::kInvalidOperation);
  if (flags & FE_DIVBYZERO) RaiseFault(fault::kDivisionByZero);
  RaiseFault(fault::kOverflow);
}

Extended CheckedValue(Extended value) {
  if (std::isnan(value)) RaiseFault(fault::kInvalidOperation);
  if (std::isinf(value)) RaiseFault(fault::kOverflow);
  return value;
}
