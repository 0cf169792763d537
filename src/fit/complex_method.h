// The Complex method chains the other three: one Random run, then passes of a Simplex chunk
// followed by a Gradient attempt, until a Gradient attempt converges or stagnates, the user
// stops, or a pass repeats an earlier pass of the run exactly (pass_history.h; the run would
// cycle for ever). That ends it as a stop does, not converged. The interactive run has no
// overall limit; bounds can add one. methodCode follows the running step (5, 7, 9) and keeps
// the last; iterationCount is reset before each step and ends with the last's.
#pragma once

#include "fit/method.h"

// Bounds besides the three limits: at most MaxPasses passes (0: no bound), after which the
// run ends with methodHalted; and, with EndWhenPassesStagnate, an end as a stagnating
// Gradient attempt's after more than kComplexStagnantPasses passes in a row whose Gradient
// attempt found no lower chi-square than the run had before (Gradient limits of 10 or less
// never stagnate within one attempt).
struct ComplexRunBounds {
  int MaxPasses = 0;
  bool EndWhenPassesStagnate = false;
};
constexpr int kComplexStagnantPasses = 10;

void ComplexMethod(const MethodContext& context, PackedVector& x, const PackedVector& steps,
                   PackedVector& accuracies, const PackedVector& lower, const PackedVector& upper,
                   Integer randomLimit, Integer simplexLimit, Integer gradientLimit,
                   Integer& iterationCount, bool& converged, bool& methodHalted,
                   bool& stopRequested, Integer& methodCode, const ComplexRunBounds& bounds = {});

// Method codes of the GO FIT menu.
constexpr Integer kMethodComplex = 1;
constexpr Integer kMethodRandom = 5;
constexpr Integer kMethodSimplex = 7;
constexpr Integer kMethodGradient = 9;
