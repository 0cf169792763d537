#include "model/special_functions.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>

#include "platform/fault.h"
#include "platform/math_faults.h"

namespace {

constexpr Extended kExact = 1e-17L;  // relative, for sums and products of a few terms
// Relative accuracy of the 19-term series of 1/Gamma with ten-decimal coefficients over
// |f| < 1 (worst near f = -0.9: 6e-10, measured against mpmath's gamma).
constexpr Extended kSeries = 1e-9L;

void ExpectRelative(Extended expected, Extended actual, Extended tolerance) {
  EXPECT_NEAR(static_cast<double>(actual / expected), 1.0, static_cast<double>(tolerance))
      << "expected " << static_cast<double>(expected) << ", got " << static_cast<double>(actual);
}

ParamVector Params(std::initializer_list<Extended> values) {
  ParamVector p{};
  int i = 1;
  for (Extended v : values) p[i++] = v;
  return p;
}

TEST(PolyValue, SumsTheCoefficientsFromSlotOne) {
  // 1 + 2t + ... + 8t^7 at t = 0.5 is 3.921875 (exact in binary).
  EXPECT_EQ(PolyValue(0.5L, Params({1, 2, 3, 4, 5, 6, 7, 8}), 7), 3.921875L);
  // n = 0 is the constant term only; slot 2 is not read.
  EXPECT_EQ(PolyValue(10, Params({4, 99}), 0), 4);
  EXPECT_EQ(PolyValue(-2, Params({1, 0, 0, 1}), 3), -7);  // 1 + t^3
}

TEST(RisingProduct, MultipliesNFactorsFromT) {
  EXPECT_EQ(RisingProduct(1, 5), 120);        // 1*2*3*4*5
  EXPECT_EQ(RisingProduct(0.5L, 3), 1.875L);  // 0.5*1.5*2.5
  EXPECT_EQ(RisingProduct(7, 0), 1);
  EXPECT_EQ(RisingProduct(7, -3), 1);
}

TEST(RecipGammaSeries, IsOneOverGammaNearZeroAndOne) {
  EXPECT_EQ(RecipGammaSeries(0), 0);
  // At t = 1 the series is the sum of the rounded coefficients, 1.0000000003 (mpmath),
  // within 3e-10 of 1/Gamma(1) = 1.
  EXPECT_NEAR(static_cast<double>(RecipGammaSeries(1)), 1.0000000003, 1e-15);
  EXPECT_NEAR(static_cast<double>(RecipGammaSeries(-1)), 0.0, 1e-9);  // a pole of Gamma
}

struct GammaCase {
  Extended t;
  Extended expected;  // mpmath gamma(t), 25 digits
};

TEST(GammaOf, MatchesGammaAwayFromThePoles) {
  const GammaCase cases[] = {
      {1, 1},
      {2, 1},
      {5, 24},
      {10, 362880},
      {0.5L, 1.772453850905516027298167L},   // sqrt(pi)
      {1.5L, 0.8862269254527580136490837L},  // sqrt(pi)/2
      {2.5L, 1.329340388179137020473626L},   // 3 sqrt(pi)/4
      {7.25L, 1155.381013919989687202704L},
      {-0.3L, -4.326851108825192618937237L},
      {-0.5L, -3.544907701811032054596335L},  // -2 sqrt(pi)
      // Below -1 the value is Gamma of the fractional part: no reflection is done.
      {-1.5L, -3.544907701811032054596335L},  // Gamma(-0.5)
      {-4.7L, -4.273669982410843315704339L},  // Gamma(-0.7): python math.gamma, 16 digits
      // Whole numbers at or below 1 give 1.
      {0, 1},
      {-2, 1},
      {-40000, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.t));
    ExpectRelative(c.expected, GammaOf(c.t), c.t == std::trunc(c.t) ? kExact : kSeries);
  }
}

TEST(GammaOf, LargeArgumentsOverflow) {
  for (Extended t : {1800.0L, 40000.0L}) {
    ClearMathFlags();
    GammaOf(t);
    EXPECT_TRUE(std::fetestexcept(FE_OVERFLOW));
  }
  ClearMathFlags();
  ExpectRelative(-3.544907701811032054596335L, GammaOf(-40000.5L), kSeries);
  EXPECT_FALSE(MathFaultPending());
}

}  // namespace
