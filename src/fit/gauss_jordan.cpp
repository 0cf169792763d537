#include "fit/gauss_jordan.h"

#include <cmath>
#include <utility>

namespace {

struct Pivot {
  int row = 0, column = 0;
};

// The largest element in a row and column not yet used as pivot; the last one found wins a
// tie. False when a column has been used twice (singular).
bool FindPivot(const SlotMatrix& a, int n, const std::array<int, kParamSlots + 1>& used,
               Pivot& pivot) {
  Extended big = 0;
  for (int j = 1; j <= n; ++j) {
    if (used[j] == 1) continue;
    for (int k = 1; k <= n; ++k) {
      if (used[k] == 0) {
        if (std::fabs(a[j][k]) >= big) {
          big = std::fabs(a[j][k]);
          pivot = {j, k};
        }
      } else if (used[k] > 1) {
        return false;
      }
    }
  }
  return true;
}

void SwapRows(SlotMatrix& a, int n, int r1, int r2) {
  for (int k = 1; k <= n; ++k) std::swap(a[r1][k], a[r2][k]);
}

// Divides the pivot row by the pivot and clears the pivot column in every other row.
void Eliminate(SlotMatrix& a, int n, SlotMatrix& b, int mb, int c) {
  const Extended inverse = 1 / a[c][c];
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

}  // namespace

bool GaussJordanInvert(SlotMatrix& a, int n, SlotMatrix& b, int mb) {
  std::array<int, kParamSlots + 1> used{};
  std::array<Pivot, kParamSlots + 1> order{};
  for (int pass = 1; pass <= n; ++pass) {
    Pivot pivot;
    if (!FindPivot(a, n, used, pivot)) return false;
    ++used[pivot.column];
    if (pivot.row != pivot.column) {
      SwapRows(a, n, pivot.row, pivot.column);
      SwapRows(b, mb, pivot.row, pivot.column);
    }
    order[pass] = pivot;
    if (a[pivot.column][pivot.column] == 0) return false;
    Eliminate(a, n, b, mb, pivot.column);
  }
  for (int pass = n; pass >= 1; --pass) {
    const Pivot p = order[pass];
    if (p.row == p.column) continue;
    for (int r = 1; r <= n; ++r) std::swap(a[r][p.row], a[r][p.column]);
  }
  return true;
}

bool GaussJordanInvert(SlotMatrix& a, int n) {
  SlotMatrix none{};
  return GaussJordanInvert(a, n, none, 0);
}
