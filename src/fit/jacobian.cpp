#include "fit/jacobian.h"

#include <cfloat>
#include <cmath>

namespace {

const Extended kRelativeStep = std::cbrt(LDBL_EPSILON);

}  // namespace

Extended DifferenceStep(Extended value, Extended startStep) {
  Extended scale = std::fabs(value);
  if (scale == 0) scale = std::fabs(startStep);
  if (scale == 0) scale = 1;
  return kRelativeStep * scale;
}

ResidualJacobian JacobianOf(const PackedResiduals& residuals, const PackedVector& x, int n,
                            const PackedVector& steps, const PackedVector& lower,
                            const PackedVector& upper) {
  ResidualVector plus, minus;
  ResidualJacobian jacobian;
  jacobian.Columns = n;
  for (int j = 1; j <= n; ++j) {
    const Extended h = DifferenceStep(x[j], steps[j]);
    PackedVector high = x, low = x;
    high[j] = x[j] + h;
    low[j] = x[j] - h;
    if (high[j] > upper[j]) high[j] = x[j];
    if (low[j] < lower[j]) low[j] = x[j];
    residuals(high, plus);
    residuals(low, minus);
    if (j == 1) {
      jacobian.Rows = static_cast<int>(plus.size());
      jacobian.Values.assign(plus.size() * static_cast<std::size_t>(n), 0);
    }
    const Extended width = high[j] - low[j];
    for (int i = 0; i < jacobian.Rows; ++i)
      jacobian.At(i, j - 1) = width != 0 ? (plus[i] - minus[i]) / width : 0;
  }
  return jacobian;
}

void NormalEquations(const ResidualJacobian& jacobian, const ResidualVector& r, SlotMatrix& a,
                     PackedVector& g) {
  const int n = jacobian.Columns;
  for (int p = 1; p <= n; ++p) {
    Extended gradient = 0;
    for (int i = 0; i < jacobian.Rows; ++i) gradient += jacobian.At(i, p - 1) * r[i];
    g[p] = gradient;
    for (int q = 1; q <= p; ++q) {
      Extended sum = 0;
      for (int i = 0; i < jacobian.Rows; ++i) sum += jacobian.At(i, p - 1) * jacobian.At(i, q - 1);
      a[p][q] = a[q][p] = sum;
    }
  }
}
