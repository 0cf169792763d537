// The operations of batch formulas: each one's value and its partial derivatives, in
// extended precision, shared by the compiled model and the evaluation step by step that
// finds the first fault. A power with a whole exponent up to 64 in size is computed by
// multiplying (by squaring, a negative exponent's then inverted; a negative base
// included): exact for small powers of small numbers, within a few roundings otherwise. A
// positive base to any other exponent as exp(b ln a), as the full-screen program computes
// powers (relative error about |b ln a| * 1e-19); 0, a negative base and infinities by
// the library's pow, which raises division by zero for 0 to a negative power and invalid
// for a negative base with an exponent that is not whole.
// The functions keep the interactive program's meanings: SQRT of |a|, LN of a <= 0 is
// 0.01, LOG of 0 is 0.01, FACT truncates toward zero and is 1 for n <= 0.
// A derivative that does not exist where it is asked for (SQRT at 0, a power of 0 to an
// exponent below 1) raises the flag of its computation: division by zero, or invalid.
#pragma once

#include <cmath>
#include <optional>
#include <type_traits>

#include "model/special_functions.h"
#include "platform/inline_exp.h"
#include "platform/types.h"

enum class BatchOp : Byte {
  kAdd,
  kSubtract,
  kMultiply,
  kDivide,
  kPower,
  kNegate,
  kSquare,      // a^2
  kCube,        // a^3
  kFourth,      // a^4
  kReciprocal,  // a^-1
  kAbs,         // then the functions, in the order of BatchFunction
  kSqrt,
  kSqr,
  kSin,
  kCos,
  kArctan,
  kLn,
  kLog,
  kExp,
  kFact,
};

constexpr bool IsBinaryBatchOp(BatchOp op) { return op <= BatchOp::kPower; }

// a^b as above; 2, 3, 4 and -1 as the operations of their own.
Extended BatchPower(Extended a, Extended b);
// Whether b is a whole exponent that BatchPower multiplies out (other than 0).
bool IsMultipliedExponent(Extended b);

// base^n for a whole n > 0 by squaring, with times(a, b) = a b and square(a) = a a: the one
// order of operations of the power computed and the power compiled, so both give the same
// bits.
template <typename T, typename Times, typename Square>
T PowerBySquaring(T base, unsigned n, const Times& times, const Square& square) {
  std::optional<T> power;
  for (; n > 0; n >>= 1) {
    if (n & 1) power = power ? times(*power, base) : base;
    if (n > 1) base = square(base);
  }
  return *power;
}
Extended BatchSqrtSlope(Extended a, Extended y);  // of sqrt(|a|), whose value is y
Extended BatchArctanSlope(Extended a);
Extended BatchPowerBaseSlope(Extended a, Extended b, Extended y);
Extended BatchPowerExponentSlope(Extended a, Extended y);

inline constexpr Extended kBatchLn10 = 2.302585092994045684017991454684364208L;

template <BatchOp kOp>
[[gnu::always_inline]] inline Extended BatchValue(Extended a, Extended b) {
  using enum BatchOp;
  if constexpr (kOp == kAdd) return a + b;
  if constexpr (kOp == kSubtract) return a - b;
  if constexpr (kOp == kMultiply) return a * b;
  if constexpr (kOp == kDivide) return a / b;
  if constexpr (kOp == kPower) return BatchPower(a, b);
  if constexpr (kOp == kNegate) return -a;
  if constexpr (kOp == kSquare || kOp == kSqr) return a * a;
  if constexpr (kOp == kCube) return a * a * a;
  if constexpr (kOp == kFourth) {
    const Extended s = a * a;
    return s * s;
  }
  if constexpr (kOp == kReciprocal) return 1 / a;
  if constexpr (kOp == kAbs) return std::fabs(a);
  if constexpr (kOp == kSqrt) return std::sqrt(std::fabs(a));
  if constexpr (kOp == kSin) return std::sin(a);
  if constexpr (kOp == kCos) return std::cos(a);
  if constexpr (kOp == kArctan) return std::atan(a);
  if constexpr (kOp == kLn) return a > 0 ? std::log(a) : 0.01L;
  if constexpr (kOp == kLog) return a == 0 ? 0.01L : std::log(a) / kBatchLn10;
  if constexpr (kOp == kExp) return InlineExp(a);
  if constexpr (kOp == kFact) return Factorial(a);
  static_cast<void>(b);
}

