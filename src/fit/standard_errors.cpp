/*
 * Takes the residuals and their Jacobian at the given point, builds the normal matrix and inverts
 * it in place, so that its diagonal then holds the variances.
 */
#include "fit/standard_errors.h"

#include <cmath>

#include "fit/jacobian.h"

StandardErrorResult StandardErrors(const LeastSquaresProblem& problem, const PackedVector& best) {
  StandardErrorResult result;
  const int n = problem.FreeCount;
  ResidualVector r;
  problem.Residuals(best, r);
  const ResidualJacobian jacobian =
      JacobianOf(problem.Residuals, best, r, n, problem.Steps, problem.Lower, problem.Upper);
  SlotMatrix a{};
  PackedVector g{};
  NormalEquations(jacobian, r, a, g);
  if (!GaussJordanInvert(a, n)) return result;
  for (int p = 1; p <= n; ++p) {
    // Written as a negation so that NaN is skipped too.
    if (!(a[p][p] > 0) || !std::isfinite(a[p][p])) continue;
    result.Error[p] = std::sqrt(a[p][p]);
    result.Computed[p] = true;
  }
  return result;
}
