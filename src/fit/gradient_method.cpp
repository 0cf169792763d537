/*
 * Minimizes chi-square by repeated line searches down the gradient. Each iteration scales the
 * current point by its own parameter sizes, lets LineStep move it along one fixed direction, then
 * converts it back and clamps it to the bounds. Element m of a point carries its chi-square
 * throughout and is not scaled, so it has to match the other elements whenever a step starts. The
 * search goes on from the latest point even if that is worse, while the best point is kept apart
 * and returned on every exit.
 */
#include "fit/gradient_method.h"

#include <cmath>

namespace {

constexpr Extended kTiny = 1e-38L;         // floor for scales, norms, steps and curvature
constexpr Extended kRelativeStep = 1e-7L;  // relative difference step
constexpr Extended kDecreaseFactor = 1.5L;

// A scaled coordinate of 1 or -1 gets a step of 1e-7; a coordinate of 0 gets kTiny, so the
// differences do not divide by zero.
Extended DifferenceStep(Extended z) {
  const Extended size = std::fabs(z);
  return size > kTiny ? kRelativeStep * size : kTiny;
}

// The descent in scaled units z[i] = P[i] / S[i].
struct Descent {
  const MethodContext& context;
  const PackedVector& accuracies;
  int n, m;
  PackedVector scale{};
  bool converged = false;
  bool halted = false;

  // Evaluates the parameter point S[i] * z[i] and stores its chi-square into z[m].
  void EvalScaled(PackedVector& z) const {
    PackedVector point = z;
    for (int i = 1; i <= n; ++i) point[i] = scale[i] * z[i];
    context.Objective(point);
    z[m] = point[m];
  }

  Extended Norm(const PackedVector& v) const {
    // Starting from kTiny keeps the norm at 1e-19 or more, so LineStep can divide by it even when
    // the gradient is zero.
    Extended sum = kTiny;
    for (int i = 1; i <= n; ++i) sum += v[i] * v[i];
    return std::sqrt(sum);
  }

  // Forward differences; z[m] must hold the value at z.
  PackedVector NumGradient(const PackedVector& z) const {
    PackedVector g{};
    for (int i = 1; i <= n; ++i) {
      const Extended h = DifferenceStep(z[i]);
      PackedVector probe = z;
      probe[i] = z[i] + h;
      EvalScaled(probe);
      g[i] = (probe[m] - z[m]) / h;
    }
    return g;
  }

  bool WithinTolerance(Extended change, Extended f0) const {
    const Extended tol = accuracies[m];
    // A positive accuracy is absolute, otherwise it is a fraction of f0: -0.001 at f0 = 50 accepts
    // a change below 0.05.
    return tol > 0 ? change < tol : change < -tol * f0;
  }

  // Per-coordinate test, from the last coordinate down, while it passes: the Newton step
  // along coordinate j must not go below minus its accuracy (one-sided).
  bool CoordinatesPass(const PackedVector& z, Extended f0) const {
    bool pass = true;
    for (int j = n; j >= 1 && pass; --j) {
      const Extended h = DifferenceStep(z[j]);
      PackedVector b = z, a = z;
      b[j] = z[j] + h;
      EvalScaled(b);
      a[j] = z[j] - h;
      EvalScaled(a);
      const Extended c = a[m] + b[m] - 2 * f0, rise = h * (b[m] - a[m]);
      const Extended acc = accuracies[j];
      // The Newton step is -rise / (2c); multiplying out avoids dividing by c. With c = 4, rise =
      // 0.8 and acc = 0.2 the step is -0.1, and 1.6 > 0.8 passes.
      pass = acc > 0 ? 2 * acc * c > rise : -2 * acc * (scale[j] * z[j]) * c > rise;
    }
    return pass;
  }

