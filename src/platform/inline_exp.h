// e^x in extended precision, computed inline: the C library's expl on x86-64 does the same
// x87 arithmetic behind a call that passes x through memory, saves and restores the
// control word and tests for errors afterwards. Over 2^-67 <= |x| < 2^15 InlineExp runs
// that arithmetic itself, with the same operations in the same order, so its value and
// the flags it raises are those of std::exp bit for bit; any other x goes to std::exp.
// Assumes round-to-nearest, which the program never changes (the library sets it for its
// two roundings to an integer and keeps the caller's mode for everything else).
#pragma once

#include <cmath>

#include "platform/types.h"

#if defined(__x86_64__) || defined(__i386__)

namespace inline_exp_detail {

// log2(e) rounded to 64 bits, and split as a 16-bit head and the rest rounded to 64 bits.
constexpr Extended kLog2e = 0xb.8aa3b295c17f0bcp-3L;
constexpr Extended kLog2eHead = 0xb.8aap-3L;
constexpr Extended kLog2eTail = 0xe.ca5705fc2eefa2p-21L;
constexpr Extended kSmallestNormal = 0x1p-16382L;

[[gnu::always_inline]] inline Extended RoundToInteger(Extended v) {
  __asm__("frndint" : "+t"(v));
  return v;
}

[[gnu::always_inline]] inline Extended TwoPowerMinusOne(Extended v) {  // |v| <= 1
  __asm__("f2xm1" : "+t"(v));
  return v;
}

[[gnu::always_inline]] inline Extended Scale(Extended v, Extended n) {  // v * 2^trunc(n)
  __asm__("fscale" : "+t"(v) : "u"(n));
  return v;
}

}  // namespace inline_exp_detail

[[gnu::always_inline]] inline Extended InlineExp(Extended x) {
  using namespace inline_exp_detail;
  const Extended size = std::fabs(x);  // quiet comparisons: a NaN raises no flag here
  if (!__builtin_isgreaterequal(size, 0x1p-67L) || !__builtin_isless(size, 0x1p15L)) {
    return std::exp(x);
  }
  // f = x log2(e) - n for the nearest integer n, with log2(e) split into a 16-bit head,
  // whose product with x's integer part is exact, and a tail.
  const Extended n = RoundToInteger(kLog2e * x), whole = RoundToInteger(x);
  const Extended f = ((whole * kLog2eHead - n) + kLog2eHead * (x - whole)) + kLog2eTail * x;
  const Extended value = Scale(TwoPowerMinusOne(f) + 1, n);
  if (!(value >= kSmallestNormal)) {
    // A result below the normal range squared, as the library does, to raise underflow.
    const volatile Extended square = value * value;
    static_cast<void>(square);
  }
  return value;
}

#else

inline Extended InlineExp(Extended x) { return std::exp(x); }

#endif
