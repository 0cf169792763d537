/*
 * Ties the residual vector to chi-square: over the same points and model its squares must add up
 * to what ChiSquareOver gives, and each residual keeps the sign that squaring loses. The last test
 * checks the packed wrapper, which fills the free slots of a base vector before it calls the full
 * residual function.
 */
#include "fit/residuals.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "fit/objective.h"

namespace {

Extended Model(Extended x, const ParamVector& p) { return p[1] * std::exp(-p[2] * x) + x * x; }

// The second point has no x error and the others do, so one sum covers both cases.
const std::array<FitPoint, 4> kPoints{{{0.5f, 1.7f, 0.2f, 0.1f},
                                       {1.0f, 1.3f, 0.0f, 0.3f},
                                       {2.0f, 4.9f, 0.5f, 0.2f},
                                       {3.5f, 12.0f, 1.0f, 0.7f}}};

TEST(ResidualsOver, TheSquaresSumToTheChiSquareWithAndWithoutXErrors) {
  ParamVector p{};
  p[1] = 2.5L;
  p[2] = 0.8L;
  for (const bool xErrors : {false, true}) {
    ResidualVector r;
    ResidualsOver(kPoints, Model, xErrors, p, r);
    ASSERT_EQ(r.size(), kPoints.size());
    Extended sum = 0;
    for (const Extended e : r) sum += e * e;
    const Extended chi = ChiSquareOver(kPoints, Model, xErrors, p);
    // The tolerance grows with chi-square because rounding in the two sums does.
    EXPECT_NEAR(sum, chi, 1e-16L * chi) << xErrors;
  }
}

TEST(ResidualsOver, AResidualHasTheSignOfModelLessData) {
  ParamVector p{};
  ResidualVector r;
  ResidualsOver(kPoints, Model, false, p, r);  // the model is x^2 alone
  // The points hold floats, and 1.7f is not 1.7. The expected value has to start from the same
  // float, or it would be off by far more than the tolerance.
  EXPECT_NEAR(r[0], (0.25L - Extended{1.7f}) / Extended{0.1f}, 1e-15L);
  EXPECT_NEAR(r[2], (4 - Extended{4.9f}) / Extended{0.2f}, 1e-15L);
}

TEST(MakePackedResiduals, FixedSlotsComeFromTheBaseFreeOnesFromThePackedPoint) {
  ParamVector base{};
  base[1] = 2.5L;
  // This 99 must not reach the callback: slot 2 is free, so the packed 0.8 replaces it.
  base[2] = 99;
  PackMap map;
  std::array<bool, kParamSlots + 1> free{};
  free[2] = true;
  BuildPackMap(free, 3, map);
  ParamVector seen{};
  const PackedResiduals residuals =
      MakePackedResiduals(base, map, [&seen](const ParamVector& p, ResidualVector& r) {
        seen = p;
        r = {p[1]};
      });
  PackedVector packed;
  packed[1] = 0.8L;
  ResidualVector r;
  residuals(packed, r);
  EXPECT_EQ(seen[1], 2.5L);
  EXPECT_EQ(seen[2], 0.8L);
}

}  // namespace
