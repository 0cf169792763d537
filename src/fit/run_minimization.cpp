/*
 * Runs one fit from the parameter table to the final errors. RunMinimization refuses impossible
 * fits, packs the free parameters, lets RunMethod dispatch on the method code, writes the
 * resulting point back and, after convergence, calls AnalyseErrors. The pack map in the result
 * links packed elements to table slots at every stage, so it must be built before anything is
 * packed or unpacked. The stop flag in the program state is shared by the set-up callback and the
 * methods.
 */
#include "fit/run_minimization.h"

#include "fit/complex_method.h"
#include "fit/error_analysis.h"
#include "fit/gradient_method.h"
#include "fit/levenberg_marquardt.h"
#include "fit/packed_problem.h"
#include "fit/random_method.h"
#include "fit/simplex_method.h"

namespace {

// Clears FitRunning however the method ends, a run-time fault included.
struct FitRunningScope {
  bool& flag;
  explicit FitRunningScope(bool& running) : flag(running) { flag = true; }
  ~FitRunningScope() { flag = false; }
  // A copy would clear the flag at its own destruction, while the method was still running.
  FitRunningScope(const FitRunningScope&) = delete;
  FitRunningScope& operator=(const FitRunningScope&) = delete;
};

FullObjective ChiSquareOf(const FitCallbacks& callbacks) {
  if (callbacks.ChiSquare) return callbacks.ChiSquare;
  return [](const ParamVector& params) { return ChiSquareHook(params); };
}

MethodContext ContextFor(const PackMap& map, PackedObjective objective,
                         const FitCallbacks& callbacks) {
  return {std::move(objective), callbacks.Progress,   map.PackedCount,
          map.FreeCount,        callbacks.KeyPressed, callbacks.Random};
}

FullResiduals ResidualsOf(const FitCallbacks& callbacks) {
  if (callbacks.Residuals) return callbacks.Residuals;
  return CurrentResiduals;
}

void RunMethod(ProgramState& state, const MethodContext& context, PackedProblem& problem,
               FitResult& result, const PackedResiduals& residuals, const FitCallbacks& callbacks,
               const ParamTable& table) {
  const LeastSquaresTolerances& tolerances = callbacks.Tolerances;
  const ComplexRunBounds& complexBounds = callbacks.ComplexBounds;
  const OptionSet& options = state.Options;
  MinimizeMethod method = nullptr;
  Integer limit = 0;
  switch (state.MethodCode) {
    case kMethodRandom:
      result.CountsCalls = true;
      method = RandomMethod;
      limit = options.MaxIterRand;
      break;
    case kMethodSimplex:
      method = SimplexMethod;
      limit = options.MaxIterSimp;
      break;
    case kMethodGradient:
      method = GradientMethod;
      limit = options.MaxIterGrad;
      break;
    // Complex takes three limits and writes the method code through its reference, so it cannot go
    // through the shared function pointer.
    case kMethodComplex:
      ComplexMethod(context, problem.Point, problem.Steps, problem.Accuracies, problem.Lower,
                    problem.Upper, options.MaxIterCxRand, options.MaxIterCxSimp,
                    options.MaxIterCxGrad, result.IterationCount, result.Converged,
                    result.MethodHalted, state.StopRequested, state.MethodCode, complexBounds);
      return;
    case kMethodLevenbergMarquardt:
      // This method works from the residuals as well as the objective, and stops by the callbacks'
      // tolerances instead of the table's accuracies. It shares the gradient method's iteration
      // limit.
      LevenbergMarquardtMethod(
          context, residuals, problem.Point, problem.Steps, tolerances, problem.Lower,
          problem.Upper, options.MaxIterGrad, result.IterationCount, result.Converged,
          result.MethodHalted, state.StopRequested, result.Stop,
          callbacks.Jacobian ? MakePackedJacobian(table.Value, result.Packing, callbacks.Jacobian)
                             : PackedJacobian{});
      return;
    // An unknown code runs nothing: the starting point stays in place, with the iteration count at
    // 0 and Converged false as RunMinimization set them.
    default:
      return;
  }
  // The pointer is set here, since the cases that do not choose a method have returned.
  method(context, problem.Point, problem.Steps, problem.Accuracies, problem.Lower, problem.Upper,
         limit, result.IterationCount, result.Converged, result.MethodHalted, state.StopRequested);
}

// A converged fit's report shows the left and right columns: an earlier fit's never stand
// there, and a fault that ends the analysis leaves every free slot's searches marked
// Interrupted. The maximal errors show only while ErrorsComputed is set.
void ClearSideErrors(const PackMap& map, ParamTable& table, FitResult& result) {
  // Unpacking a zero vector clears the free slots and leaves the columns of fixed parameters as
  // they were.
  const PackedVector none{};
  UnpackFree(map, none, table.LeftError);
  UnpackFree(map, none, table.RightError);
  for (int k = 1; k <= map.FreeCount; ++k)
    result.LeftSearch[map.SlotOfPacked[k]] = result.RightSearch[map.SlotOfPacked[k]] =
        ErrorSearch::Interrupted;
}

// Left and right errors always; maximal errors and the inverse curvature when asked for.
void AnalyseErrors(bool curvature, const FitCallbacks& callbacks, ParamTable& table,
                   Integer rowCount, const MethodContext& context, FitResult& result,
                   FitRunReport& report) {
  const PackMap& map = result.Packing;
  ClearSideErrors(map, table, result);
  const PackedVector best = PackFree(map, table.Value);
  // The accuracy comes from the table's last row, the chi-square's, and not from
  // problem.Accuracies, which a simplex run overwrites with its last spreads.
  const ErrorAnalysis analysis(context, best, table.Accuracy[rowCount], curvature,
                               callbacks.ErrorThreads);
  const LeftRightErrors sides = analysis.LeftRight();
  UnpackFree(map, sides.Left, table.LeftError);
  UnpackFree(map, sides.Right, table.RightError);
  for (int k = 1; k <= map.FreeCount; ++k) {
    const int slot = map.SlotOfPacked[k];
    result.LeftSearch[slot] = sides.LeftSearch[k];
    result.RightSearch[slot] = sides.RightSearch[k];
    // An unfinished search still has its last estimate stored above; this mark is what tells it
    // from a found error.
    report.LeftUnfinished[slot] = sides.LeftSearch[k] != ErrorSearch::Found;
    report.RightUnfinished[slot] = sides.RightSearch[k] != ErrorSearch::Found;
  }
  if (!curvature) return;
  const CurvatureResult matrix = analysis.Curvature(callbacks.Curvature);
  report.SingularCurvature = matrix.Singular;
  report.NoMinimum = matrix.NotMinimum;
  // The left and right errors are already stored and stay valid. MaxError and InverseCurvature may
  // still hold an earlier fit's numbers, which is why ErrorsComputed must remain false on this
  // path.
  if (matrix.Singular || matrix.NotMinimum) return;
  UnpackFree(map, matrix.MaxError, table.MaxError);
  // Packed indices are translated to slots: with slots 2 and 5 free, element [1][2] of the inverse
  // goes to [2][5]. Rows and columns of fixed slots are not written.
  for (int a = 1; a <= map.FreeCount; ++a)
    for (int b = 1; b <= map.FreeCount; ++b)
      result.InverseCurvature[map.SlotOfPacked[a]][map.SlotOfPacked[b]] = matrix.Inverse[a][b];
  result.ErrorsComputed = true;
}

}  // namespace

