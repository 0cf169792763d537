/*
 * Sorts the ways a least-squares run can end into converged or not, and gives each a fixed text
 * name.
 */
#include "fit/least_squares_stop.h"

bool IsConvergedStop(LeastSquaresStop stop) {
  // A rule missing from this list counts as not converged, so a new converging one must be added
  // here.
  return stop == LeastSquaresStop::Parameters || stop == LeastSquaresStop::ChiSquare ||
         stop == LeastSquaresStop::Gradient || stop == LeastSquaresStop::ZeroChiSquare;
}

const char* StopName(LeastSquaresStop stop) {
  switch (stop) {
    case LeastSquaresStop::Parameters:
      return "parameters";
    case LeastSquaresStop::ChiSquare:
      return "chi_square";
    case LeastSquaresStop::Gradient:
      return "gradient";
    case LeastSquaresStop::ZeroChiSquare:
      return "zero_chi_square";
    case LeastSquaresStop::IterationLimit:
      return "iteration_limit";
    case LeastSquaresStop::Damping:
      return "damping";
    case LeastSquaresStop::Stopped:
      return "stopped";
    case LeastSquaresStop::Stalled:
      return "stalled";
    case LeastSquaresStop::None:
      break;
  }
  // Reached for None and for a value without a case, so the result is never null.
  return "";
}
