// Standard errors of the free parameters from the curvature at a chi-square minimum: the
// square roots of the diagonal of (J^T J)^-1, J the Jacobian of the residuals there (the
// problem's own, else by central differences). Since chi-square is the sum of the squared
// residuals, (J^T J)^-1 is the covariance of the parameters for the errors of the data as given; it
// is not scaled by chi-square / NDF. A singular matrix or a diagonal that is not positive gives no
// error.
#pragma once

#include <array>

#include "fit/levenberg_marquardt.h"

template <typename V>
struct BasicStandardErrorResult {
  V Error{};               // elements 1..n
  FlagsFor<V> Computed{};  // per packed index
};
using StandardErrorResult = BasicStandardErrorResult<PackedVector>;
using WideStandardErrorResult = BasicStandardErrorResult<WideVector>;

StandardErrorResult StandardErrors(const LeastSquaresProblem& problem, const PackedVector& best);
WideStandardErrorResult StandardErrors(const WideLeastSquaresProblem& problem,
                                       const WideVector& best);
