// Derivatives of the residuals by finite differences, for the least-squares methods, with
// steps chosen for the 80-bit epsilon eps and scale |x_j| (the start step when x_j is 0,
// 1 when both are 0). Forward differences (h = sqrt(eps) * scale, n evaluations, about
// 10 correct digits) steer the iterations; central differences (h = cbrt(eps) * scale,
// 2n evaluations, about 13 digits) give the curvature for the errors. Each h balances
// the truncation error against rounding. A difference that would cross a bound is taken
// on the other side. Elements 1..n of the packed point vary.
#pragma once

#include <vector>

#include "fit/gauss_jordan.h"
#include "fit/residuals.h"
#include "fit/wide_space.h"

struct ResidualJacobian {
  int Rows = 0, Columns = 0;
  std::vector<Extended> Values;  // row-major, rows = residuals, columns from 0
  Extended& At(int row, int column) {
    return Values[static_cast<std::size_t>(row * Columns + column)];
  }
  Extended At(int row, int column) const {
    return Values[static_cast<std::size_t>(row * Columns + column)];
  }
};

enum class Differences { Forward, Central };

// Derivatives of the residuals that the model gives itself, in place of differences:
// Rows = the residuals, Columns = n, column k - 1 along packed element k.
using PackedJacobian = std::function<void(const PackedVector& packed, ResidualJacobian& jacobian)>;
// The same along the full slots: column j - 1 along slot j.
using FullJacobian = std::function<void(const ParamVector& params, ResidualJacobian& jacobian)>;

// PackedJacobian over a full one: fixed slots from base, the columns of the free slots.
PackedJacobian MakePackedJacobian(const ParamVector& base, const PackMap& map, FullJacobian full);
// The columns of all in the order given (from 0).
ResidualJacobian JacobianColumns(const ResidualJacobian& all, const std::vector<int>& columns);

// The central-difference step of a value (the scale of every step).
Extended DifferenceStep(Extended value, Extended startStep);

// r: the residuals at x, which forward differences use.
ResidualJacobian JacobianOf(const PackedResiduals& residuals, const PackedVector& x,
                            const ResidualVector& r, int n, const PackedVector& steps,
                            const PackedVector& lower, const PackedVector& upper,
                            Differences kind = Differences::Central);

// The same in the wide space.
ResidualJacobian JacobianOf(
    const std::function<void(const WideVector&, ResidualVector&)>& residuals, const WideVector& x,
    const ResidualVector& r, int n, const WideVector& steps, const WideVector& lower,
    const WideVector& upper, Differences kind = Differences::Central);

// The normal equations of chi-square = sum r^2 near x: a = J^T J and g = J^T r, indexed
// from 1 (half the curvature and half the gradient of chi-square).
void NormalEquations(const ResidualJacobian& jacobian, const ResidualVector& r, SlotMatrix& a,
                     PackedVector& g);
void NormalEquations(const ResidualJacobian& jacobian, const ResidualVector& r, WideMatrix& a,
                     WideVector& g);
