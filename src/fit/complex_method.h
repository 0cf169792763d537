// The Complex method chains the other three: one Random run, then Simplex chunks each
// followed by a Gradient attempt, until a Gradient attempt converges or stagnates or the
// user stops, or a Simplex chunk and Gradient attempt repeat the previous pair exactly
// (there is no overall limit). methodCode follows the running step (5, 7, 9)
// and keeps the last; iterationCount is reset before each step and ends with the last's.
#pragma once

#include "fit/method.h"

void ComplexMethod(const MethodContext& context, PackedVector& x, const PackedVector& steps,
                   PackedVector& accuracies, const PackedVector& lower, const PackedVector& upper,
                   Integer randomLimit, Integer simplexLimit, Integer gradientLimit,
                   Integer& iterationCount, bool& converged, bool& methodHalted,
                   bool& stopRequested, Integer& methodCode);

// Method codes of the GO FIT menu.
constexpr Integer kMethodComplex = 1;
constexpr Integer kMethodRandom = 5;
constexpr Integer kMethodSimplex = 7;
constexpr Integer kMethodGradient = 9;
