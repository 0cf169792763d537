// Gauss-Jordan elimination with full pivoting. The top-left n x n block of a (indexed from
// 1) is replaced by its inverse; columns 1..mb of b are transformed along with it. Returns
// false for a singular matrix, leaving a part-way result.
#pragma once

#include <array>

#include "platform/types.h"
#include "state/evaluator.h"

using SlotMatrix = std::array<std::array<Extended, kParamSlots + 1>, kParamSlots + 1>;

bool GaussJordanInvert(SlotMatrix& a, int n, SlotMatrix& b, int mb);
bool GaussJordanInvert(SlotMatrix& a, int n);

// The text the user is shown for a singular matrix.
inline constexpr const char* kSingularMatrixText = "Gauss-Jordan - singular matrix";
