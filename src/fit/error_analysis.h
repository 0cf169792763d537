// Errors of the free parameters at a chi-square minimum, from the packed best point
// (element m its chi-square). Left and right errors: how far each parameter can move down
// and up, the others held, before chi-square rises by 1 (secant searches, at most
// kMaxSecantSteps each). Maximal errors: 2 * sqrt of the diagonal of the inverse of the
// curvature matrix; a negative diagonal leaves them uncomputed.
#pragma once

#include <exception>
#include <vector>

#include "fit/fit_result.h"
#include "fit/gauss_jordan.h"
#include "fit/method.h"

// Secant steps per side after which a search that has not met its tolerance gives up.
constexpr int kMaxSecantSteps = 100;

struct LeftRightErrors {
  PackedVector Left{}, Right{};  // elements 1..n; element m is 0
  // Per packed index: how the search on that side ended; unless Found, its error is the
  // last estimate.
  std::array<ErrorSearch, kParamSlots + 1> LeftSearch{}, RightSearch{};
};

// chiAccuracy is the chi-square row's accuracy as stored (negative: relative to the
// target chi-square). A side ends unfinished, its last estimate kept, after
// kMaxSecantSteps (StepLimit), at equal chi-squares of the secant's two points, where the
// step would divide by zero or not be finite (Flat), or when an evaluation faults
// arithmetically (Fault); other faults propagate.
LeftRightErrors FindLeftRightErrors(const MethodContext& context, const PackedVector& best,
                                    Extended chiAccuracy);

struct CurvatureResult {
  bool Singular = false;    // the matrix could not be inverted; nothing below is valid
  bool NotMinimum = false;  // a negative diagonal of the inverse; nothing below is valid
  PackedVector MaxError{};  // elements 1..n
  SlotMatrix Inverse{};     // by packed index, 1..n
};

// How the curvature matrix's second differences meet chi-square a step up along one
// parameter: evaluated again for each mixed difference, as the program always did (2n +
// 3n(n-1)/2 evaluations), or evaluated once and kept (2n + n(n-1)/2); the objective is a
// function of its point, so the matrix is the same bit for bit.
enum class CurvaturePoints { kEvaluatedAgain, kEachOnce };

CurvatureResult CurvatureErrors(const MethodContext& context, const PackedVector& best,
                                CurvaturePoints points = CurvaturePoints::kEvaluatedAgain);

// The tolerance of the left/right searches for a target chi-square.
Extended SecantTolerance(Extended chiAccuracy, Extended target);

// FindLeftRightErrors and then CurvatureErrors, on several threads when threads > 0: the
// constructor runs each side's search (each with the parabola's estimate of its own) and,
// when curvature is set, each chi-square of the curvature matrix as independent tasks on
// up to threads threads (platform/parallel_tasks.h). LeftRight and Curvature then take
// those outcomes in the order the serial functions meet them, so they give the same values
// bit for bit and raise the fault that the serial functions raise first; work a serial run
// would not reach is dropped. The objective must then be a function of its point alone and
// safe to call from several threads at once. With threads 0 the two are the serial
// functions, evaluating as they go; Curvature needs curvature set when threads > 0.
class ErrorAnalysis {
 public:
  ErrorAnalysis(const MethodContext& context, const PackedVector& best, Extended chiAccuracy,
                bool curvature, int threads);
  LeftRightErrors LeftRight() const;
  CurvatureResult Curvature(CurvaturePoints points) const;

 private:
  // A task's value (a side's crossing or a chi-square), or what it raised.
  struct Outcome {
    Extended Value = 0;
    ErrorSearch End = ErrorSearch::Interrupted;
    std::exception_ptr Fault;
  };

  const MethodContext& context_;
  PackedVector best_;
  Extended chiAccuracy_;
  bool parallel_;
  std::vector<Outcome> sides_;  // 2(p - 1) the left side of p, 2(p - 1) + 1 its right side
  std::vector<Outcome> cells_;  // in the order the curvature matrix reads them
};

// The threads worth starting for the error analysis of freeCount parameters when one
// chi-square takes about evaluationSeconds, at most available: 0 (the serial analysis)
// unless they save more time than they cost (ThreadsWorthStarting).
int ErrorAnalysisThreads(int freeCount, double evaluationSeconds, int available);
