// The parameter editor: a full-screen table of the current function's parameter slots in
// which a highlight moves over the cells (title, name, free/fixed, value, start step,
// accuracy, bounds) and Enter edits one; "*" prints the table and F2 logs it. Values are
// kept within their bounds. Fixing a slot adds 1 to Ndf, freeing one subtracts 1; leaving
// the editor (Esc) clears FitDone.
#pragma once

#include "platform/types.h"

void ParamEditor();

// Edits value with EnterReal at the cursor until the result lies in [low, high]; a value
// outside is refused with "Illegal value, try again ... " and asked for again.
void EnterBoundedReal(Extended& value, Extended low, Extended high);
