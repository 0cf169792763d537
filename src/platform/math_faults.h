// Arithmetic fault detection around model, formula and numeric evaluation, cheap enough to run
// around every evaluation: ClearMathFlags before a computation, RaiseEvaluationFaults
// after it, which raises a pending division by zero as 200, an overflow as 205 and an
// invalid operation as 207. PoleValue and OverflowValue give an infinity with that flag.
#pragma once

#include "platform/types.h"

// Clears the division-by-zero, overflow and invalid-operation flags (x87 and SSE on x86).
void ClearMathFlags();

// True when a division by zero, an overflow or an invalid operation is pending.
bool MathFaultPending();

// Raises the pending fault, if any, and clears the flags. When one computation raised
// several flags, the division by zero or overflow comes first: an invalid operation
// after them is usually their consequence (0 * inf, inf - inf).
void RaiseEvaluationFaults();

// +infinity with the division-by-zero flag raised (a pole of the function).
Extended PoleValue();
// +infinity with the overflow flag raised (a result beyond the extended range).
Extended OverflowValue();
