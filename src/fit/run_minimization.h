// The numeric core of a fit, between the GO FIT menu and the final values: checks that a
// fit is possible, packs the free parameters, runs the method of state.MethodCode with the
// option limits, writes the best point into the table and, after convergence, the errors.
// Refusals come back as outcomes whose texts the dialogue shows; nothing here draws.
// Run-time faults of the model propagate (FitRunning is cleared on the way out).
#pragma once

#include <functional>
#include <string>

#include "fit/complex_method.h"
#include "fit/error_analysis.h"
#include "fit/fit_result.h"
#include "fit/jacobian.h"
#include "fit/least_squares_stop.h"
#include "fit/method.h"
#include "fit/residuals.h"
#include "state/param_table.h"
#include "state/program_state.h"

struct FitCallbacks {
  FullObjective ChiSquare;            // empty: ChiSquareHook
  FullResiduals Residuals;            // for Levenberg-Marquardt; empty: CurrentResiduals
  FullJacobian Jacobian;              // Levenberg-Marquardt's, from the model; empty: differences
  LeastSquaresTolerances Tolerances;  // Levenberg-Marquardt's stopping rules
  ProgressCallback Progress;
  KeyPoll KeyPressed;
  RandomSource Random;
  // The fit view's set-up, after packing with FitRunning set; setting state.StopRequested
  // there abandons the fit.
  std::function<void()> BeforeMethod;
  // Called once before the error analysis of a converged fit (the dialogue's status line).
  std::function<void()> BeforeErrors;
  ComplexRunBounds ComplexBounds;                                // none for the interactive fit
  CurvaturePoints Curvature = CurvaturePoints::kEvaluatedAgain;  // the batch keeps them
  // Threads the error analysis may start beside the calling one (ErrorAnalysis); above 0,
  // ChiSquare must be safe to call from several threads at once. The batch's formulas.
  int ErrorThreads = 0;
};

enum class FitOutcome { Ran, NoFreeParameters, NdfBelowOne, Abandoned };

struct FitRunReport {
  FitOutcome Outcome = FitOutcome::Ran;
  // By slot: a left or right error search that gave up; that error is its last estimate.
  std::array<bool, kParamSlots + 1> LeftUnfinished{}, RightUnfinished{};
  bool SingularCurvature = false;  // ErrorsComputed stays false
  bool NoMinimum = false;          // a negative diagonal of the inverse: likewise
};

// Reads state.MethodCode (1, 5, 7, 9, or 11 for Levenberg-Marquardt with MaxIterGrad),
// CurrentRowCount and Options; writes Ndf (from the second check on), MethodCode (the last step of
// a Complex run), FitRunning, StopRequested and, when the method ran, FitDone. result.CountsCalls
// is set for a Random run and never cleared here: the caller clears it before the method is chosen.
FitRunReport RunMinimization(ProgramState& state, ParamTable& table, Integer fitCount,
                             FitResult& result, const FitCallbacks& callbacks);

// The message of a refusal; empty for Ran and Abandoned.
std::string FitOutcomeText(FitOutcome outcome);

inline constexpr const char* kNoMinimumText =
    "Curvature matrix not positive - maximal errors not calculated";
inline constexpr const char* kErrorsCalculatedText = " Errors will be calculated ... ";
