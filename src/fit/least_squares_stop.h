// How a Levenberg-Marquardt run ends: the tolerances of its stopping rules and the rule
// that ended it. The rules look at the point the run has reached, not at its start:
// Parameters, a step that was nearly the Gauss-Newton step changed every parameter by at
// most Parameters times its new value; ChiSquare, such a step lowered chi-square by at
// most ChiSquare times its value, actually and as the linear model predicted, or no step
// lowers chi-square and the Gauss-Newton step promises no more; Gradient, the scaled
// gradient max_p |J_p . r| / (|J_p| |r|), the largest cosine between the residuals and a
// column of the Jacobian (MINPACK's gtol), is at most Gradient. With a tolerance of 0 a
// rule stops only on an exact 0. The defaults lie near what 80-bit arithmetic still
// tells apart at a minimum (chi-square's own rounding reaches 1e-15 of it on NIST's
// MGH10), so that they stop fits there and do not stop them short of it.
#pragma once

#include "platform/types.h"

struct LeastSquaresTolerances {
  Extended Parameters = 1e-10L;
  Extended ChiSquare = 1e-14L;
  Extended Gradient = 1e-12L;
};

enum class LeastSquaresStop {
  None,            // not run
  Parameters,      // converged: the parameters' relative change
  ChiSquare,       // converged: chi-square's relative change
  Gradient,        // converged: the scaled gradient
  ZeroChiSquare,   // converged: chi-square is 0
  IterationLimit,  // not converged: the limit was reached
  Damping,         // not converged: no step however short lowers chi-square
  Stopped,         // not converged: stopped on request
  Stalled,         // not converged: chi-square stopped falling (kStallSteps, kStallFall)
};

// A run stalls when its last kStallSteps steps lowered chi-square by at most kStallFall of
// its value in all: a pace at which the iteration limit would pass long before the steps
// got anywhere (a long curved valley falls by percents over as many).
constexpr int kStallSteps = 100;
constexpr Extended kStallFall = 1e-9L;

// True for the rules that mean a minimum was reached.
bool IsConvergedStop(LeastSquaresStop stop);
// "parameters", "chi_square", "gradient", "zero_chi_square", "iteration_limit",
// "damping", "stopped", "stalled"; "" for None.
const char* StopName(LeastSquaresStop stop);
