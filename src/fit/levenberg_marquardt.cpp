#include "fit/levenberg_marquardt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "fit/jacobian.h"
#include "platform/fault.h"

namespace {

constexpr Extended kStartDamping = 1e-3L;
constexpr Extended kLowDamping = 1;
constexpr Extended kAccelerationStep = 0.1L;
constexpr Extended kMaxAcceleration = 0.75L;

Extended SumOfSquares(const ResidualVector& r) {
  Extended sum = 0;
  for (const Extended value : r) sum += value * value;
  return sum;
}

bool IsArithmeticFault(const RunTimeFault& f) {
  return f.code() == fault::kDivisionByZero || f.code() == fault::kOverflow ||
         f.code() == fault::kInvalidOperation || f.code() == fault::kUnderflow;
}

// The sum of squares at a trial point, or none where the model faults.
std::optional<Extended> TrialSum(const PackedResiduals& residuals, const PackedVector& point,
                                 ResidualVector& r) {
  try {
    residuals(point, r);
  } catch (const RunTimeFault& f) {
    if (!IsArithmeticFault(f)) throw;
    return std::nullopt;
  }
  const Extended sum = SumOfSquares(r);
  if (!std::isfinite(sum)) return std::nullopt;
  return sum;
}

// The Cholesky factor of a + lambda D, D the diagonal of a (Marquardt; 1 where a
// parameter has no influence, so that every other element keeps its own scale however
// far the parameters' units lie apart) or its largest element (Levenberg); none when the
// matrix is not positive.
std::optional<SlotMatrix> DampedFactor(const SlotMatrix& a, int n, Extended lambda,
                                       DampingScale scale) {
  SlotMatrix l{};
  Extended largest = 0;
  for (int p = 1; p <= n; ++p) largest = std::max(largest, a[p][p]);
  for (int p = 1; p <= n; ++p) {
    for (int q = 1; q <= p; ++q) {
      Extended sum = a[p][q];
      if (p == q)
        sum += lambda * (scale == DampingScale::Levenberg ? largest : a[p][p] > 0 ? a[p][p] : 1);
      for (int k = 1; k < q; ++k) sum -= l[p][k] * l[q][k];
      if (p == q) {
        if (!(sum > 0)) return std::nullopt;
        l[p][p] = std::sqrt(sum);
      } else {
        l[p][q] = sum / l[q][q];
      }
    }
  }
  return l;
}

// Solves l l^T d = -g; false when d is not finite.
bool SolveFactored(const SlotMatrix& l, const PackedVector& g, int n, PackedVector& d) {
  PackedVector y{};
  for (int p = 1; p <= n; ++p) {
    Extended sum = -g[p];
    for (int k = 1; k < p; ++k) sum -= l[p][k] * y[k];
    y[p] = sum / l[p][p];
  }
  for (int p = n; p >= 1; --p) {
    Extended sum = y[p];
    for (int k = p + 1; k <= n; ++k) sum -= l[k][p] * d[k];
    d[p] = sum / l[p][p];
  }
  for (int p = 1; p <= n; ++p)
    if (!std::isfinite(d[p])) return false;
  return true;
}

// The decrease of the sum of squares that the linear model predicts for step d.
Extended PredictedDecrease(const SlotMatrix& a, const PackedVector& g, const PackedVector& d,
                           int n) {
  Extended gd = 0, dad = 0;
  for (int p = 1; p <= n; ++p) {
    gd += g[p] * d[p];
    for (int q = 1; q <= n; ++q) dad += d[p] * a[p][q] * d[q];
  }
  return -(2 * gd + dad);
}

bool StepWithinAccuracies(const LeastSquaresProblem& problem, const PackedVector& from,
                          const PackedVector& to, Extended decrease) {
  const int n = problem.FreeCount;
  if (decrease > problem.Accuracies[n + 1]) return false;
  for (int p = 1; p <= n; ++p)
    if (std::fabs(to[p] - from[p]) > problem.Accuracies[p]) return false;
  return true;
}

using HeldSet = std::array<bool, kParamSlots + 1>;

// A parameter on a bound that the gradient pushes outwards stays there for this step: its
// row and column leave the normal equations. Gives the parameters held.
HeldSet HoldActiveBounds(const LeastSquaresProblem& problem, const PackedVector& x, SlotMatrix& a,
                         PackedVector& g) {
  const int n = problem.FreeCount;
  HeldSet held{};
  for (int p = 1; p <= n; ++p) {
    held[p] = (x[p] >= problem.Upper[p] && g[p] < 0) || (x[p] <= problem.Lower[p] && g[p] > 0);
    if (!held[p]) continue;
    for (int q = 1; q <= n; ++q) a[p][q] = a[q][p] = 0;
    a[p][p] = 1;
    g[p] = 0;
  }
  return held;
}

// One iteration's linearisation at x: the Jacobian, the normal equations with the held
// parameters taken out, and the residuals there.
struct Linearisation {
  const ResidualJacobian& J;
  const SlotMatrix& A;
  const PackedVector& G;
  const HeldSet& Held;
  const ResidualVector& R;
};

// The geodesic acceleration of velocity v (Transtrum and Sethna): the second directional
// derivative of the residuals along v, by a finite difference of step kAccelerationStep v,
// carried through the same damped normal equations. None when the probe point leaves the
// bounds or faults, or when half the correction is not small beside v (kMaxAcceleration,
// each parameter weighed by its curvature), where the quadratic path is not to be trusted.
std::optional<PackedVector> Acceleration(const LeastSquaresProblem& problem,
                                         const Linearisation& at, const SlotMatrix& factor,
                                         const PackedVector& x, const PackedVector& v) {
  const int n = problem.FreeCount;
  PackedVector probe = x;
  for (int p = 1; p <= n; ++p) {
    probe[p] = x[p] + kAccelerationStep * v[p];
    if (probe[p] < problem.Lower[p] || probe[p] > problem.Upper[p]) return std::nullopt;
  }
  ResidualVector shifted;
  if (!TrialSum(problem.Residuals, probe, shifted)) return std::nullopt;
  PackedVector gvv{};
  for (int i = 0; i < at.J.Rows; ++i) {
    Extended jv = 0;
    for (int p = 1; p <= n; ++p) jv += at.J.At(i, p - 1) * v[p];
    const Extended rvv = 2 / kAccelerationStep * ((shifted[i] - at.R[i]) / kAccelerationStep - jv);
    for (int p = 1; p <= n; ++p) gvv[p] += at.J.At(i, p - 1) * rvv;
  }
  for (int p = 1; p <= n; ++p)
    if (at.Held[p]) gvv[p] = 0;
  PackedVector acceleration{};
  if (!SolveFactored(factor, gvv, n, acceleration)) return std::nullopt;
  Extended accelerationNorm = 0, velocityNorm = 0;
  for (int p = 1; p <= n; ++p) {
    accelerationNorm += at.A[p][p] * acceleration[p] * acceleration[p];
    velocityNorm += at.A[p][p] * v[p] * v[p];
  }
  if (!(4 * accelerationNorm <= kMaxAcceleration * kMaxAcceleration * velocityNorm))
    return std::nullopt;
  return acceleration;
}

struct Damping {
  Extended lambda = kStartDamping;
  Extended growth = 2;
  void Accept(Extended rho) {
    const Extended t = 2 * rho - 1;
    lambda *= std::max<Extended>(1.0L / 3, 1 - t * t * t);
    growth = 2;
  }
  void Reject() {
    lambda *= growth;
    growth *= 2;
  }
};

// The better end of two runs: a converged one, then the lower sum of squares.
bool Better(const LeastSquaresOutcome& a, Extended sumA, const LeastSquaresOutcome& b,
            Extended sumB) {
  if (a.Converged != b.Converged) return a.Converged;
  return sumA < sumB;
}

}  // namespace