// d(a op b)/da, for the value y.
template <BatchOp kOp>
[[gnu::always_inline]] inline Extended BatchSlopeLeft(Extended a, Extended b, Extended y) {
  using enum BatchOp;
  if constexpr (kOp == kAdd || kOp == kSubtract) return 1;
  if constexpr (kOp == kMultiply) return b;
  if constexpr (kOp == kDivide) return 1 / b;
  if constexpr (kOp == kPower) return BatchPowerBaseSlope(a, b, y);
  if constexpr (kOp == kNegate) return -1;
  if constexpr (kOp == kSquare || kOp == kSqr) return 2 * a;
  if constexpr (kOp == kCube) return 3 * (a * a);
  if constexpr (kOp == kFourth) return 4 * (a * a * a);
  if constexpr (kOp == kReciprocal) return -(y * y);
  if constexpr (kOp == kAbs) return a > 0 ? 1 : a < 0 ? -1 : 0;
  if constexpr (kOp == kSqrt) return BatchSqrtSlope(a, y);
  if constexpr (kOp == kSin) return std::cos(a);
  if constexpr (kOp == kCos) return -std::sin(a);
  if constexpr (kOp == kArctan) return BatchArctanSlope(a);
  if constexpr (kOp == kLn) return a > 0 ? 1 / a : 0;
  if constexpr (kOp == kLog) return a == 0 ? 0 : 1 / (a * kBatchLn10);
  if constexpr (kOp == kExp) return y;
  if constexpr (kOp == kFact) return 0;
  static_cast<void>(a), static_cast<void>(b), static_cast<void>(y);
}

// d(a op b)/db, for the value y (binary operations only).
template <BatchOp kOp>
[[gnu::always_inline]] inline Extended BatchSlopeRight(Extended a, Extended b, Extended y) {
  using enum BatchOp;
  static_assert(IsBinaryBatchOp(kOp));
  if constexpr (kOp == kAdd) return 1;
  if constexpr (kOp == kSubtract) return -1;
  if constexpr (kOp == kMultiply) return a;
  if constexpr (kOp == kDivide) return -y / b;
  if constexpr (kOp == kPower) return BatchPowerExponentSlope(a, y);
  static_cast<void>(a), static_cast<void>(b), static_cast<void>(y);
}

// Calls f(std::integral_constant<BatchOp, op>{}): one switch that makes op a constant.
template <typename F>
[[gnu::always_inline]] inline decltype(auto) WithBatchOp(BatchOp op, F&& f) {
  using enum BatchOp;
  switch (op) {
#define QUORVIX_BATCH_OP_CASE(name) \
  case name:                        \
    return f(std::integral_constant<BatchOp, name>{});
    QUORVIX_BATCH_OP_CASE(kAdd)
    QUORVIX_BATCH_OP_CASE(kSubtract)
    QUORVIX_BATCH_OP_CASE(kMultiply)
    QUORVIX_BATCH_OP_CASE(kDivide)
    QUORVIX_BATCH_OP_CASE(kPower)
    QUORVIX_BATCH_OP_CASE(kNegate)
    QUORVIX_BATCH_OP_CASE(kSquare)
    QUORVIX_BATCH_OP_CASE(kCube)
    QUORVIX_BATCH_OP_CASE(kFourth)
    QUORVIX_BATCH_OP_CASE(kReciprocal)
    QUORVIX_BATCH_OP_CASE(kAbs)
    QUORVIX_BATCH_OP_CASE(kSqrt)
    QUORVIX_BATCH_OP_CASE(kSqr)
    QUORVIX_BATCH_OP_CASE(kSin)
    QUORVIX_BATCH_OP_CASE(kCos)
    QUORVIX_BATCH_OP_CASE(kArctan)
    QUORVIX_BATCH_OP_CASE(kLn)
    QUORVIX_BATCH_OP_CASE(kLog)
    QUORVIX_BATCH_OP_CASE(kExp)
    QUORVIX_BATCH_OP_CASE(kFact)
#undef QUORVIX_BATCH_OP_CASE
  }
  return f(std::integral_constant<BatchOp, kAdd>{});
}
