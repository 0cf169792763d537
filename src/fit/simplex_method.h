// Downhill simplex search over the n free parameters (m = n + 1 vertices): reflection,
// expansion, contraction, shrinking; a trial element outside the open bounds keeps its
// previous value. Converges when every element's spread over the vertices, chi-square's
// included, is within its accuracy; the accuracies receive the last spreads tested. The
// iteration numbers reported continue from iterationCount, which receives the sum. A limit
// below 1 runs no iteration: x is evaluated and returned with methodHalted set.
#pragma once

#include "fit/method.h"

void SimplexMethod(const MethodContext& context, PackedVector& x, const PackedVector& steps,
                   PackedVector& accuracies, const PackedVector& lower, const PackedVector& upper,
                   Integer limit, Integer& iterationCount, bool& converged, bool& methodHalted,
                   bool& stopRequested);
