#include "fit/levenberg_marquardt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "fit/gauss_jordan.h"
#include "fit/jacobian.h"
#include "platform/fault.h"

namespace {

constexpr Extended kStartDamping = 1e-3L;
// A step counts for the parameters' and chi-square's rules only when its predicted
// decrease is nearly the Gauss-Newton step's (what it leaves is then a small part of the
// distance to the minimum): damping shortens steps far from the minimum too, above all
// along the poorly determined directions.
constexpr Extended kNearlyUndamped = 0.999L;
// Where the linear model predicted a step's decrease to within 1%, the damping only slows
// the steps along the poorly determined directions: it shrinks 100 times more than by the
// usual rule (by 300 in all). A linear model with ill-conditioned columns (a polynomial)
// otherwise takes some twenty steps to shed it.
constexpr Extended kExactPrediction = 0.01L;
constexpr Extended kExactPredictionShrink = 0.01L;
constexpr Extended kAccelerationStep = 0.1L;
constexpr Extended kMaxAcceleration = 0.75L;
constexpr Extended kClosingRounding = 64 * std::numeric_limits<Extended>::epsilon();
constexpr int kMaxClosingSteps = 30;
constexpr int kClosingMisses = 2;
// The damping at which polishing's damped steps give up: far below kMaxDamping, since each
// refused step there costs evaluations and a step that short gains nothing.
constexpr Extended kPolishingDamping = 1e8L;
// A parameter counts as undetermined at a point when the others' columns of the Jacobian
// give its own to within 1e-12 of its square (a variance inflation of 1e12): a plateau or
// two merged terms, where the NIST problems' true minima stay below 1e8.
constexpr Extended kUndetermined = 1e12L;

Extended SumOfSquares(const ResidualVector& r) {
  Extended sum = 0;
  for (const Extended value : r) sum += value * value;
  return sum;
}

// The code below works in either packed space (wide_space.h): V is the vector type.
template <typename V>
using Residuals = std::function<void(const V&, ResidualVector&)>;
template <typename V>
using Problem = BasicLeastSquaresProblem<V>;

// The sum of squares at a trial point, or none where the model faults.
template <typename V>
std::optional<Extended> TrialSum(const Residuals<V>& residuals, const V& point, ResidualVector& r) {
  try {
    residuals(point, r);
  } catch (const RunTimeFault& f) {
    if (!IsArithmeticFault(f.code())) throw;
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
template <typename V>
std::optional<MatrixFor<V>> DampedFactor(const MatrixFor<V>& a, int n, Extended lambda,
                                         DampingScale scale) {
  MatrixFor<V> l = SpaceFor<V>::NewMatrix(n);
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
template <typename V>
bool SolveFactored(const MatrixFor<V>& l, const V& g, int n, V& d) {
  V y = SpaceFor<V>::NewVector(n);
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
template <typename V>
Extended PredictedDecrease(const MatrixFor<V>& a, const V& g, const V& d, int n) {
  Extended gd = 0, dad = 0;
  for (int p = 1; p <= n; ++p) {
    gd += g[p] * d[p];
    for (int q = 1; q <= n; ++q) dad += d[p] * a[p][q] * d[q];
  }
  return -(2 * gd + dad);
}

// Whether going from one point to another moves every parameter by at most the tolerance
// relative to its new value (false where a move is not a number).
template <typename V>
bool MovedWithin(const V& from, const V& to, Extended tolerance, int n) {
  for (int p = 1; p <= n; ++p)
    if (!(std::fabs(to[p] - from[p]) <= tolerance * std::fabs(to[p]))) return false;
  return true;
}

// The rule an accepted step from x to trial meets, if any: every parameter moved by at
// most the tolerance relative to its new value, or chi-square (sum) fell by at most the
// tolerance relative to its value, actually and as the linear model predicted.
template <typename V>
LeastSquaresStop StepStop(const Problem<V>& problem, const V& x, const V& trial, Extended decrease,
                          Extended predicted) {
  const int n = problem.FreeCount;
  const LeastSquaresTolerances& tolerance = problem.Tolerances;
  if (MovedWithin(x, trial, tolerance.Parameters, n)) return LeastSquaresStop::Parameters;
  const Extended sum = x[n + 1];
  if (decrease <= tolerance.ChiSquare * sum && predicted <= tolerance.ChiSquare * sum)
    return LeastSquaresStop::ChiSquare;
  return LeastSquaresStop::None;
}

// The Gauss-Newton step (damped by the 80-bit epsilon only, so that a parameter without
// influence leaves the matrix positive); none when the matrix is not positive.
template <typename V>
std::optional<V> GaussNewtonStep(const MatrixFor<V>& a, const V& g, int n) {
  const std::optional<MatrixFor<V>> factor =
      DampedFactor<V>(a, n, std::numeric_limits<Extended>::epsilon(), DampingScale::Marquardt);
  V step = SpaceFor<V>::NewVector(n);
  if (!factor || !SolveFactored(*factor, g, n, step)) return std::nullopt;
  return step;
}

// The decrease the linear model predicts for that step; infinite when there is none.
template <typename V>
Extended GaussNewtonDecrease(const MatrixFor<V>& a, const V& g, int n) {
  const std::optional<V> step = GaussNewtonStep<V>(a, g, n);
  return step ? PredictedDecrease(a, g, *step, n) : std::numeric_limits<Extended>::infinity();
}

// The scaled gradient: the largest |g_p| / sqrt(a_pp sum), the cosine between the
// residuals and column p of the Jacobian (0 for a held parameter or one without influence).
template <typename V>
Extended ScaledGradient(const MatrixFor<V>& a, const V& g, int n, Extended sum) {
  Extended largest = 0;
  for (int p = 1; p <= n; ++p)
    if (g[p] != 0) largest = std::max(largest, std::fabs(g[p]) / std::sqrt(a[p][p] * sum));
  return largest;
}

// A parameter on a bound that the gradient pushes outwards stays there for this step: its
// row and column leave the normal equations. Gives the parameters held.
template <typename V>
FlagsFor<V> HoldActiveBounds(const Problem<V>& problem, const V& x, MatrixFor<V>& a, V& g) {
  const int n = problem.FreeCount;
  FlagsFor<V> held = SpaceFor<V>::NewFlags(n);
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
template <typename V>
struct Linearisation {
  const ResidualJacobian& J;
  const MatrixFor<V>& A;
  const V& G;
  const FlagsFor<V>& Held;
  const ResidualVector& R;
};

// The geodesic acceleration of velocity v (Transtrum and Sethna): the second directional
// derivative of the residuals along v, by a finite difference of step kAccelerationStep v,
// carried through the same damped normal equations. None when the probe point leaves the
// bounds or faults, or when half the correction is not small beside v (kMaxAcceleration,
// each parameter weighed by its curvature), where the quadratic path is not to be trusted.
template <typename V>
std::optional<V> Acceleration(const Problem<V>& problem, const Linearisation<V>& at,
                              const MatrixFor<V>& factor, const V& x, const V& v) {
  const int n = problem.FreeCount;
  V probe = x;
  for (int p = 1; p <= n; ++p) {
    probe[p] = x[p] + kAccelerationStep * v[p];
    if (probe[p] < problem.Lower[p] || probe[p] > problem.Upper[p]) return std::nullopt;
  }
  ResidualVector shifted;
  if (!TrialSum(problem.Residuals, probe, shifted)) return std::nullopt;
  V gvv = SpaceFor<V>::NewVector(n);
  for (int i = 0; i < at.J.Rows; ++i) {
    Extended jv = 0;
    for (int p = 1; p <= n; ++p) jv += at.J.At(i, p - 1) * v[p];
    const Extended rvv = 2 / kAccelerationStep * ((shifted[i] - at.R[i]) / kAccelerationStep - jv);
    for (int p = 1; p <= n; ++p) gvv[p] += at.J.At(i, p - 1) * rvv;
  }
  for (int p = 1; p <= n; ++p)
    if (at.Held[p]) gvv[p] = 0;
  V acceleration = SpaceFor<V>::NewVector(n);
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
    if (std::fabs(rho - 1) < kExactPrediction) lambda *= kExactPredictionShrink;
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

template <typename V>
ResidualJacobian OwnOrDifferenced(const Problem<V>& problem, const V& x, const ResidualVector& r,
                                  Differences kind);

// How far the end x leaves some free parameter undetermined: the largest variance
// inflation 1 / (1 - R^2) over the parameters, R^2 that of a parameter's column of the
// Jacobian regressed on the others' columns; infinite where a column is zero or the columns
// are dependent, or the model faults there.
template <typename V>
Extended LargestVarianceInflation(const Problem<V>& problem, const V& x) {
  const int n = problem.FreeCount;
  ResidualVector r;
  if (!TrialSum(problem.Residuals, x, r)) return std::numeric_limits<Extended>::infinity();
  MatrixFor<V> a = SpaceFor<V>::NewMatrix(n);
  V g = SpaceFor<V>::NewVector(n);
  NormalEquations(OwnOrDifferenced(problem, x, r, Differences::Central), r, a, g);
  for (int p = 1; p <= n; ++p)
    if (!(a[p][p] > 0)) return std::numeric_limits<Extended>::infinity();
  MatrixFor<V> c = SpaceFor<V>::NewMatrix(n);
  for (int p = 1; p <= n; ++p)
    for (int q = 1; q <= n; ++q) c[p][q] = a[p][q] / std::sqrt(a[p][p] * a[q][q]);
  if (!GaussJordanInvert(c, n)) return std::numeric_limits<Extended>::infinity();
  Extended largest = 0;
  for (int p = 1; p <= n; ++p) largest = std::max(largest, c[p][p]);
  return std::isfinite(largest) ? largest : std::numeric_limits<Extended>::infinity();
}

// run(x, scale, firstIteration) from x with Marquardt's damping and then, unless a stop was
// requested or the first run converged to a point that determines every parameter, again
// with Levenberg's; x becomes the better end, element m its sum of squares. A model fault
// in the second run discards it. The outcome is the kept run's, with the iterations of both.
// The second run is what reaches the minimum where the first ends on a plateau (a column of
// the Jacobian zero) or where two terms of the model merged (two columns the same).
template <typename V, typename Run>
LeastSquaresOutcome BetterOfTwoRuns(const Problem<V>& problem, V& x, const bool& stopRequested,
                                    const Run& run) {
  const int m = problem.FreeCount + 1;
  V best = x;
  LeastSquaresOutcome outcome = run(best, DampingScale::Marquardt, 0);
  int iterations = outcome.Iterations;
  const bool determined =
      outcome.Converged && LargestVarianceInflation(problem, best) < kUndetermined;
  if (!stopRequested && !determined) {
    V second = x;
    try {
      const LeastSquaresOutcome other = run(second, DampingScale::Levenberg, iterations);
      iterations += other.Iterations;
      if (Better(other, second[m], outcome, best[m])) {
        outcome = other;
        best = second;
      }
    } catch (const RunTimeFault& f) {
      if (!IsArithmeticFault(f.code())) throw;
    }
  }
  x = best;
  outcome.Iterations = iterations;
  return outcome;
}

}  // namespace

namespace {

// The point x + step clipped into the bounds; step becomes the part of it taken.
template <typename V>
V ClippedStep(const Problem<V>& problem, const V& x, V& step) {
  V trial = x;
  for (int p = 1; p <= problem.FreeCount; ++p) {
    trial[p] = std::clamp(x[p] + step[p], problem.Lower[p], problem.Upper[p]);
    step[p] = trial[p] - x[p];
  }
  return trial;
}

// The damped steps of one iteration from x, tried until one lowers the sum of squares:
// then x and r move and the rule the step met with little damping comes back (None for
// none); Damping when the damping passed kMaxDamping, or kPolishingDamping when
// polishing (x stays). Polishing also ends at a step that leaves the sum of squares
// within its rounding (kClosingRounding): more damping would only shorten a step already
// lost in it, each refusal costing two evaluations, and the closing steps take over.
template <typename V>
LeastSquaresStop TakeDampedStep(const Problem<V>& problem, DampingScale scale,
                                const Linearisation<V>& at, Damping& damping, V& x,
                                ResidualVector& r, bool polishing) {
  const int n = problem.FreeCount, m = n + 1;
  const Extended maxDamping = polishing ? kPolishingDamping : kMaxDamping;
  ResidualVector trialResiduals;
  while (damping.lambda <= maxDamping) {
    V velocity = SpaceFor<V>::NewVector(n);
    const std::optional<MatrixFor<V>> factor = DampedFactor<V>(at.A, n, damping.lambda, scale);
    if (!factor || !SolveFactored(*factor, at.G, n, velocity)) {
      damping.Reject();
      continue;
    }
    V step = velocity;
    if (const auto acceleration = Acceleration(problem, at, *factor, x, velocity))
      for (int p = 1; p <= n; ++p) step[p] += (*acceleration)[p] / 2;
    V trial = ClippedStep(problem, x, step);
    const std::optional<Extended> sum = TrialSum(problem.Residuals, trial, trialResiduals);
    if (polishing && sum && std::fabs(*sum - x[m]) <= kClosingRounding * x[m])
      return LeastSquaresStop::Damping;
    if (!sum || !(*sum < x[m])) {
      damping.Reject();
      continue;
    }
    ClippedStep(problem, x, velocity);
    const Extended decrease = x[m] - *sum;
    const Extended predicted = PredictedDecrease(at.A, at.G, velocity, n);
    const bool nearlyUndamped = predicted >= kNearlyUndamped * GaussNewtonDecrease(at.A, at.G, n);
    damping.Accept(predicted > 0 ? decrease / predicted : 1);
    const LeastSquaresStop stop =
        nearlyUndamped ? StepStop(problem, x, trial, decrease, predicted) : LeastSquaresStop::None;
    trial[m] = *sum;
    x = trial;
    std::swap(r, trialResiduals);
    return stop;
  }
  // No step lowers chi-square: a minimum at the working precision only when the linear
  // model, too, sees no more than the chi-square tolerance to gain, or when the step it
  // asks for moves no parameter by more than the parameters' tolerance (where chi-square is
  // the rounding of a zero, the model promises to gain all of it with a step of rounding
  // size).
  const std::optional<V> step = GaussNewtonStep<V>(at.A, at.G, n);
  if (!step) return LeastSquaresStop::Damping;
  if (PredictedDecrease(at.A, at.G, *step, n) <= problem.Tolerances.ChiSquare * x[m])
    return LeastSquaresStop::ChiSquare;
  V stepped = x;
  for (int p = 1; p <= n; ++p) stepped[p] += (*step)[p];
  return MovedWithin(x, stepped, problem.Tolerances.Parameters, n) ? LeastSquaresStop::Parameters
                                                                   : LeastSquaresStop::Damping;
}

}  // namespace

namespace {

// One run's iterations from x: each linearises at x (the Jacobian by forward differences,
// about 10 correct digits, until a stop is first met; by central ones, about 13, from
// then on), stops before a step when chi-square is 0, the scaled gradient is small or
// the limit is reached, and otherwise takes a damped step.
template <typename V>
class LeastSquaresRun {
 public:
  LeastSquaresRun(const Problem<V>& problem, DampingScale scale, V& x)
      : problem_(problem), scale_(scale), x_(x) {
    const int n = problem.FreeCount;
    for (int p = 1; p <= n; ++p) x[p] = std::clamp(x[p], problem.Lower[p], problem.Upper[p]);
    problem.Residuals(x, r_);
    x[n + 1] = SumOfSquares(r_);
  }

  // The stop this iteration met (None: go on); steps counts the steps tried.
  LeastSquaresStop Iterate(int limit, int& steps) {
    const Problem<V>& problem = Active();
    const int n = problem.FreeCount;
    if (x_[n + 1] == 0) return LeastSquaresStop::ZeroChiSquare;
    const ResidualJacobian jacobian = closingJacobian_
                                          ? *std::exchange(closingJacobian_, std::nullopt)
                                          : JacobianAt(problem, x_, r_, differences_);
    MatrixFor<V> a = SpaceFor<V>::NewMatrix(n);
    V g = SpaceFor<V>::NewVector(n);
    NormalEquations(jacobian, r_, a, g);
    const FlagsFor<V> held = HoldActiveBounds(problem, x_, a, g);
    const Extended gradient = ScaledGradient(a, g, n, x_[n + 1]);
    if (gradient <= problem.Tolerances.Gradient) return LeastSquaresStop::Gradient;
    if (steps >= limit) return LeastSquaresStop::IterationLimit;
    if (!polished_ && Stalled(steps)) return LeastSquaresStop::Stalled;
    ++steps;
    if (closing_) return ClosingStep(a, g, gradient);
    return TakeDampedStep(problem, scale_, Linearisation<V>{jacobian, a, g, held, r_}, damping_, x_,
                          r_, polished_.has_value());
  }

  // Near the minimum the forward differences' error, not the data, would decide where the
  // steps end: a convergence or exhausted damping met with them is looked at again with
  // central differences (with fresh damping when it was exhausted). True when it is.
  bool Refine(LeastSquaresStop stop) {
    if (problem_.Jacobian) return Polish(stop);
    const bool again = differences_ == Differences::Forward &&
                       (IsConvergedStop(stop) || stop == LeastSquaresStop::Damping) &&
                       stop != LeastSquaresStop::ZeroChiSquare;
    if (!again) return false;
    differences_ = Differences::Central;
    if (damping_.lambda > kMaxDamping) damping_ = Damping{};
    return true;
  }

  // The stop the run reports: with polishing, the one it converged by.
  LeastSquaresStop Reported(LeastSquaresStop stop) const { return polished_ ? converged_ : stop; }

 private:
  // With the model's own derivatives a convergence is followed by damped steps with every
  // tolerance 0 while they still lower chi-square, then by the closing steps below: exact
  // derivatives keep leading to the bottom of a flat valley, where the tolerances stop a
  // run early and difference quotients could only wander. True when another phase begins.
  bool Polish(LeastSquaresStop stop) {
    if (polished_ && !closing_ && stop != LeastSquaresStop::Gradient &&
        stop != LeastSquaresStop::ZeroChiSquare) {
      closing_ = true;
      return true;
    }
    if (polished_ || !IsConvergedStop(stop) || stop == LeastSquaresStop::ZeroChiSquare)
      return false;
    converged_ = stop;
    polished_ = problem_;
    polished_->Tolerances = {0, 0, 0};
    if (damping_.lambda > kMaxDamping) damping_ = Damping{};
    return true;
  }

  const Problem<V>& Active() const { return polished_ ? *polished_ : problem_; }

  // Whether chi-square, noted before each step, fell by at most kStallFall of its value
  // over the last kStallSteps steps.
  bool Stalled(int steps) {
    const Extended now = x_[problem_.FreeCount + 1];
    Extended& then = stallNotes_[static_cast<std::size_t>(steps % kStallSteps)];
    const bool stalled = steps >= kStallSteps && then - now <= kStallFall * now;
    then = now;
    return stalled;
  }

  // Where chi-square no longer tells the points apart, its gradient, from the exact
  // derivatives, still does: undamped Gauss-Newton steps are taken while chi-square stays
  // within its rounding (kClosingRounding of its value) and the scaled gradient within
  // twice the last one (it is noisy there too); the run ends at the first step refused,
  // after kClosingMisses steps that did not lower the gradient, after a step that moved no
  // parameter by more than kClosingRounding of its value, or after kMaxClosingSteps.
  LeastSquaresStop ClosingStep(const MatrixFor<V>& a, const V& g, Extended gradient) {
    const int n = problem_.FreeCount, m = n + 1;
    const std::optional<MatrixFor<V>> factor =
        DampedFactor<V>(a, n, std::numeric_limits<Extended>::epsilon(), DampingScale::Marquardt);
    V step = SpaceFor<V>::NewVector(n);
    if (!factor || !SolveFactored(*factor, g, n, step)) return LeastSquaresStop::Damping;
    V trial = ClippedStep(problem_, x_, step);
    ResidualVector r;
    const std::optional<Extended> sum = TrialSum(problem_.Residuals, trial, r);
    if (!sum || *sum > x_[m] * (1 + kClosingRounding)) return LeastSquaresStop::Damping;
    ResidualJacobian jacobian = JacobianAt(problem_, trial, r, Differences::Central);
    MatrixFor<V> a1 = SpaceFor<V>::NewMatrix(n);
    V g1 = SpaceFor<V>::NewVector(n);
    NormalEquations(jacobian, r, a1, g1);
    HoldActiveBounds(problem_, trial, a1, g1);
    const Extended next = ScaledGradient(a1, g1, n, *sum);
    if (!(next <= 2 * gradient)) return LeastSquaresStop::Damping;
    const bool rounding = MovedWithin(x_, trial, kClosingRounding, n);  // only the last bits
    trial[m] = *sum;
    x_ = trial;
    std::swap(r_, r);
    closingJacobian_ = std::move(jacobian);  // the next iteration's, at the same point
    if (!(next < gradient)) ++closingMisses_;
    const bool more =
        !rounding && closingMisses_ < kClosingMisses && ++closingSteps_ < kMaxClosingSteps;
    return more ? LeastSquaresStop::None : LeastSquaresStop::Damping;
  }

  const Problem<V>& problem_;
  std::optional<Problem<V>> polished_;  // the problem with tolerances 0, once converged
  bool closing_ = false;                // the polishing's damped steps are over
  int closingSteps_ = 0, closingMisses_ = 0;
  std::optional<ResidualJacobian> closingJacobian_;  // at x_, from the last closing step
  std::array<Extended, kStallSteps> stallNotes_{};   // chi-square before step k, at k % size
  LeastSquaresStop converged_ = LeastSquaresStop::None;
  DampingScale scale_;
  V& x_;
  ResidualVector r_;
  Damping damping_;
  Differences differences_ = Differences::Forward;
};

template <typename V>
ResidualJacobian OwnOrDifferenced(const Problem<V>& problem, const V& x, const ResidualVector& r,
                                  Differences kind) {
  if (problem.Jacobian) {
    try {
      ResidualJacobian own;
      problem.Jacobian(x, own);
      const bool finite = std::all_of(own.Values.begin(), own.Values.end(),
                                      [](Extended v) { return std::isfinite(v); });
      if (finite && own.Rows == static_cast<int>(r.size()) && own.Columns == problem.FreeCount)
        return own;
    } catch (const RunTimeFault& f) {
      if (!IsArithmeticFault(f.code())) throw;
    }
  }
  return JacobianOf(problem.Residuals, x, r, problem.FreeCount, problem.Steps, problem.Lower,
                    problem.Upper, kind);
}

// The iterations of one run; report(iterations) after each step taken.
template <typename V, typename Report>
LeastSquaresOutcome Minimize(const Problem<V>& problem, V& x, int limit, bool& stopRequested,
                             DampingScale scale, Report report) {
  LeastSquaresOutcome outcome;
  stopRequested = false;
  LeastSquaresRun<V> run(problem, scale, x);
  LeastSquaresStop stop = LeastSquaresStop::None;
  while (stop == LeastSquaresStop::None) {
    const int before = outcome.Iterations;
    stop = run.Iterate(limit, outcome.Iterations);
    if (outcome.Iterations > before) report(outcome.Iterations);
    if (stop == LeastSquaresStop::None && stopRequested) stop = LeastSquaresStop::Stopped;
    if (!stopRequested && run.Refine(stop)) stop = LeastSquaresStop::None;
  }
  stop = run.Reported(stop);
  outcome.Stop = stop;
  outcome.Converged = IsConvergedStop(stop);
  outcome.Halted = stop == LeastSquaresStop::IterationLimit;
  return outcome;
}

}  // namespace

LeastSquaresOutcome MinimizeLeastSquares(const LeastSquaresProblem& problem, PackedVector& x,
                                         int limit, const MethodContext* progress,
                                         bool& stopRequested, DampingScale scale,
                                         int firstIteration) {
  return Minimize(problem, x, limit, stopRequested, scale, [&](int iterations) {
    if (progress) ReportProgress(*progress, firstIteration + iterations, x, x, stopRequested);
  });
}

ResidualJacobian JacobianAt(const LeastSquaresProblem& problem, const PackedVector& x,
                            const ResidualVector& r, Differences kind) {
  return OwnOrDifferenced(problem, x, r, kind);
}

ResidualJacobian JacobianAt(const WideLeastSquaresProblem& problem, const WideVector& x,
                            const ResidualVector& r, Differences kind) {
  return OwnOrDifferenced(problem, x, r, kind);
}

LeastSquaresOutcome MinimizeLeastSquares(const WideLeastSquaresProblem& problem, WideVector& x,
                                         int limit, DampingScale scale) {
  bool stopRequested = false;
  return Minimize(problem, x, limit, stopRequested, scale, [](int) {});
}

void LevenbergMarquardtMethod(const MethodContext& context, const PackedResiduals& residuals,
                              PackedVector& x, const PackedVector& steps,
                              const LeastSquaresTolerances& tolerances, const PackedVector& lower,
                              const PackedVector& upper, Integer limit, Integer& iterationCount,
                              bool& converged, bool& methodHalted, bool& stopRequested,
                              LeastSquaresStop& stop, const PackedJacobian& jacobian) {
  const LeastSquaresProblem problem{residuals, context.FreeCount, steps,   lower,
                                    upper,     tolerances,        jacobian};
  const LeastSquaresOutcome outcome = BetterOfTwoRuns(
      problem, x, stopRequested, [&](PackedVector& from, DampingScale scale, int firstIteration) {
        return MinimizeLeastSquares(problem, from, limit, &context, stopRequested, scale,
                                    firstIteration);
      });
  iterationCount = IterationNumber(iterationCount + outcome.Iterations);
  converged = outcome.Converged;
  methodHalted = outcome.Halted;
  stop = outcome.Stop;
  context.Objective(x);
}

LeastSquaresOutcome MinimizeLeastSquaresTwice(const WideLeastSquaresProblem& problem, WideVector& x,
                                              int limit) {
  const bool stopRequested = false;
  return BetterOfTwoRuns(problem, x, stopRequested, [&](WideVector& from, DampingScale scale, int) {
    return MinimizeLeastSquares(problem, from, limit, scale);
  });
}
