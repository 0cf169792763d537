// What the last fit left behind, besides the parameter table's value and error columns
// and the ProgramState fields MethodCode, Ndf, FitDone, FitRunning and StopRequested.
// InverseCurvature is indexed by slot and valid, for free slots below the chi-square slot,
// while ErrorsComputed is set.
#pragma once

#include "fit/gauss_jordan.h"
#include "fit/least_squares_stop.h"
#include "fit/packing.h"

struct FitResult {
  bool Converged = false;
  bool ErrorsComputed = false;
  bool CountsCalls = false;  // the Random method ran alone: IterationCount counts calls
  bool MethodHalted = false;
  Integer IterationCount = 0;
  LeastSquaresStop Stop = LeastSquaresStop::None;  // the rule that ended Levenberg-Marquardt
  PackMap Packing;  // the map of the last fit (set when a fit passes its checks)
  SlotMatrix InverseCurvature{};
};

// The result record of the running program.
FitResult& LastFit();
