// The data-and-fit plot: the data points inside the draw window with their error bars,
// the fitted curve, the sub-function curves (other catalogue functions with the current
// values) and the additional functions (with values from their parameter files) in the
// colours of GraphColorTable, and dotted lines at fit-range bounds inside the window, all
// in X' and Y' units. "*" prints the page (with a caption naming non-identity scales);
// Esc, a letter naming no function or a parameter file that does not fit returns to text
// mode. The current function is the same afterwards, also when a fault unwinds. A draw
// window whose scaled edges are equal in x or y is refused with an alert in text mode.
#pragma once

#include <string>

// " " + Y' + "  vs  " + X', both trimmed.
std::string ScaleCaption();
// True when either scale is not the identity ("X" and "Y", trimmed).
bool ScalesNamed();

void DrawFit();
