// Downhill simplex search over the n free parameters (m = n + 1 vertices): reflection,
// expansion, contraction, shrinking; a trial element outside the open bounds keeps its
// previous value. Converges when every element's spread over the vertices, chi-square's
// included, is within its accuracy; the accuracies receive the last spreads tested. The
// iteration numbers reported continue from iterationCount, which receives the sum (both
// stay at 32767 beyond it). A limit below 1 is no limit: the run then ends only by
// convergence or a stop.
#pragma once

#include "fit/method.h"

void SimplexMethod(const MethodContext& context, PackedVector& x, const PackedVector& steps,
                   PackedVector& accuracies, const PackedVector& lower, const PackedVector& upper,
                   Integer limit, Integer& iterationCount, bool& converged, bool& methodHalted,
                   bool& stopRequested);
