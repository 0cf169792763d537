/*
 * Inverts a matrix in its own storage. Each pass of Invert takes a pivot, swaps its row onto the
 * diagonal and eliminates its column, and the swaps are undone at the end. The templates let the
 * fixed-size and the wide matrix share one algorithm.
 */
#include "fit/gauss_jordan.h"

#include <cmath>
#include <utility>
#include <vector>

#include "fit/wide_space.h"

namespace {

struct Pivot {
  int row = 0, column = 0;
};

// The largest element in a row and column not yet used as pivot; the last one found wins a
// tie. False when a column has been used twice (singular).
template <typename Matrix>
bool FindPivot(const Matrix& a, int n, const std::vector<int>& used, Pivot& pivot) {
  Extended big = 0;
  for (int j = 1; j <= n; ++j) {
    // After the swap in Invert a pivot's row has the number of its column, so one flag per number
    // serves for both.
    if (used[static_cast<std::size_t>(j)] == 1) continue;
    for (int k = 1; k <= n; ++k) {
      if (used[static_cast<std::size_t>(k)] == 0) {
        // As big starts at 0, the >= still picks an element when only zeros remain; Invert then
        // finds the zero pivot and returns false before dividing by it.
        if (std::fabs(a[j][k]) >= big) {
          big = std::fabs(a[j][k]);
          pivot = {j, k};
        }
      } else if (used[static_cast<std::size_t>(k)] > 1) {
        return false;
      }
    }
  }
  return true;
}

template <typename Matrix>
void SwapRows(Matrix& a, int n, int r1, int r2) {
  for (int k = 1; k <= n; ++k) std::swap(a[r1][k], a[r2][k]);
}

// Divides the pivot row by the pivot and clears the pivot column in every other row.
template <typename Matrix>
void Eliminate(Matrix& a, int n, Matrix& b, int mb, int c) {
  const Extended inverse = 1 / a[c][c];
  // The 1 stands for the identity's column, so the inverse grows in the place of the cleared
  // column: a pivot of 4 becomes 1, then 0.25. The 0 set in the other rows works likewise.
  a[c][c] = 1;
  for (int k = 1; k <= n; ++k) a[c][k] *= inverse;
  for (int k = 1; k <= mb; ++k) b[c][k] *= inverse;
  for (int r = 1; r <= n; ++r) {
    if (r == c) continue;
    const Extended factor = a[r][c];
    a[r][c] = 0;
    for (int k = 1; k <= n; ++k) a[r][k] -= a[c][k] * factor;
    for (int k = 1; k <= mb; ++k) b[r][k] -= b[c][k] * factor;
  }
}

template <typename Matrix>
bool Invert(Matrix& a, int n, Matrix& b, int mb) {
  std::vector<int> used(static_cast<std::size_t>(n) + 1, 0);
  std::vector<Pivot> order(static_cast<std::size_t>(n) + 1);
  for (int pass = 1; pass <= n; ++pass) {
    Pivot pivot;
    if (!FindPivot(a, n, used, pivot)) return false;
    ++used[static_cast<std::size_t>(pivot.column)];
    if (pivot.row != pivot.column) {
      SwapRows(a, n, pivot.row, pivot.column);
      SwapRows(b, mb, pivot.row, pivot.column);
    }
    order[static_cast<std::size_t>(pass)] = pivot;
    if (a[pivot.column][pivot.column] == 0) return false;
    Eliminate(a, n, b, mb, pivot.column);
  }
  // Row swaps of the matrix are column swaps of its inverse, undone last one first. Rows (0, 2)
  // and (4, 0) are swapped, inverted to (0.25, 0) and (0, 0.5), and end as (0, 0.25) and (0.5, 0).
  // The columns of b need no such step.
  for (int pass = n; pass >= 1; --pass) {
    const Pivot p = order[static_cast<std::size_t>(pass)];
    if (p.row == p.column) continue;
    for (int r = 1; r <= n; ++r) std::swap(a[r][p.row], a[r][p.column]);
  }
  return true;
}

}  // namespace

bool GaussJordanInvert(SlotMatrix& a, int n, SlotMatrix& b, int mb) { return Invert(a, n, b, mb); }

bool GaussJordanInvert(SlotMatrix& a, int n) {
  SlotMatrix none{};
  return GaussJordanInvert(a, n, none, 0);
}

bool GaussJordanInvert(WideMatrix& a, int n) {
  WideMatrix none(0);
  return Invert(a, n, none, 0);
}
