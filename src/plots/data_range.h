// The display of all data points with the fit range: the bounds of the range were drawn
// dashed on entry, and the bound being moved is marked by a dotted column of inverted
// pixels that moves with the keys (Home/End choose the bound, the arrows step it by a
// tenth, a hundredth, a thousandth or a ten-thousandth of the data's x extent). The
// bounds stay within the data extent but are not kept in order.
#pragma once

#include "state/program_state.h"

enum class RangeBound { kLeft, kRight };

// The four step sizes: a tenth to a ten-thousandth of the x extent.
struct RangeSteps {
  Extended tenth = 0, hundredth = 0, thousandth = 0, tenThousandth = 0;
};

RangeSteps StepsFor(const Rect4& extent);
// The signed step of a key of the display (0 for keys that do not move a bound).
Extended StepForKey(Byte key, const RangeSteps& steps);
// Moves the bound by the step when it stays within the data extent: the left bound may
// reach the extent's left edge but not its right one, the right bound the other way.
void MoveBound(Rect4& range, const Rect4& extent, RangeBound bound, Extended step);

// Inverts every fourth pixel of the bound's column in the plot area (twice restores the
// screen); nothing for a bound at or beyond the draw window's edge.
void ToggleBoundMarker(RangeBound bound);
// The graphics screen until Esc; the draw window is reset to the data extent first.
void ShowDataRange();
