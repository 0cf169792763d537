#include "fit/complex_method.h"

#include "fit/gradient_method.h"
#include "fit/pass_history.h"
#include "fit/random_method.h"
#include "fit/simplex_method.h"

namespace {

// The vectors one step of the chain works on.
struct MethodVectors {
  PackedVector x, steps, accuracies, lower, upper;
};

// How the passes of a run stand against its bounds.
struct PassWatch {
  const ComplexRunBounds& bounds;
  PassHistory history;
  Extended lowest;  // the lowest chi-square of the run so far
  long passes = 0;
  int stagnant = 0;

  // The end a finished pass brings, as the flags of the run: a repeat or stagnation ends
  // it as a stop, the bound on passes as a halt. False while the run goes on.
  bool Ends(const ComplexPass& pass, int m, bool& methodHalted, bool& stopRequested) {
    const Extended chi = pass.GradientPoint[m];
    stagnant = chi < lowest ? 0 : stagnant + 1;
    if (chi < lowest) lowest = chi;
    if (history.Repeats(pass) ||
        (bounds.EndWhenPassesStagnate && stagnant > kComplexStagnantPasses)) {
      stopRequested = true;
      return true;
    }
    methodHalted = ++passes == bounds.MaxPasses;
    return methodHalted;
  }
};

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
                   bool& stopRequested, Integer& methodCode, const ComplexRunBounds& bounds) {
  const MethodVectors caller{x, steps, accuracies, lower, upper};
  MethodVectors a = caller, b = caller;
  iterationCount = 0;
  methodCode = kMethodRandom;
  RandomMethod(context, a.x, a.steps, a.accuracies, a.lower, a.upper, randomLimit, iterationCount,
               converged, methodHalted, stopRequested);
  b.x = a.x;
  if (stopRequested) return Finish(a, x, accuracies);
  PassWatch watch{bounds, PassHistory(context.PackedCount), a.x[context.PackedCount]};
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
    // A pass that repeats an earlier one exactly would be followed by the same passes again.
    if (watch.Ends({b.x, b.accuracies, a.x}, context.PackedCount, methodHalted, stopRequested))
      return Finish(a, x, accuracies);
  }
}
