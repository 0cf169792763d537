// Random search: limit trials drawn uniformly in a box of half-width steps[i] around the
// best point so far, each element redrawn until it lies strictly inside its bounds; a trial
// replaces the best point only when strictly better. Never converges; iterationCount is
// set to the number of the current trial (one evaluation each, after the start's one).
#pragma once

#include "fit/method.h"

void RandomMethod(const MethodContext& context, PackedVector& x, const PackedVector& steps,
                  PackedVector& accuracies, const PackedVector& lower, const PackedVector& upper,
                  Integer limit, Integer& iterationCount, bool& converged, bool& methodHalted,
                  bool& stopRequested);

// Redraws of one element before it keeps the best value (see DrawInsideBounds): enough
// that only a box reaching inside its bounds by a sliver runs out of them.
constexpr int kMaxRedraws = 1000000;

// One element of a trial: best + u * step with u = 2 * (r - 0.5), redrawn until strictly
// inside (lower, upper). When no such value can come out (crossed or equal bounds, a box
// wholly outside them, a step of 0 on a best value not strictly inside), or none did in
// kMaxRedraws draws, the element keeps the best value.
Extended DrawInsideBounds(const MethodContext& context, Extended best, Extended step,
                          Extended lower, Extended upper);
