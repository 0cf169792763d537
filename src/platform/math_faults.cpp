#include "platform/math_faults.h"

#include <cfenv>
#include <limits>

#include "platform/fault.h"

namespace {

constexpr unsigned kFaultFlags = FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID;

}  // namespace

// On x86 the x87 status word and MXCSR are read and cleared directly, and cleared only
// when a fault flag is set: the library calls save and restore the whole x87 environment
// and cost several times as much.
#if defined(__x86_64__) || defined(__i386__)

namespace {

void ReadFlags(unsigned short& status, unsigned& csr) {
  __asm__ volatile("fnstsw %0\n\tstmxcsr %1" : "=m"(status), "=m"(csr) : : "memory");
}

}  // namespace

void ClearMathFlags() {
  unsigned short status;
  unsigned csr;
  ReadFlags(status, csr);
  if (status & kFaultFlags) __asm__ volatile("fnclex" : : : "memory");
  if (csr & kFaultFlags) {
    csr &= ~0x3Fu;
    __asm__ volatile("ldmxcsr %0" : : "m"(csr) : "memory");
  }
}

bool MathFaultPending() {
  unsigned short status;
  unsigned csr;
  ReadFlags(status, csr);
  return ((status | csr) & kFaultFlags) != 0;
}

#else

void ClearMathFlags() { std::feclearexcept(FE_ALL_EXCEPT); }

bool MathFaultPending() { return std::fetestexcept(kFaultFlags) != 0; }

#endif

void RaiseEvaluationFaults() {
  if (!MathFaultPending()) return;
  const int flags = std::fetestexcept(kFaultFlags);
  std::feclearexcept(FE_ALL_EXCEPT);
  if (flags & FE_DIVBYZERO) RaiseFault(fault::kDivisionByZero);
  if (flags & FE_OVERFLOW) RaiseFault(fault::kOverflow);
  RaiseFault(fault::kInvalidOperation);
}

Extended PoleValue() {
  volatile Extended zero = 0;
  return 1 / zero;
}

Extended OverflowValue() {
  volatile Extended big = std::numeric_limits<Extended>::max();
  return big * 2;
}
