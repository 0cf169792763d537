// Derivatives of the residuals by finite differences, for the least-squares methods.
// Column j uses the step h = cbrt(eps) * scale, eps the 80-bit epsilon and scale |x_j|
// (the start step when x_j is 0, 1 when both are 0): central differences, whose error
// (h^2 truncation against eps/h rounding) is smallest for that h; one-sided away from a
// bound that the central pair would cross. Elements 1..n of the packed point vary.
#pragma once

#include <vector>

#include "fit/gauss_jordan.h"
#include "fit/residuals.h"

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

// The finite-difference step of element j of x.
Extended DifferenceStep(Extended value, Extended startStep);

ResidualJacobian JacobianOf(const PackedResiduals& residuals, const PackedVector& x, int n,
                            const PackedVector& steps, const PackedVector& lower,
                            const PackedVector& upper);

// The normal equations of chi-square = sum r^2 near x: a = J^T J and g = J^T r, indexed
// from 1 (half the curvature and half the gradient of chi-square).
void NormalEquations(const ResidualJacobian& jacobian, const ResidualVector& r, SlotMatrix& a,
                     PackedVector& g);
