/*
 * Builds the matrix of residual derivatives by finite differences, picks the columns of free
 * parameters from a full matrix, and forms the normal equations from it. Parameter vectors and the
 * normal matrix count from 1, the Jacobian's rows and columns from 0, hence the many - 1. The
 * templates serve both packed and wide vectors.
 */
#include "fit/jacobian.h"

#include <cfloat>
#include <cmath>

namespace {

// These balance the formula's error against rounding. A central difference errs by about h
// squared, a one-sided one by about h, and rounding adds about epsilon / h, which leads to the
// cube root and the square root.
const Extended kCentralStep = std::cbrt(LDBL_EPSILON);
const Extended kForwardStep = std::sqrt(LDBL_EPSILON);

// The step is relative to the value, so a parameter at 0 needs another measure: its start step, or
// 1 if that is 0 too.
Extended Scale(Extended value, Extended startStep) {
  Extended scale = std::fabs(value);
  if (scale == 0) scale = std::fabs(startStep);
  if (scale == 0) scale = 1;
  return scale;
}

// Fills column j from the residuals at two points that differ in element j.
void FillColumn(ResidualJacobian& jacobian, int j, const ResidualVector& high,
                const ResidualVector& low, Extended width) {
  // The width is 0 when the bounds leave no room on either side; the column is then zero instead
  // of a division by zero.
  for (int i = 0; i < jacobian.Rows; ++i)
    jacobian.At(i, j - 1) = width != 0 ? (high[i] - low[i]) / width : 0;
}

template <typename V>
ResidualJacobian Differenced(const std::function<void(const V&, ResidualVector&)>& residuals,
                             const V& x, const ResidualVector& r, int n, const V& steps,
                             const V& lower, const V& upper, Differences kind) {
  ResidualVector plus, minus;
  ResidualJacobian jacobian{static_cast<int>(r.size()), n, {}};
  jacobian.Values.assign(r.size() * static_cast<std::size_t>(n), 0);
  for (int j = 1; j <= n; ++j) {
    const bool central = kind == Differences::Central;
    const Extended h = (central ? kCentralStep : kForwardStep) * Scale(x[j], steps[j]);
    V high = x, low = x;
    high[j] = x[j] + h;
    low[j] = central ? x[j] - h : x[j];
    // Points stay within the bounds. With x at its upper bound of 5 and h = 0.01, both kinds use 5
    // and 4.99, a backward difference.
    if (high[j] > upper[j]) {
      high[j] = x[j];
      if (!central) low[j] = x[j] - h;
    }
    if (low[j] < lower[j]) low[j] = x[j];
    // r must hold the residuals at x: reusing it saves a call, so a forward difference costs one
    // call per parameter where a central one costs two.
    const auto at = [&](const V& point, ResidualVector& out) {
      if (point[j] == x[j]) {
        out = r;
      } else {
        residuals(point, out);
      }
    };
    at(high, plus);
    at(low, minus);
    // The width is taken from the points as stored, not from h, because x + h is rounded and a
    // bound may have moved one side.
    FillColumn(jacobian, j, plus, minus, high[j] - low[j]);
  }
  return jacobian;
}

template <typename Matrix, typename V>
void Normal(const ResidualJacobian& jacobian, const ResidualVector& r, Matrix& a, V& g) {
  const int n = jacobian.Columns;
  for (int p = 1; p <= n; ++p) {
    Extended gradient = 0;
    for (int i = 0; i < jacobian.Rows; ++i) gradient += jacobian.At(i, p - 1) * r[i];
    g[p] = gradient;
    // The matrix is symmetric, so half is summed and mirrored. Only elements 1 to n are written.
    for (int q = 1; q <= p; ++q) {
      Extended sum = 0;
      for (int i = 0; i < jacobian.Rows; ++i) sum += jacobian.At(i, p - 1) * jacobian.At(i, q - 1);
      a[p][q] = a[q][p] = sum;
    }
  }
}

}  // namespace

Extended DifferenceStep(Extended value, Extended startStep) {
  return kCentralStep * Scale(value, startStep);
}

ResidualJacobian JacobianOf(const PackedResiduals& residuals, const PackedVector& x,
                            const ResidualVector& r, int n, const PackedVector& steps,
                            const PackedVector& lower, const PackedVector& upper,
                            Differences kind) {
  return Differenced(residuals, x, r, n, steps, lower, upper, kind);
}

ResidualJacobian JacobianOf(
    const std::function<void(const WideVector&, ResidualVector&)>& residuals, const WideVector& x,
    const ResidualVector& r, int n, const WideVector& steps, const WideVector& lower,
    const WideVector& upper, Differences kind) {
  return Differenced(residuals, x, r, n, steps, lower, upper, kind);
}

void NormalEquations(const ResidualJacobian& jacobian, const ResidualVector& r, SlotMatrix& a,
                     PackedVector& g) {
  Normal(jacobian, r, a, g);
}

void NormalEquations(const ResidualJacobian& jacobian, const ResidualVector& r, WideMatrix& a,
                     WideVector& g) {
  Normal(jacobian, r, a, g);
}

PackedJacobian MakePackedJacobian(const ParamVector& base, const PackMap& map, FullJacobian full) {
  // The free slots' columns; none to select when every slot of the full one is free.
  std::vector<int> columns;
  // With slots 1 and 3 free the list is 0 and 2.
  for (int k = 1; k <= map.FreeCount; ++k) columns.push_back(map.SlotOfPacked[k] - 1);
  return [base, map, columns, full = std::move(full)](const PackedVector& packed,
                                                      ResidualJacobian& jacobian) {
    // Starting from base gives the fixed slots their values; UnpackFree then sets the free ones.
    // The captures are copies, so the function can outlive the arguments it was made from.
    ParamVector params = base;
    UnpackFree(map, packed, params);
    full(params, jacobian);
    if (jacobian.Columns != static_cast<int>(columns.size()))
      jacobian = JacobianColumns(jacobian, columns);
  };
}

ResidualJacobian JacobianColumns(const ResidualJacobian& all, const std::vector<int>& columns) {
  ResidualJacobian out{all.Rows, static_cast<int>(columns.size()), {}};
  out.Values.resize(static_cast<std::size_t>(out.Rows) * columns.size());
  for (int i = 0; i < all.Rows; ++i)
    for (int k = 0; k < out.Columns; ++k)
      out.At(i, k) = all.At(i, columns[static_cast<std::size_t>(k)]);
  return out;
}
