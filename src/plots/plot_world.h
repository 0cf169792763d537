// A world that the window layer accepts: a plot whose points all share one x or one y
// (a flat chi-square, a single data point) gets an edge of width 2 % of the value (or 2
// when the value is 0) around it instead of stopping the program on an empty world.
#pragma once

#include "graphics/world_window.h"

WorldRect NonEmptyWorld(const WorldRect& world);
// The world of user-set edges: true, with the world layer's message as an alert in the
// dialogue, when it is empty and the plot must not be drawn.
bool RefuseEmptyWorld(const WorldRect& world);
// Defines world i from the rectangle, widened as above, and selects it.
void DefineNonEmptyWorld(int i, const WorldRect& world);
