#include "fit/error_analysis.h"

#include <algorithm>
#include <cmath>

#include "platform/fault.h"
#include "platform/parallel_tasks.h"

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

// The search on one side of element p from the parabola's estimate of its error.
Extended SideSearch(const MethodContext& context, const PackedVector& best, int p,
                    Extended estimate, bool right, Extended target, Extended tol,
                    ErrorSearch& end) {
  const Extended start = right ? best[p] + estimate : best[p] - estimate;
  return SecantSearch(context, best, p, start, kRelative * estimate, target, tol, end);
}

Extended SearchTarget(const MethodContext& context, const PackedVector& best) {
  return best[context.PackedCount] + kChiSquareRise;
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
  const Extended target = SearchTarget(context, best);
  const Extended tol = SecantTolerance(chiAccuracy, target);
  for (int p = 1; p <= context.FreeCount; ++p) {
    const Extended estimate = ParabolicError(context, best, p);
    const Extended left =
        SideSearch(context, best, p, estimate, false, target, tol, result.LeftSearch[p]);
    result.Left[p] = best[p] - left;
    const Extended right =
        SideSearch(context, best, p, estimate, true, target, tol, result.RightSearch[p]);
    result.Right[p] = right - best[p];
  }
  return result;
}

namespace {

// The points where the curvature matrix reads chi-square, cell (p, k) for k = 0..p: x a
// step up along p (k = 0), a step down along p (k = 1), and a step up along both p and
// q = k - 1 < p.
PackedVector MatrixPoint(const PackedVector& x, const PackedVector& h, int p, int k) {
  PackedVector point = x;
  if (k == 1) {
    point[p] = x[p] + -h[p];
    return point;
  }
  if (k > 1) point[k - 1] = x[k - 1] + h[k - 1];
  point[p] = x[p] + h[p];
  return point;
}

// The cells in the order the matrix reads them first: p's after those of every q < p.
int CellIndex(int p, int k) { return (p - 1) * (p + 2) / 2 + k; }

// Second differences of chi-square at x (element m its chi-square), with steps h, from
// read(p, k): chi-square at MatrixPoint(x, h, p, k), asked for in the order of the loops.
template <typename Read>
SlotMatrix CurvatureMatrix(int n, Extended f0, const PackedVector& h, CurvaturePoints points,
                           Read read) {
  const bool kept = points == CurvaturePoints::kEachOnce;
  SlotMatrix c{};
  PackedVector up{};  // chi-square a step up along p
  for (int p = 1; p <= n; ++p) {
    up[p] = read(p, 0);
    const Extended fMinus = read(p, 1);
    c[p][p] = CheckedValue((up[p] + fMinus - 2 * f0) / (h[p] * h[p]));
    for (int q = 1; q < p; ++q) {
      const Extended fq = kept ? up[q] : read(q, 0);
      const Extended fpq = read(p, q + 1);
      const Extended fp = kept ? up[p] : read(p, 0);
      c[p][q] = c[q][p] = CheckedValue((fpq - fp - fq + f0) / (h[p] * h[q]));
    }
  }
  return c;
}

PackedVector MatrixSteps(const PackedVector& best, int n) {
  PackedVector h{};
  for (int p = 1; p <= n; ++p) {
    h[p] = kMatrixStep * std::fabs(best[p]);
    if (h[p] < kMatrixStepFloor) h[p] = kMatrixStepFloor;
  }
  return h;
}

// The maximal errors and the inverse of the curvature matrix.
CurvatureResult ErrorsOfMatrix(const SlotMatrix& matrix, int n) {
  CurvatureResult result;
  result.Inverse = matrix;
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

}  // namespace

CurvatureResult CurvatureErrors(const MethodContext& context, const PackedVector& best,
                                CurvaturePoints points) {
  const int n = context.FreeCount;
  const PackedVector h = MatrixSteps(best, n);
  auto read = [&](int p, int k) { return Evaluate(context, MatrixPoint(best, h, p, k)); };
  return ErrorsOfMatrix(CurvatureMatrix(n, best[context.PackedCount], h, points, read), n);
}

namespace {

// A task's value, or the fault it met raised again.
template <typename Outcome>
Extended Taken(const Outcome& o) {
  if (o.Fault) std::rethrow_exception(o.Fault);
  return o.Value;
}

}  // namespace

ErrorAnalysis::ErrorAnalysis(const MethodContext& context, const PackedVector& best,
                             Extended chiAccuracy, bool curvature, int threads)
    : context_(context), best_(best), chiAccuracy_(chiAccuracy), parallel_(threads > 0) {
  if (!parallel_) return;
  const int n = context.FreeCount, searches = 2 * n;
  const Extended target = SearchTarget(context, best);
  const Extended tol = SecantTolerance(chiAccuracy, target);
  const PackedVector h = MatrixSteps(best, n);
  std::vector<std::pair<int, int>> cells;  // (p, k) in the order of CellIndex
  if (curvature)
    for (int p = 1; p <= n; ++p)
      for (int k = 0; k <= p; ++k) cells.emplace_back(p, k);
  sides_.resize(searches);
  cells_.resize(cells.size());
  const int count = searches + static_cast<int>(cells.size());
  RunTasks(count, threads, [&](int i) {
    Outcome& o = i < searches ? sides_[i] : cells_[i - searches];
    try {
      if (i < searches) {
        const int p = i / 2 + 1;
        const Extended estimate = ParabolicError(context, best, p);
        o.Value = SideSearch(context, best, p, estimate, i % 2 == 1, target, tol, o.End);
      } else {
        const auto [p, k] = cells[i - searches];
        o.Value = Evaluate(context, MatrixPoint(best, h, p, k));
      }
    } catch (...) {
      o.Fault = std::current_exception();
    }
  });
}

LeftRightErrors ErrorAnalysis::LeftRight() const {
  if (!parallel_) return FindLeftRightErrors(context_, best_, chiAccuracy_);
  LeftRightErrors result;
  for (int p = 1; p <= context_.FreeCount; ++p) {
    const Outcome& left = sides_[2 * (p - 1)];
    result.Left[p] = best_[p] - Taken(left);
    result.LeftSearch[p] = left.End;
    const Outcome& right = sides_[2 * (p - 1) + 1];
    result.Right[p] = Taken(right) - best_[p];
    result.RightSearch[p] = right.End;
  }
  return result;
}

CurvatureResult ErrorAnalysis::Curvature(CurvaturePoints points) const {
  if (!parallel_) return CurvatureErrors(context_, best_, points);
  const int n = context_.FreeCount;
  auto read = [this](int p, int k) { return Taken(cells_[CellIndex(p, k)]); };
  return ErrorsOfMatrix(
      CurvatureMatrix(n, best_[context_.PackedCount], MatrixSteps(best_, n), points, read), n);
}

namespace {

// A side's search as the error analysis of a fit usually runs it on a thread: the
// parabola's two chi-squares, its start and one secant step of two; the serial analysis
// shares the parabola's between the two sides.
constexpr double kSearchEvaluations = 5;

}  // namespace

int ErrorAnalysisThreads(int freeCount, double evaluationSeconds, int available) {
  const int n = freeCount, searches = 2 * n, cells = 2 * n + n * (n - 1) / 2;
  const double serial = (searches * (kSearchEvaluations - 1) + cells) * evaluationSeconds;
  // On t threads the evaluations are shared out, but no thread does less than one search.
  const auto work = [&](int t) {
    return std::max((searches * kSearchEvaluations + cells) / t, kSearchEvaluations) *
           evaluationSeconds;
  };
  return ThreadsWorthStarting(serial, work, std::min(available, searches + cells));
}
