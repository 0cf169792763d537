/*
 * Holds the one mapping from user units to pixels. Define calls fill numbered slots, Select calls
 * copy a slot into the current state, and SelectWindow also derives the four coefficients that
 * WindowX and WindowY apply. A redefined slot therefore has no effect on drawing until it is
 * selected again.
 */
#include "graphics/world_window.h"

#include <cmath>
#include <limits>
#include <string>

#include "display/graph.h"
#include "platform/services.h"

namespace {

[[noreturn]] void WorldWindowError(const std::string& text) {
  Graph().RestoreCrtMode();
  Terminate(170, text);
}

Integer ToPixel(Extended value) {
  constexpr Extended kLow = std::numeric_limits<Integer>::min();
  constexpr Extended kHigh = std::numeric_limits<Integer>::max();
  // NaN fails every comparison below, so it is caught first; the range tests precede the cast
  // because converting an out-of-range value is undefined. 2.5 gives 2, 3.5 gives 4 and 40000
  // gives 32767.
  if (std::isnan(value)) return std::numeric_limits<Integer>::min();
  const Extended rounded = std::nearbyint(value);  // the default mode rounds halves to even
  if (rounded < kLow) return static_cast<Integer>(kLow);
  if (rounded > kHigh) return static_cast<Integer>(kHigh);
  return static_cast<Integer>(rounded);
}

}  // namespace

WorldWindow& WorldWindows() {
  static WorldWindow state;
  return state;
}

std::string EmptyWorldText(const WorldRect& world) {
  if (world.X1 == world.X2) return " Xmin=Xmax !!! ";
  if (world.Y1 == world.Y2) return " Ymin=Ymax !!! ";
  return {};
}

void DefineWorld(int i, Single x1, Single y1, Single x2, Single y2) {
  WorldWindow& w = WorldWindows();
  if (i < 1 || i > kMaxWorldsGlb) WorldWindowError("MaxWorldsGlb=" + std::to_string(kMaxWorldsGlb));
  w.worlds[i] = WorldRect{x1, y1, x2, y2};
  if (i > w.highestWorld) w.highestWorld = i;
}

void SelectWorld(int i) {
  WorldWindow& w = WorldWindows();
  // Defining slot 3 first also makes slots 1 and 2 selectable; they are still all zero, and
  // SelectWindow then rejects them as empty.
  if (i < 1 || i > w.highestWorld)
    WorldWindowError("MaxWorldsGlb=" + std::to_string(kMaxWorldsGlb));
  w.currentWorld = i;
  w.world = w.worlds[i];
}

void DefineWindow(int i, int x1, int y1, int x2, int y2) {
  WorldWindow& w = WorldWindows();
  if (i < 1 || i > kMaxWorldsGlb || x1 < 0 || x2 > Graph().GetMaxX() || y1 < 0 ||
      y2 > Graph().GetMaxY()) {
    WorldWindowError("DefineWindow error !!!\n");
  }
  const auto x1i = static_cast<Integer>(x1), y1i = static_cast<Integer>(y1);
  const auto x2i = static_cast<Integer>(x2), y2i = static_cast<Integer>(y2);
  // Frame and plot area start out equal, so defining a window again undoes any shrinking by a
  // title or axes.
  w.windows[i] = WindowRect{x1i, y1i, x2i, y2i, x1i, y1i, x2i, y2i};
  if (i > w.highestWindow) w.highestWindow = i;
}

void SelectWindow(int i) {
  WorldWindow& w = WorldWindows();
  if (i < 1 || i > w.highestWindow) WorldWindowError("SelectWindow error !!!\n");
  // Equal bounds would make a divisor below zero in width, so the check comes before the division.
  if (const std::string empty = EmptyWorldText(w.world); !empty.empty())
    WorldWindowError(empty.substr(0, empty.size() - 1) + "\n");
  w.currentWindow = i;
  w.window = w.windows[i];
  const WindowRect& p = w.window;
  const WorldRect& u = w.world;
  w.Ax = static_cast<Single>(Extended(p.px2 - p.px1) / (Extended(u.X2) - u.X1));
  w.Bx = static_cast<Single>(p.px1 - Extended(u.X1) * w.Ax);
  // Y1 - Y2 makes Ay negative for an upright world. With Y from 0 to 1 and rows 1 to 468, Ay is
  // -467 and By is 468, so 0 maps to row 468 and 1 to row 1.
  w.Ay = static_cast<Single>(Extended(p.py2 - p.py1) / (Extended(u.Y1) - u.Y2));
  w.By = static_cast<Single>(p.py1 - Extended(u.Y2) * w.Ay);
}

Integer WindowX(Single x) {
  const WorldWindow& w = WorldWindows();
  return ToPixel(Extended(w.Ax) * x + w.Bx);
}

Integer WindowY(Single y) {
  const WorldWindow& w = WorldWindows();
  return ToPixel(Extended(w.Ay) * y + w.By);
}
