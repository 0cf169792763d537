// What the last fit left behind, besides the parameter table's value and error columns
// and the ProgramState fields MethodCode, Ndf, FitDone, FitRunning and StopRequested.
// InverseCurvature is indexed by slot and valid, for free slots below the chi-square slot,
// while ErrorsComputed is set. A left or right error is a result only where its search
// ended Found; otherwise the table holds the search's last estimate (or 0), which no
// report may show as an error.
#pragma once

#include "fit/gauss_jordan.h"
#include "fit/least_squares_stop.h"
#include "fit/packing.h"

// How the search for one left or right error ended.
enum class ErrorSearch {
  Found,        // chi-square came within its tolerance of the minimum + 1
  StepLimit,    // not within the secant steps allowed
  Flat,         // chi-square did not change between the secant's two points
  Fault,        // the model faulted arithmetically on the way
  Interrupted,  // a run-time fault ended the error analysis before the search ended
};

struct FitResult {
  bool Converged = false;
  bool ErrorsComputed = false;
  bool CountsCalls = false;  // the Random method ran alone: IterationCount counts calls
  bool MethodHalted = false;
  Integer IterationCount = 0;
  LeastSquaresStop Stop = LeastSquaresStop::None;  // the rule that ended Levenberg-Marquardt
  PackMap Packing;  // the map of the last fit (set when a fit passes its checks)
  SlotMatrix InverseCurvature{};
  // By slot: how the last fit's left and right error searches ended.
  std::array<ErrorSearch, kParamSlots + 1> LeftSearch{}, RightSearch{};
};

// The result record of the running program.
FitResult& LastFit();
