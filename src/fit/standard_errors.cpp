/*
 * Builds the normal matrix from the residuals and their Jacobian at the minimum, inverts it in
 * place and takes the roots of its diagonal, with one template serving both vector types.
 */
#include "fit/standard_errors.h"

#include <cmath>

#include "fit/jacobian.h"

namespace {

template <typename V>
BasicStandardErrorResult<V> ErrorsAt(const BasicLeastSquaresProblem<V>& problem, const V& best) {
  const int n = problem.FreeCount;
  BasicStandardErrorResult<V> result{SpaceFor<V>::NewVector(n), SpaceFor<V>::NewFlags(n)};
  ResidualVector r;
  problem.Residuals(best, r);
  const ResidualJacobian jacobian = JacobianAt(problem, best, r, Differences::Central);
  MatrixFor<V> a = SpaceFor<V>::NewMatrix(n);
  V g = SpaceFor<V>::NewVector(n);
  NormalEquations(jacobian, r, a, g);
  // A failed inversion returns before any error is marked as computed.
  if (!GaussJordanInvert(a, n)) return result;
  for (int p = 1; p <= n; ++p) {
    // The negated comparison also rejects NaN. Each parameter is judged alone: a diagonal of 0.04
    // gives 0.2 even if its neighbour is skipped.
    if (!(a[p][p] > 0) || !std::isfinite(a[p][p])) continue;
    result.Error[p] = std::sqrt(a[p][p]);
    result.Computed[p] = true;
  }
  return result;
}

}  // namespace

StandardErrorResult StandardErrors(const LeastSquaresProblem& problem, const PackedVector& best) {
  return ErrorsAt(problem, best);
}

WideStandardErrorResult StandardErrors(const WideLeastSquaresProblem& problem,
                                       const WideVector& best) {
  return ErrorsAt(problem, best);
}
