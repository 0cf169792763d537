#include "fit/error_analysis.h"

#include <cmath>

#include "platform/fault.h"

namespace {

constexpr Extended kChiSquareRise = 1.0L;
constexpr Extended kRelative = 1e-6L;  // relative probe, tolerance floor and default
constexpr Extended kAbsoluteProbe = 1e-12L;
constexpr Extended kCurvatureFloor = 1e-30L;
constexpr Extended kNoCurvatureError = 1e200L;
constexpr Extended kMatrixStep = 1e-7L;
constexpr Extended kMatrixStepFloor = 1e-20L;

// Evaluates point; false when its evaluation faults arithmetically (point is then unchanged).
bool TryEvaluate(const MethodContext& context, PackedVector& point) {
  PackedVector trial = point;
  try {
    context.Objective(trial);
  } catch (const RunTimeFault& f) {
    if (!IsArithmeticFault(f.code())) throw;
    return false;
  }
  point = trial;
  return true;
}

Extended Evaluate(const MethodContext& context, PackedVector point) {
  context.Objective(point);
  return point[context.PackedCount];
}

Extended Moved(const MethodContext& context, const PackedVector& x, int p, Extended by) {
  PackedVector point = x;
  point[p] = x[p] + by;
  return Evaluate(context, point);
}

// The error that the parabola through x and x -/+ d predicts for a rise of 1.
Extended ParabolicError(const MethodContext& context, const PackedVector& x, int p) {
  const int m = context.PackedCount;
  const Extended d = std::fabs(x[p]) >= kRelative ? kRelative * x[p] : kAbsoluteProbe;
  PackedVector plus = x, minus = x;
  plus[p] = x[p] + d;
  minus[p] = x[p] - d;
  if (!TryEvaluate(context, plus) || !TryEvaluate(context, minus)) return kNoCurvatureError;
  const Extended fPlus = plus[m], fMinus = minus[m];
  const Extended curvature = (fMinus + fPlus - 2 * x[m]) / (d * d);
  if (std::fabs(curvature) < kCurvatureFloor) return kNoCurvatureError;
  return std::sqrt(std::fabs(2 / curvature));
}

// Secant search along element p from start towards chi-square = target, with a fixed
// probe offset. Returns the crossing's value; end tells how the search ended. A step that
// would divide by zero (equal chi-squares at the two points) or an evaluation that faults
// ends the search unfinished with the last estimate, as the step limit does.
Extended SecantSearch(const MethodContext& context, const PackedVector& x, int p, Extended start,
                      Extended probe, Extended target, Extended tol, ErrorSearch& end) {
  const int m = context.PackedCount;
  end = ErrorSearch::Fault;  // what every return on a failed evaluation below leaves
  PackedVector point = x;
  point[p] = start;
  if (!TryEvaluate(context, point)) return start;
  for (int step = 1; step <= kMaxSecantSteps; ++step) {
    PackedVector upper = point;
    upper[p] = point[p] + probe;
    if (!TryEvaluate(context, upper)) return point[p];
    const Extended rise = upper[m] - point[m];
    PackedVector next = point;
    if (rise != 0) next[p] = point[p] - probe * (point[m] - target) / rise;
    if (rise == 0 || !std::isfinite(next[p])) {
      end = ErrorSearch::Flat;
      return point[p];
    }
    if (!TryEvaluate(context, next)) return point[p];
    point = next;
    if (std::fabs(target - point[m]) < tol) {
      end = ErrorSearch::Found;
      return point[p];
    }
  }
  end = ErrorSearch::StepLimit;
  return point[p];
}

}  // namespace

Extended SecantTolerance(Extended chiAccuracy, Extended target) {
  if (chiAccuracy > kRelative) return chiAccuracy;
  if (chiAccuracy < -kRelative * target) return -chiAccuracy * target;
  return kRelative;
}

LeftRightErrors FindLeftRightErrors(const MethodContext& context, const PackedVector& best,
                                    Extended chiAccuracy) {
  LeftRightErrors result;
  const Extended target = best[context.PackedCount] + kChiSquareRise;
  const Extended tol = SecantTolerance(chiAccuracy, target);
  for (int p = 1; p <= context.FreeCount; ++p) {
    const Extended estimate = ParabolicError(context, best, p);
    const Extended probe = kRelative * estimate;
    const Extended left = SecantSearch(context, best, p, best[p] - estimate, probe, target, tol,
                                       result.LeftSearch[p]);
    result.Left[p] = best[p] - left;
    const Extended right = SecantSearch(context, best, p, best[p] + estimate, probe, target, tol,
                                        result.RightSearch[p]);
    result.Right[p] = right - best[p];
  }
  return result;
}

namespace {

// Second differences of chi-square at x, with steps h.
SlotMatrix CurvatureMatrix(const MethodContext& context, const PackedVector& x,
                           const PackedVector& h, CurvaturePoints points) {
  const int n = context.FreeCount, m = context.PackedCount;
  const Extended f0 = x[m];
  SlotMatrix c{};
  PackedVector up{};  // chi-square at x + h[p] along p
  for (int p = 1; p <= n; ++p) {
    up[p] = Moved(context, x, p, h[p]);
    const Extended fMinus = Moved(context, x, p, -h[p]);
    c[p][p] = CheckedValue((up[p] + fMinus - 2 * f0) / (h[p] * h[p]));
    for (int q = 1; q < p; ++q) {
      PackedVector both = x;
      both[q] = x[q] + h[q];
      both[p] = x[p] + h[p];
      const Extended fq = points == CurvaturePoints::kEachOnce ? up[q] : Moved(context, x, q, h[q]);
      const Extended fpq = Evaluate(context, both);
      const Extended fp = points == CurvaturePoints::kEachOnce ? up[p] : Moved(context, x, p, h[p]);
      c[p][q] = c[q][p] = CheckedValue((fpq - fp - fq + f0) / (h[p] * h[q]));
    }
  }
  return c;
}

}  // namespace

CurvatureResult CurvatureErrors(const MethodContext& context, const PackedVector& best,
                                CurvaturePoints points) {
  const int n = context.FreeCount;
  PackedVector h{};
  for (int p = 1; p <= n; ++p) {
    h[p] = kMatrixStep * std::fabs(best[p]);
    if (h[p] < kMatrixStepFloor) h[p] = kMatrixStepFloor;
  }
  CurvatureResult result;
  result.Inverse = CurvatureMatrix(context, best, h, points);
  if (!GaussJordanInvert(result.Inverse, n)) {
    result.Singular = true;
    return result;
  }
  for (int p = 1; p <= n; ++p) {
    if (result.Inverse[p][p] < 0) {
      result.NotMinimum = true;
      return result;
    }
  }
  for (int p = 1; p <= n; ++p)
    result.MaxError[p] = CheckedValue(2 * std::sqrt(result.Inverse[p][p]));
  return result;
}
