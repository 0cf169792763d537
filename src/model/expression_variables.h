// The variables a typed formula reads: X, Y, A, B, C and D, extended reals that keep
// their values between evaluations (0 until someone sets them). The hand-entered model
// function sets X and A to D before each evaluation; the plot scaling sets X or Y.
#pragma once

#include "platform/types.h"

struct ExpressionVariables {
  Extended X = 0, Y = 0, A = 0, B = 0, C = 0, D = 0;
};

// The variables of the running program.
ExpressionVariables& ExpressionVars();
