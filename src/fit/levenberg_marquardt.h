// Levenberg-Marquardt on chi-square as the sum of squared residuals, in 80-bit, in packed
// coordinates (elements 1..n the free parameters, element m the chi-square). Each
// iteration forms the Jacobian (the model's own derivatives when the problem has them,
// else by forward differences) and tries damped Gauss-Newton steps
// v from (J^T J + lambda D) v = -J^T r, until one lowers chi-square; lambda shrinks after
// a good step (by how well the linear model predicted the decrease v gives) and grows
// after a bad one. Each step v carries the geodesic acceleration a (the same system with
// the residuals' second derivative along v, by one more evaluation) as v + a/2, which
// follows a curved valley much further than v alone, unless the probe point faults or
// leaves the bounds or a/2 is not small beside v. Each trial point is clipped into the
// bounds; the start point is moved into them; a parameter on a bound that the gradient
// pushes outwards is held there for the step.
// A trial point where the model faults counts as a worse point.
// With the model's own derivatives (the problem's Jacobian) a run that converged goes on
// polishing: damped steps with every tolerance 0 while they lower chi-square beyond its
// rounding, then undamped Gauss-Newton steps judged by the scaled gradient where
// chi-square is flat to its rounding; the run reports the stop it converged by.
// Stopping rules (least_squares_stop.h): converged when the scaled gradient at the start
// of an iteration is small, when a step accepted with little damping (lambda below 1)
// changed the parameters or chi-square little relative to their values, or when
// chi-square is 0; where no step however short lowers chi-square (lambda above
// kMaxDamping), when the Gauss-Newton step would gain or move as little. Not converged:
// the iteration limit, no step lowering chi-square otherwise, a chi-square that stopped
// falling before the run converged (kStallSteps), or a stop from the progress callback.
#pragma once

#include "fit/jacobian.h"
#include "fit/least_squares_stop.h"
#include "fit/method.h"
#include "fit/residuals.h"
#include "fit/wide_space.h"

// The method code of Levenberg-Marquardt, beside the GO FIT menu's 1, 5, 7 and 9.
constexpr Integer kMethodLevenbergMarquardt = 11;
constexpr Extended kMaxDamping = 1e32L;

// What a least-squares fit needs besides the start point: the residuals, the packed
// steps and bounds (elements 1..n) and the tolerances of the stopping rules; in the packed
// space of the parameter table, or in the wide one of any number of parameters.
template <typename V>
struct BasicLeastSquaresProblem {
  std::function<void(const V& packed, ResidualVector& residuals)> Residuals;
  int FreeCount = 0;
  V Steps, Lower, Upper;
  LeastSquaresTolerances Tolerances;
  // The residuals' derivatives from the model itself; empty: by differences.
  std::function<void(const V& packed, ResidualJacobian& jacobian)> Jacobian{};
};
using LeastSquaresProblem = BasicLeastSquaresProblem<PackedVector>;
using WideLeastSquaresProblem = BasicLeastSquaresProblem<WideVector>;

struct LeastSquaresOutcome {
  bool Converged = false;
  bool Halted = false;  // the iteration limit was reached
  int Iterations = 0;   // steps tried; a stop by the gradient or a zero chi-square takes none
  LeastSquaresStop Stop = LeastSquaresStop::None;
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

// The Jacobian at x, whose residuals are r: the problem's own where it has one that gives
// finite values without an arithmetic fault, else by differences of the kind.
ResidualJacobian JacobianAt(const LeastSquaresProblem& problem, const PackedVector& x,
                            const ResidualVector& r, Differences kind);
ResidualJacobian JacobianAt(const WideLeastSquaresProblem& problem, const WideVector& x,
                            const ResidualVector& r, Differences kind);

// The same in the wide space, without progress reports.
LeastSquaresOutcome MinimizeLeastSquares(const WideLeastSquaresProblem& problem, WideVector& x,
                                         int limit, DampingScale scale = DampingScale::Marquardt);

// The method below in the wide space, without progress reports: x in the start point, out
// the end kept; the outcome's Iterations count both runs where there were two.
LeastSquaresOutcome MinimizeLeastSquaresTwice(const WideLeastSquaresProblem& problem, WideVector& x,
                                              int limit);

// The method in the shape of the other methods, with the residuals beside the context: a
// run from the start point with Marquardt's damping and, where it did not converge or its
// end leaves a parameter undetermined (a variance inflation of 1e12 or more), a second one
// with Levenberg's (each with the limit), of which the better end is kept (converged
// first, then the lower chi-square); a stop ends both, a model fault in the second
// discards it. Element m of
// the best point is the context's objective, the engine's own chi-square. stop: the rule
// that ended the run kept.
void LevenbergMarquardtMethod(const MethodContext& context, const PackedResiduals& residuals,
                              PackedVector& x, const PackedVector& steps,
                              const LeastSquaresTolerances& tolerances, const PackedVector& lower,
                              const PackedVector& upper, Integer limit, Integer& iterationCount,
                              bool& converged, bool& methodHalted, bool& stopRequested,
                              LeastSquaresStop& stop, const PackedJacobian& jacobian = {});
