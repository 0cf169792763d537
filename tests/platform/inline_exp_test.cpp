#include "platform/inline_exp.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cstring>
#include <limits>
#include <random>

namespace {

struct Outcome {
  Extended value;
  int flags;
};

template <typename Exp>
Outcome Run(Exp exp, Extended x) {
  std::feclearexcept(FE_ALL_EXCEPT);
  const volatile Extended value = exp(x);
  const int flags = std::fetestexcept(FE_ALL_EXCEPT);
  std::feclearexcept(FE_ALL_EXCEPT);
  return {value, flags};
}

// The 80 bits of an extended real (the padding after them is not part of the value).
bool SameBits(Extended a, Extended b) { return std::memcmp(&a, &b, 10) == 0; }

Extended WithExponent(std::uint64_t mantissa, std::uint16_t exponent) {
  unsigned char bytes[sizeof(Extended)] = {};
  std::memcpy(bytes, &mantissa, 8);
  std::memcpy(bytes + 8, &exponent, 2);
  Extended x;
  std::memcpy(&x, bytes, sizeof x);
  return x;
}

void ExpectLikeLibrary(Extended x) {
  const Outcome library = Run([](Extended v) { return std::exp(v); }, x);
  const Outcome inlined = Run(InlineExp, x);
  EXPECT_TRUE(SameBits(library.value, inlined.value)) << std::hexfloat << x;
  EXPECT_EQ(library.flags, inlined.flags) << std::hexfloat << x;
}

TEST(InlineExp, MatchesTheLibraryBitForBitAndFlagForFlag) {
  std::mt19937_64 random(20261225);
  std::uniform_real_distribution<double> peak(-60, 60), wide(-12000, 12000);
  for (int i = 0; i < 200000; ++i) {
    const std::uint64_t mantissa = random() | (std::uint64_t{1} << 63);
    // Every exponent from below 2^-67 to beyond 2^15, either sign, all 64 bits random.
    const auto exponent = static_cast<std::uint16_t>(0x3fb0 + random() % 0x70);
    const Extended anyBits = WithExponent(mantissa, exponent);
    ExpectLikeLibrary(random() % 2 ? anyBits : -anyBits);
    const Extended t = peak(random);
    ExpectLikeLibrary(t * t * -0.5L);  // a Gauss peak's argument
    ExpectLikeLibrary(wide(random));   // overflow and results below the normal range
    if (HasFailure()) return;
  }
}

TEST(InlineExp, EdgesOfItsRangeAndSpecialValues) {
  constexpr Extended kInf = std::numeric_limits<Extended>::infinity();
  constexpr Extended kMax = std::numeric_limits<Extended>::max();
  const Extended cases[] = {0.0L,
                            -0.0L,
                            1,
                            -1,
                            0.5L,
                            -0.5L,
                            0x1p-67L,
                            -0x1p-67L,
                            0x1p-68L,
                            std::nextafter(0x1p15L, 0.0L),
                            -std::nextafter(0x1p15L, 0.0L),
                            0x1p15L,
                            -0x1p15L,
                            11356.5L,  // just above the largest finite result
                            11356.52L,
                            -11355.1L,  // around the smallest normal result
                            -11399.5L,  // around the smallest result below it
                            -11400.0L,
                            kMax,
                            -kMax,
                            kInf,
                            -kInf,
                            std::numeric_limits<Extended>::quiet_NaN(),
                            std::numeric_limits<Extended>::denorm_min()};
  for (Extended x : cases) ExpectLikeLibrary(x);
  for (int k = -16450; k <= 16390; k += 7) {  // every scale the result can take
    ExpectLikeLibrary(k * 0.6931471805599453094L);
  }
}

}  // namespace
