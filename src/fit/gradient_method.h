// Steepest descent with a Newton step along the gradient, in coordinates scaled by each
// parameter's size. Converges when the predicted decrease and every coordinate's step are
// within their accuracies; halts on a negative curvature; sets stopRequested itself after
// more than 10 iterations without a better point. A line search repeats its step until one
// is accepted, the curvature turns negative, context.KeyPressed reports a key (unread), or
// kMaxLinePasses passes have gone by; then its iteration ends at its start point, without
// improvement, so a search that never accepts a step ends the run by stagnation.
#pragma once

#include "fit/method.h"

void GradientMethod(const MethodContext& context, PackedVector& x, const PackedVector& steps,
                    PackedVector& accuracies, const PackedVector& lower, const PackedVector& upper,
                    Integer limit, Integer& iterationCount, bool& converged, bool& methodHalted,
                    bool& stopRequested);

// Passes of one line search after which it gives up.
constexpr int kMaxLinePasses = 100;

// Iterations in a row without a better point after which the method gives up.
constexpr int kStagnationLimit = 10;