namespace {

enum class StepOutcome { Taken, Converged, NoDescent };

// The point x + step clipped into the bounds; step becomes the part of it taken.
PackedVector ClippedStep(const LeastSquaresProblem& problem, const PackedVector& x,
                         PackedVector& step) {
  PackedVector trial = x;
  for (int p = 1; p <= problem.FreeCount; ++p) {
    trial[p] = std::clamp(x[p] + step[p], problem.Lower[p], problem.Upper[p]);
    step[p] = trial[p] - x[p];
  }
  return trial;
}

// The damped steps of one iteration from x, tried until one lowers the sum of squares:
// Taken (x and r moved), Converged (moved, and the step met the accuracies with little
// damping) or NoDescent (the damping passed kMaxDamping; x stays).
StepOutcome TakeDampedStep(const LeastSquaresProblem& problem, DampingScale scale,
                           const Linearisation& at, Damping& damping, PackedVector& x,
                           ResidualVector& r) {
  const int n = problem.FreeCount, m = n + 1;
  ResidualVector trialResiduals;
  while (damping.lambda <= kMaxDamping) {
    PackedVector velocity{};
    const std::optional<SlotMatrix> factor = DampedFactor(at.A, n, damping.lambda, scale);
    if (!factor || !SolveFactored(*factor, at.G, n, velocity)) {
      damping.Reject();
      continue;
    }
    PackedVector step = velocity;
    if (const auto acceleration = Acceleration(problem, at, *factor, x, velocity))
      for (int p = 1; p <= n; ++p) step[p] += (*acceleration)[p] / 2;
    PackedVector trial = ClippedStep(problem, x, step);
    const std::optional<Extended> sum = TrialSum(problem.Residuals, trial, trialResiduals);
    if (!sum || !(*sum < x[m])) {
      damping.Reject();
      continue;
    }
    ClippedStep(problem, x, velocity);
    const Extended decrease = x[m] - *sum;
    const Extended predicted = PredictedDecrease(at.A, at.G, velocity, n);
    const bool lowDamping = damping.lambda < kLowDamping;
    damping.Accept(predicted > 0 ? decrease / predicted : 1);
    const bool converged = lowDamping && StepWithinAccuracies(problem, x, trial, decrease);
    trial[m] = *sum;
    x = trial;
    std::swap(r, trialResiduals);
    return converged ? StepOutcome::Converged : StepOutcome::Taken;
  }
  return StepOutcome::NoDescent;
}

}  // namespace