FitRunReport RunMinimization(ProgramState& state, ParamTable& table, Integer fitCount,
                             FitResult& result, const FitCallbacks& callbacks) {
  FitRunReport report;
  const Integer rowCount = state.CurrentRowCount;
  const int freeCount = CountFreeParameters(table.Free, rowCount);
  if (freeCount == 0) return {FitOutcome::NoFreeParameters};
  // Ndf is stored before it is tested, so a refusal leaves the new value in the state: 10 points
  // with 3 free parameters give 7 and go on, 3 points with 3 give 0 and are refused.
  state.Ndf = static_cast<Integer>(fitCount - freeCount);
  if (state.Ndf < 1) return {FitOutcome::NdfBelowOne};

  BeforeFitHook();
  BuildPackMap(table.Free, rowCount, result.Packing);
  PackedProblem problem = PackProblem(table, result.Packing);
  const PackedObjective objective =
      MakePackedObjective(table.Value, result.Packing, ChiSquareOf(callbacks));
  // The starting point is evaluated before FitRunning is set. A model fault here leaves the
  // function with Ndf and the pack map already replaced, but no method started.
  objective(problem.Point);
  UnpackFree(result.Packing, problem.Point, table.Value);

  result.ErrorsComputed = false;
  result.LeftSearch = result.RightSearch = {};
  // Declared outside the block below because the error analysis needs it after the method has
  // ended.
  const MethodContext context = ContextFor(result.Packing, objective, callbacks);
  {
    // The block limits FitRunning to the set-up callback and the method; it is false again before
    // the error analysis.
    FitRunningScope running(state.FitRunning);
    // Cleared before the callback, so that a request made there survives to the test after it. The
    // test has to come before RunMethod, as SimplexMethod clears the flag on entry.
    state.StopRequested = false;
    if (callbacks.BeforeMethod) callbacks.BeforeMethod();
    if (state.StopRequested) return {FitOutcome::Abandoned};
    result.IterationCount = 0;
    result.MethodHalted = result.Converged = false;
    result.Stop = LeastSquaresStop::None;
    RunMethod(state, context, problem, result,
              MakePackedResiduals(table.Value, result.Packing, ResidualsOf(callbacks)), callbacks,
              table);
  }
  // A halted or stopped run also writes its best point back. A fault in the method skips this, and
  // the table keeps the starting values.
  UnpackFree(result.Packing, problem.Point, table.Value);

  // AnalyseErrors packs its minimum from table.Value, so the point must have been written back
  // first.
  if (result.Converged) {
    if (callbacks.BeforeErrors) callbacks.BeforeErrors();
    AnalyseErrors(state.Options.ErrorsCalculation, callbacks, table, rowCount, context, result,
                  report);
  }
  // Set without convergence too; refused, abandoned and faulted fits leave it unchanged.
  state.FitDone = true;
  return report;
}

std::string FitOutcomeText(FitOutcome outcome) {
  switch (outcome) {
    case FitOutcome::NoFreeParameters:
      return " No free parameters !!!";
    case FitOutcome::NdfBelowOne:
      return " Number of degrees of freedom (NDF) less than one !!!";
    default:
      return {};
  }
}
