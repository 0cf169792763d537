#include "fit/pass_history.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Pass i of a run that makes `lead` passes of its own and then goes round `cycle` passes.
ComplexPass PassOf(long i, long lead, long cycle) {
  const long k = i < lead ? i : lead + (i - lead) % cycle;
  ComplexPass pass;
  pass.SimplexPoint[1] = static_cast<Extended>(k);
  pass.SimplexSpread[1] = 0.5L;
  pass.GradientPoint[1] = static_cast<Extended>(k) / 3;
  return pass;
}

// The number (from 0) of the first pass found to repeat, or -1.
long FirstRepeatFound(long lead, long cycle, long passes) {
  PassHistory history(2);
  for (long i = 0; i < passes; ++i)
    if (history.Repeats(PassOf(i, lead, cycle))) return i;
  return -1;
}

// A cycle no longer than the passes kept is found at its first repeat, pass lead + cycle;
// a longer one some passes later, within three times the passes up to its first repeat.
TEST(PassHistory, FindsACycleOfAnyLength) {
  const long kept = PassHistory::kRecentPasses;
  const struct {
    long lead, cycle;
  } cases[] = {{0, 1},      {5, 1},        {3, 2},    {10, 3},     {0, kept},
               {300, kept}, {7, kept + 1}, {0, 1000}, {5000, 3000}};
  for (const auto& c : cases) {
    const long first = c.lead + c.cycle;
    const long found = FirstRepeatFound(c.lead, c.cycle, 10 * first);
    if (c.cycle <= kept) {
      EXPECT_EQ(found, first) << c.lead << " + " << c.cycle;
    } else {
      EXPECT_GE(found, first) << c.lead << " + " << c.cycle;
      EXPECT_LE(found, 3 * first) << c.lead << " + " << c.cycle;
    }
  }
}

// Passes that differ in any of their three points, or in an element's last bit, are
// different passes.
TEST(PassHistory, APassRepeatsOnlyBitForBit) {
  PassHistory history(2);
  ComplexPass pass = PassOf(1, 10, 1);
  ASSERT_FALSE(history.Repeats(pass));
  ComplexPass spread = pass, gradient = pass, chi = pass;
  spread.SimplexSpread[1] = 0.25L;
  gradient.GradientPoint[1] = std::nextafter(pass.GradientPoint[1], 1.0L);
  chi.GradientPoint[2] = 1;
  for (const ComplexPass& other : {spread, gradient, chi}) EXPECT_FALSE(history.Repeats(other));
  EXPECT_TRUE(history.Repeats(pass));
  EXPECT_TRUE(history.Repeats(chi));
}

}  // namespace
