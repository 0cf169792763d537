/*
 * Draws trial points around the best one so far and keeps those that lower the chi-square.
 * RandomMethod draws a whole trial element by element through DrawInsideBounds, evaluates it once,
 * and only then updates and reports the best point. The box moves with the best point, but its
 * size stays that of steps.
 */
#include "fit/random_method.h"

namespace {

// Whether some best + u * step with -1 <= u < 1 lies strictly between the bounds.
bool CanLieInside(Extended best, Extended step, Extended lower, Extended upper) {
  if (!(lower < upper)) return false;
  if (step == 0) return lower < best && best < upper;
  const Extended reach = step < 0 ? -step : step;
  // The box must overlap the bounds: best 5 and step 2 reach from 3 to 7, which meets bounds 6 to
  // 10 but not 8 to 10.
  return best - reach < upper && best + reach > lower;
}

}  // namespace

Extended DrawInsideBounds(const MethodContext& context, Extended best, Extended step,
                          Extended lower, Extended upper) {
  if (!CanLieInside(best, step, lower, upper)) return best;
  for (int draw = 0; draw < kMaxRedraws; ++draw) {
    const Extended u = 2 * (DrawUniform(context) - 0.5L);
    const Extended t = best + u * step;
    if (lower < t && t < upper) return t;
  }
  return best;
}

void RandomMethod(const MethodContext& context, PackedVector& x, const PackedVector& steps,
                  PackedVector& /*accuracies*/, const PackedVector& lower,
                  const PackedVector& upper, Integer limit, Integer& iterationCount,
                  bool& converged, bool& methodHalted, bool& stopRequested) {
  const int n = context.FreeCount, m = context.PackedCount;
  stopRequested = converged = methodHalted = false;
  // Fills element m of the start point, which the first trial is compared with; a limit below 1
  // returns with just this.
  context.Objective(x);
  PackedVector best = x, trial = x;
  for (int k = 1; k <= limit; ++k) {
    iterationCount = IterationNumber(k);
    for (int i = 1; i <= n; ++i)
      trial[i] = DrawInsideBounds(context, best[i], steps[i], lower[i], upper[i]);
    context.Objective(trial);
    if (trial[m] < best[m]) best = trial;
    ReportProgress(context, iterationCount, trial, best, stopRequested);
    if (stopRequested) {
      x = best;
      return;
    }
  }
  // Running out of trials counts as a halt, not as convergence.
  methodHalted = true;
  x = best;
}
