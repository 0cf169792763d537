// Levenberg-Marquardt on chi-square as the sum of squared residuals, in 80-bit, in packed
// coordinates (elements 1..n the free parameters, element m the chi-square). Each
// iteration forms the Jacobian by forward differences and tries damped Gauss-Newton steps
// v from (J^T J + lambda D) v = -J^T r, until one lowers chi-square; lambda shrinks after
// a good step (by how well the linear model predicted the decrease v gives) and grows
// after a bad one. Each step v carries the geodesic acceleration a (the same system with
// the residuals' second derivative along v, by one more evaluation) as v + a/2, which
// follows a curved valley much further than v alone, unless the probe point faults or
// leaves the bounds or a/2 is not small beside v. Each trial point is clipped into the
// bounds; the start point is moved into them; a parameter on a bound that the gradient
// pushes outwards is held there for the step.
// A trial point where the model faults counts as a worse point.
// Stopping rules: converged when an accepted step taken with little damping (lambda
// below 1) moved every parameter by at most its accuracy and lowered chi-square by at
// most the chi-square accuracy (the packed effective accuracies, elements 1..n and m),
// when chi-square is 0, or when no step however short lowers chi-square (lambda above
// kMaxDamping: a minimum at the working precision). Not converged: the iteration limit
// (methodHalted) or a stop from the progress callback.
#pragma once

#include "fit/method.h"
#include "fit/residuals.h"

// The method code of Levenberg-Marquardt, beside the GO FIT menu's 1, 5, 7 and 9.
constexpr Integer kMethodLevenbergMarquardt = 11;
constexpr Extended kMaxDamping = 1e32L;

// What a least-squares fit needs besides the start point: the residuals and the packed
// steps, accuracies and bounds (elements 1..n; accuracies also m).
struct LeastSquaresProblem {
  PackedResiduals Residuals;
  int FreeCount = 0;
  PackedVector Steps, Accuracies, Lower, Upper;
};

struct LeastSquaresOutcome {
  bool Converged = false;
  bool Halted = false;  // the iteration limit was reached
  int Iterations = 0;
};

// How the damping weighs the parameters: by each one's own curvature (Marquardt: the
// steps do not depend on the parameters' units, however far apart) or all by the largest
// (Levenberg: the best-determined parameters move first, which keeps some starts off a
// plateau).
enum class DampingScale { Marquardt, Levenberg };

// Minimises from x (elements 1..n in; out the best point with its sum of squares in
// element n + 1). Calls progress, when given, once per iteration, numbering the
// iterations on from firstIteration.
LeastSquaresOutcome MinimizeLeastSquares(const LeastSquaresProblem& problem, PackedVector& x,
                                         int limit, const MethodContext* progress,
                                         bool& stopRequested,
                                         DampingScale scale = DampingScale::Marquardt,
                                         int firstIteration = 0);

// The method in the shape of the other methods, with the residuals beside the context:
// two runs from the start point, with Marquardt's and then Levenberg's damping (each with
// the limit), of which the better end is kept (converged first, then the lower
// chi-square); a stop ends both, a model fault in the second discards it. Element m of
// the best point is the context's objective, the engine's own chi-square.
void LevenbergMarquardtMethod(const MethodContext& context, const PackedResiduals& residuals,
                              PackedVector& x, const PackedVector& steps, PackedVector& accuracies,
                              const PackedVector& lower, const PackedVector& upper, Integer limit,
                              Integer& iterationCount, bool& converged, bool& methodHalted,
                              bool& stopRequested);