  void LineStep(PackedVector& z) {
    PackedVector d = NumGradient(z);
    const Extended dNorm = Norm(d);
    for (int i = 1; i <= n; ++i) d[i] /= dNorm;
    const Extended zNorm = Norm(z);
    // The direction has unit length, so h is a distance in scaled space: four coordinates of size
    // 1 have norm 2 and give h = 2e-7.
    const Extended h = zNorm > kTiny ? kRelativeStep * zNorm : kTiny;
    const PackedVector start = z;
    bool first = true;
    for (int pass = 1;; ++pass) {
      const Extended f0 = z[m];
      PackedVector a = z, b = z;
      for (int i = 1; i <= n; ++i) {
        a[i] = z[i] - h * d[i];
        b[i] = z[i] + h * d[i];
      }
      EvalScaled(a);
      EvalScaled(b);
      Extended c = (a[m] + b[m] - 2 * f0) / (h * h);
      if (c < 0) {
        // z may already have moved in earlier passes; GradientMethod drops it on a halt and
        // returns its best point.
        halted = true;
        return;
      }
      // Keeps g / c defined on a straight line, at the price of a huge step when there is a slope.
      if (c < kTiny) c = kTiny;
      const Extended g = (b[m] - a[m]) / (2 * h);
      if (first) {
        first = false;
        // The parabola predicts a drop of g * g / (2c), and the test asks for three times that to
        // be within tolerance: g = 0.2 and c = 4 predict 0.005 but test 0.015. It runs in the
        // first pass, before z moves, so a converged search leaves its point unchanged.
        converged = WithinTolerance(kDecreaseFactor * g * g / c, f0);
        if (converged) converged = CoordinatesPass(z, f0);
        if (converged) return;
      }
      for (int i = 1; i <= n; ++i) z[i] = z[i] - (g / c) * d[i];
      EvalScaled(z);
      // A step that raises chi-square too far is not undone: the next pass measures slope and
      // curvature afresh from the worse point, along the same direction. A waiting key ends the
      // search even there.
      if (KeyWaiting(context) || WithinTolerance(z[m] - f0, f0)) return;
      if (pass == kMaxLinePasses) {
        z = start;
        return;
      }
    }
  }

  void ScaleToUnits(PackedVector& p) {
    for (int i = 1; i <= n; ++i) {
      const Extended size = std::fabs(p[i]);
      // A parameter of -250 gets scale 250 and becomes -1; one of 0 gets scale kTiny and stays 0.
      scale[i] = size > kTiny ? size : kTiny;
      p[i] = p[i] / scale[i];
    }
  }

  // Back to parameter units, clamped into the closed bounds; a clamped point is evaluated.
  void BackToParameters(PackedVector& p, const PackedVector& lower,
                        const PackedVector& upper) const {
    bool clamped = false;
    for (int i = 1; i <= n; ++i) {
      p[i] = scale[i] * p[i];
      if (p[i] < lower[i]) {
        p[i] = lower[i];
        clamped = true;
      } else if (p[i] > upper[i]) {
        p[i] = upper[i];
        clamped = true;
      }
    }
    // p[m] still belongs to the point before clamping; without this call a bound point could be
    // kept as best with another point's chi-square.
    if (clamped) context.Objective(p);
  }
};

}  // namespace

void GradientMethod(const MethodContext& context, PackedVector& x, const PackedVector& /*steps*/,
                    PackedVector& accuracies, const PackedVector& lower, const PackedVector& upper,
                    Integer limit, Integer& iterationCount, bool& converged, bool& methodHalted,
                    bool& stopRequested) {
  stopRequested = converged = methodHalted = false;
  Descent descent{context, accuracies, context.FreeCount, context.PackedCount};
  // Gives x[m] its value before it is copied into p and best; with a limit of 0 or less this
  // evaluated start is the result.
  context.Objective(x);
  int noImprovement = 0;
  PackedVector p = x, best = x;
  const int m = context.PackedCount;
  for (int k = 1; k <= limit; ++k) {
    descent.ScaleToUnits(p);
    descent.LineStep(p);
    methodHalted = descent.halted;
    converged = descent.converged;
    // After a halt p is still in scaled units, so it must be neither compared, stored nor
    // reported.
    if (!methodHalted) {
      descent.BackToParameters(p, lower, upper);
      if (p[m] < best[m]) {
        best = p;
        noImprovement = 0;
      } else {
        ++noImprovement;
      }
      ReportProgress(context, iterationCount + k, p, best, stopRequested);
      // An equal chi-square counts as no improvement, and the eleventh such iteration in a row
      // stops the run.
      if (noImprovement > kStagnationLimit) stopRequested = true;
    }
    if (converged || methodHalted || stopRequested) {
      x = best;
      iterationCount = IterationNumber(iterationCount + k);
      return;
    }
  }
  x = best;
  iterationCount = IterationNumber(iterationCount + limit);
}
