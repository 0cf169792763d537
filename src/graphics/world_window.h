// The world/window layer: up to four worlds (rectangles in user units) and four windows
// (frame and plot-area rectangles in viewport pixels), and the transform from the
// current world onto the current window's plot area. User (X1, Y1) falls on the plot
// area's bottom-left corner and (X2, Y2) on its top-right one. Bad slot numbers or an
// empty world stop the program with exit code 170 and a message, in text mode.
#pragma once

#include <array>
#include <string>

#include "platform/types.h"

constexpr int kMaxWorldsGlb = 4;

struct WorldRect {
  Single X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;  // left, bottom, right, top
};

struct WindowRect {
  Integer x1 = 0, y1 = 0, x2 = 0, y2 = 0;      // frame, as defined
  Integer px1 = 0, py1 = 0, px2 = 0, py2 = 0;  // plot area the world is mapped onto
};

struct WorldWindow {
  std::array<WorldRect, kMaxWorldsGlb + 1> worlds{};  // slots 1..4
  std::array<WindowRect, kMaxWorldsGlb + 1> windows{};
  int highestWorld = 0, highestWindow = 0;
  int currentWorld = 0, currentWindow = 0;
  WorldRect world;    // copy of the current world
  WindowRect window;  // copy of the current window
  Single Ax = 0, Bx = 0, Ay = 0, By = 0;
};

// The one world/window state of the program.
WorldWindow& WorldWindows();

// The message of a world that cannot be mapped onto a window (" Xmin=Xmax !!! " or
// " Ymin=Ymax !!! "), empty for one that can. Plots test their worlds with it first, so
// that such a plot is refused in its dialogue instead of stopping the program.
std::string EmptyWorldText(const WorldRect& world);

void DefineWorld(int i, Single x1, Single y1, Single x2, Single y2);
// Copies world i into the current world; the transform follows at the next SelectWindow.
void SelectWorld(int i);
void DefineWindow(int i, int x1, int y1, int x2, int y2);
// Makes window i current and maps the current world onto its plot area.
void SelectWindow(int i);
// Pixel column and row of a user x or y, rounded to nearest (halves to even) and
// saturated to the 16-bit range.
Integer WindowX(Single x);
Integer WindowY(Single y);
