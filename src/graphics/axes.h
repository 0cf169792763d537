// The framed plot: DrawAxes shrinks the current window's stored plot area to make room
// for tick labels, selects the window again (so the transform follows), draws the frame
// with ticks on all four sides and labels on the left and bottom, and a "*10" exponent
// label where an axis uses a common power of ten. It leaves GraphColor1, solid lines and
// centre/top justification set. Sizes follow the current text style's "0".
#pragma once

#include "platform/types.h"

// The label of a tick value, printed as 0 when it lies more than four decades below the
// axis exponent; drawn in the current justification.
void DrawTickLabel(int x, int y, int exp, Single value);
void DrawAxes();
