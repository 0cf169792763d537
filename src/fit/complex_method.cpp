#include "fit/complex_method.h"

#include "fit/gradient_method.h"
#include "fit/random_method.h"
#include "fit/simplex_method.h"

namespace {

// The vectors one step of the chain works on.
struct MethodVectors {
  PackedVector x, steps, accuracies, lower, upper;
};

// Two points alike in every element, chi-square included.
bool SamePoint(const PackedVector& a, const PackedVector& b, int m) {
  for (int i = 1; i <= m; ++i)
    if (!(a[i] == b[i])) return false;
  return true;
}

// What one pass of the loop leaves: the Simplex chunk's point and spreads (all the next
// chunk starts from) and the Gradient attempt's point.
struct LoopEnd {
  PackedVector simplexPoint{}, simplexSpread{}, gradientPoint{};
  bool valid = false;
};

bool Repeats(const LoopEnd& previous, const LoopEnd& now, int m) {
  return previous.valid && SamePoint(previous.simplexPoint, now.simplexPoint, m) &&
         SamePoint(previous.simplexSpread, now.simplexSpread, m) &&
         SamePoint(previous.gradientPoint, now.gradientPoint, m);
}

void Finish(const MethodVectors& set, PackedVector& x, PackedVector& accuracies) {
  x = set.x;
  accuracies = set.accuracies;
}

}  // namespace

// Set A feeds the Random and Gradient steps and is refreshed from the caller before each
// Gradient step; set B feeds the Simplex chunks and is never refreshed, so each chunk goes
// on from the previous chunk's best point with that chunk's final spread as tolerances.
// The steps, which no method changes, come back as they went in.
void ComplexMethod(const MethodContext& context, PackedVector& x, const PackedVector& steps,
                   PackedVector& accuracies, const PackedVector& lower, const PackedVector& upper,
                   Integer randomLimit, Integer simplexLimit, Integer gradientLimit,
                   Integer& iterationCount, bool& converged, bool& methodHalted,
                   bool& stopRequested, Integer& methodCode) {
  const MethodVectors caller{x, steps, accuracies, lower, upper};
  MethodVectors a = caller, b = caller;
  iterationCount = 0;
  methodCode = kMethodRandom;
  RandomMethod(context, a.x, a.steps, a.accuracies, a.lower, a.upper, randomLimit, iterationCount,
               converged, methodHalted, stopRequested);
  b.x = a.x;
  if (stopRequested) return Finish(a, x, accuracies);
  LoopEnd previous;
  for (;;) {
    bool simplexConverged = false;  // a chunk's own convergence does not end the chain
    converged = methodHalted = stopRequested = false;
    iterationCount = 0;
    methodCode = kMethodSimplex;
    SimplexMethod(context, b.x, b.steps, b.accuracies, b.lower, b.upper, simplexLimit,
                  iterationCount, simplexConverged, methodHalted, stopRequested);
    if (stopRequested) return Finish(b, x, accuracies);
    a = caller;
    a.x = b.x;
    iterationCount = 0;
    methodCode = kMethodGradient;
    GradientMethod(context, a.x, a.steps, a.accuracies, a.lower, a.upper, gradientLimit,
                   iterationCount, converged, methodHalted, stopRequested);
    x = a.x;
    if (converged || stopRequested) return Finish(a, x, accuracies);
    // A pass that repeats the previous one exactly would repeat for ever: end the run, not
    // converged, as a stagnating Gradient attempt does.
    const LoopEnd now{b.x, b.accuracies, a.x, true};
    if (Repeats(previous, now, context.PackedCount)) {
      stopRequested = true;
      return Finish(a, x, accuracies);
    }
    previous = now;
  }
}