LeastSquaresOutcome MinimizeLeastSquares(const LeastSquaresProblem& problem, PackedVector& x,
                                         int limit, const MethodContext* progress,
                                         bool& stopRequested, DampingScale scale,
                                         int firstIteration) {
  const int n = problem.FreeCount, m = n + 1;
  LeastSquaresOutcome outcome;
  stopRequested = false;
  ResidualVector r;
  for (int p = 1; p <= n; ++p) x[p] = std::clamp(x[p], problem.Lower[p], problem.Upper[p]);
  problem.Residuals(x, r);
  x[m] = SumOfSquares(r);
  Damping damping;
  while (!outcome.Converged && !stopRequested) {
    if (outcome.Iterations >= limit) {
      outcome.Halted = true;
      break;
    }
    ++outcome.Iterations;
    if (x[m] == 0) {
      outcome.Converged = true;
      break;
    }
    const ResidualJacobian jacobian =
        JacobianOf(problem.Residuals, x, r, n, problem.Steps, problem.Lower, problem.Upper,
                   Differences::Forward);
    SlotMatrix a{};
    PackedVector g{};
    NormalEquations(jacobian, r, a, g);
    const HeldSet held = HoldActiveBounds(problem, x, a, g);
    const Linearisation at{jacobian, a, g, held, r};
    outcome.Converged = TakeDampedStep(problem, scale, at, damping, x, r) != StepOutcome::Taken;
    if (progress)
      ReportProgress(*progress, firstIteration + outcome.Iterations, x, x, stopRequested);
  }
  return outcome;
}

void LevenbergMarquardtMethod(const MethodContext& context, const PackedResiduals& residuals,
                              PackedVector& x, const PackedVector& steps, PackedVector& accuracies,
                              const PackedVector& lower, const PackedVector& upper, Integer limit,
                              Integer& iterationCount, bool& converged, bool& methodHalted,
                              bool& stopRequested) {
  const LeastSquaresProblem problem{residuals, context.FreeCount, steps, accuracies, lower, upper};
  const int m = context.PackedCount;
  PackedVector best = x;
  LeastSquaresOutcome outcome = MinimizeLeastSquares(problem, best, limit, &context, stopRequested,
                                                     DampingScale::Marquardt, 0);
  int iterations = outcome.Iterations;
  if (!stopRequested) {
    PackedVector second = x;
    try {
      const LeastSquaresOutcome other = MinimizeLeastSquares(
          problem, second, limit, &context, stopRequested, DampingScale::Levenberg, iterations);
      iterations += other.Iterations;
      if (Better(other, second[m], outcome, best[m])) {
        outcome = other;
        best = second;
      }
    } catch (const RunTimeFault& f) {
      if (!IsArithmeticFault(f)) throw;
    }
  }
  x = best;
  iterationCount = IterationNumber(iterationCount + iterations);
  converged = outcome.Converged;
  methodHalted = outcome.Halted;
  context.Objective(x);
}
