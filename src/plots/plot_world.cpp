#include "plots/plot_world.h"

#include <cmath>

namespace {

void Widen(Single& low, Single& high) {
  if (low != high) return;
  const Single half = low == 0 ? 1.0f : std::fabs(low) * 0.01f;
  low -= half;
  high += half;
}

}  // namespace

WorldRect NonEmptyWorld(const WorldRect& world) {
  WorldRect w = world;
  Widen(w.X1, w.X2);
  Widen(w.Y1, w.Y2);
  return w;
}

void DefineNonEmptyWorld(int i, const WorldRect& world) {
  const WorldRect w = NonEmptyWorld(world);
  DefineWorld(i, w.X1, w.Y1, w.X2, w.Y2);
  SelectWorld(i);
}
