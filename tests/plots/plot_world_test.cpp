#include "plots/plot_world.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// A world the plots widen must be one the window layer accepts, whatever the value: one
// whose edges still coincide would stop the program.
TEST(NonEmptyWorld, EveryWidenedWorldHasAnArea) {
  const Single values[] = {0.0f,
                           -0.0f,
                           3.0f,
                           -250.0f,
                           1e30f,
                           std::numeric_limits<Single>::min(),
                           std::numeric_limits<Single>::denorm_min(),
                           -1e-44f};
  for (const Single v : values) {
    const WorldRect w = NonEmptyWorld({v, v, v, v});
    EXPECT_EQ(EmptyWorldText(w), "") << v;
    EXPECT_LT(w.X1, w.X2) << v;
    EXPECT_LT(w.Y1, w.Y2) << v;
  }
  const WorldRect kept = NonEmptyWorld({1, 2, 3, 4});
  EXPECT_EQ(kept.X1, 1);
  EXPECT_EQ(kept.Y2, 4);
}

TEST(EmptyWorldText, NamesTheEdgesThatCoincide) {
  EXPECT_EQ(EmptyWorldText({1, 2, 1, 3}), " Xmin=Xmax !!! ");
  EXPECT_EQ(EmptyWorldText({1, 2, 4, 2}), " Ymin=Ymax !!! ");
  EXPECT_EQ(EmptyWorldText({1, 2, 4, 3}), "");
}

}  // namespace
