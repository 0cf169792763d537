// The SAVE FUNCTION dialogue: the current function's values at evenly spaced points
// between a left and a right edge (DrawWindow's x edges) saved as a function array file,
// with entries to save, to edit the two edges and the number of points (2 to 300).
#pragma once

#include "platform/types.h"

void SaveFunctionMenu();
void DrawSaveFunctionScreen();
// Asks for FunctionArrayFileName, confirms an overwrite, writes the file and logs it;
// Esc at the name cancels.
void WriteFunctionArray();
// Edits a number of curve points with EnterInteger at the cursor until it lies in
// 2..300; a value outside is refused with "Illegal value, try again ... ".
void EnterCurvePoints(Integer& value);

inline constexpr const char* kSaveFunctionHelp =
    " Arrows, <Enter>, Highlighted letters - select;    <Esc> - main menu  ";
