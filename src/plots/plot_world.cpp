#include "plots/plot_world.h"

#include <cmath>

#include "ui/screen.h"

namespace {

// A value too small for 1 % of it to move it (a subnormal one) is widened by 1 as 0 is.
void Widen(Single& low, Single& high) {
  if (low != high) return;
  const Single value = low;
  const Single half = low == 0 ? 1.0f : std::fabs(low) * 0.01f;
  low = value - half;
  high = value + half;
  if (low == high) {
    low = value - 1.0f;
    high = value + 1.0f;
  }
}

}  // namespace

WorldRect NonEmptyWorld(const WorldRect& world) {
  WorldRect w = world;
  Widen(w.X1, w.X2);
  Widen(w.Y1, w.Y2);
  return w;
}

bool RefuseEmptyWorld(const WorldRect& world) {
  const std::string text = EmptyWorldText(world);
  if (text.empty()) return false;
  ShowAlert(text);
  AlertPause();
  return true;
}

void DefineNonEmptyWorld(int i, const WorldRect& world) {
  const WorldRect w = NonEmptyWorld(world);
  DefineWorld(i, w.X1, w.Y1, w.X2, w.Y2);
  SelectWorld(i);
}
