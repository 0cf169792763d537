#include "batch/batch_fit.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <optional>
#include <span>
#include <thread>

#include "batch/batch_output.h"
#include "batch/batch_result.h"
#include "batch/batch_setup.h"
#include "batch/many_fits.h"
#include "batch/model_fault.h"
#include "batch/wide_fit.h"
#include "fit/error_analysis.h"
#include "fit/fit_result.h"
#include "fit/formula_objective.h"
#include "fit/levenberg_marquardt.h"
#include "fit/packed_problem.h"
#include "fit/profile_errors.h"
#include "fit/run_minimization.h"
#include "fit/standard_errors.h"
#include "fit/table_objective.h"
#include "model/param_file.h"
#include "platform/fault.h"
#include "platform/services.h"
#include "report/final_values_report.h"
#include "state/program_state.h"
#include "text/cp437.h"
#include "text/date_time_text.h"
#include "text/text_fields.h"

namespace {

// The wall clock, for the date and time of the report's title line.
class WallClock final : public Clock {
 public:
  DateTime Now() override {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    // tm counts years from 1900 and months from 0, so tm_year 100 and tm_mon 0 become 2000 and 1.
    return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, 0};
  }
  // Returns at once: a batch run has nobody watching, so nothing that delays through this clock
  // waits.
  void Delay(unsigned) override {}
};

// A model fault with the parameter values being evaluated when it arose.
struct ModelFault {
  Word code = 0;
  ParamVector params{};
};

std::string FaultText(const ModelFault& f) {
  const ParamTable& table = Params();
  std::vector<std::string> names;
  for (int i = 1; i < State().CurrentRowCount; ++i)
    names.push_back(Cp437ToUtf8(TrimBlanks(table.Name[i])));
  return ModelFaultText(f.code, names, {f.params.data() + 1, names.size()});
}

// What a fit's run noted: the parameters of the last evaluation, for a fault's message,
// and whether the error analysis had begun.
struct FitTrace {
  ParamVector evaluated{};
  bool errorsStarted = false;
};

// The model of the fit over the table's points: the compiled formula, whose parameters are
// the table's slots 1..n, or else the current function; and the threads each of its
// passes over the points may share (formula_objective.h).
struct FitModel {
  const DataTable& table;
  const std::optional<BatchModel>& formula;
  int passThreads = 1;
};

std::span<const Extended> ParametersOf(const BatchModel& model, const ParamVector& p) {
  return {p.data() + 1, model.ParameterCount()};
}

// The residuals' derivatives from the formula itself, where it has them: without x errors.
FullJacobian JacobianOf(const FitModel& m) {
  if (!m.formula || State().Options.XErrorsUsing) return {};
  return [&m](const ParamVector& p, ResidualJacobian& jacobian) {
    FormulaJacobian(m.table, *m.formula, ParametersOf(*m.formula, p), jacobian, m.passThreads);
  };
}

// Chi-square and residuals of the model, with State()'s x-error option.
Extended ChiSquareOf(const FitModel& m, const ParamVector& p) {
  const bool xErrors = State().Options.XErrorsUsing;
  if (m.formula)
    return FormulaChiSquare(m.table, *m.formula, xErrors, ParametersOf(*m.formula, p),
                            m.passThreads);
  return TableChiSquare(m.table, State().CurrentEvaluator, xErrors, p);
}

void ResidualsOf(const FitModel& m, const ParamVector& p, ResidualVector& r) {
  const bool xErrors = State().Options.XErrorsUsing;
  if (m.formula) {
    FormulaResiduals(m.table, *m.formula, xErrors, ParametersOf(*m.formula, p), r, m.passThreads);
  } else {
    TableResiduals(m.table, State().CurrentEvaluator, xErrors, p, r);
  }
}

// RunMinimization counts the fit points in 16 bits, for its check of NDF alone, which a
// larger table passes in any case.
Integer PointsForNdfCheck(const DataTable& table) {
  return static_cast<Integer>(
      std::min<std::size_t>(table.Count(), std::numeric_limits<Integer>::max()));
}

// The rule that ended the fit: lm's own, or for the menu's methods "accuracies" when
// they converged and "halted" when they stopped for a reason of their own.
std::string StopOfFit(const FitResult& fit) {
  if (fit.Stop != LeastSquaresStop::None) return StopName(fit.Stop);
  if (fit.Converged) return "accuracies";
  return fit.MethodHalted ? "halted" : "";
}

// The processors a fit may use. Asked for only when threads would pay: that costs a small
// fit more than its error analysis.
int Processors() {
  return std::min(DefaultWorkers(), static_cast<int>(std::thread::hardware_concurrency()));
}

// A compiled formula's chi-square may be computed on several threads at once, so its
// error analysis runs on as many as pay for their start; a catalogue function's stays on
// this one, and so does each of several fits, which run in processes of their own at once.
int ErrorThreadsOf(const BatchOptions& o, const FitModel& model) {
  if (!model.formula || o.DataFiles.size() > 1) return 0;
  const double seconds =
      FormulaPassSeconds(model.table, *model.formula, State().Options.XErrorsUsing);
  const int n = CountFreeParameters(Params().Free, State().CurrentRowCount);
  if (ErrorAnalysisThreads(n, seconds, std::numeric_limits<int>::max()) == 0) return 0;
  return ErrorAnalysisThreads(n, seconds, Processors());
}

// The same for the passes of a formula over many points (the fit's own steps).
int PassThreadsOf(const BatchOptions& o, const DataTable& data,
                  const std::optional<BatchModel>& formula) {
  if (!formula || o.DataFiles.size() > 1) return 1;
  const bool xErrors = State().Options.XErrorsUsing;
  if (FormulaPassThreads(data, *formula, xErrors, std::numeric_limits<int>::max()) < 2) return 1;
  return Processors();
}

// The fit itself. A Complex run has bounds here, so that every batch run ends.
FitRunReport RunFit(const BatchOptions& o, FitTrace& trace, const FitModel& model) {
  FitCallbacks callbacks;
  callbacks.Tolerances = TolerancesOf(o);
  callbacks.ComplexBounds = {o.ComplexPasses, true};
  callbacks.Curvature = CurvaturePoints::kEachOnce;
  callbacks.ErrorThreads = ErrorThreadsOf(o, model);
  callbacks.BeforeErrors = [&trace] { trace.errorsStarted = true; };
  // The trace serves a fault report of the fit itself: a fault of the error analysis is
  // reported without parameters, so its evaluations, which may run on several threads at
  // once, are not noted.
  auto note = [&trace](const ParamVector& p) {
    if (!trace.errorsStarted) trace.evaluated = p;
  };
  callbacks.ChiSquare = [note, &model](const ParamVector& p) {
    note(p);
    return ChiSquareOf(model, p);
  };
  callbacks.Residuals = [note, &model](const ParamVector& p, ResidualVector& r) {
    note(p);
    ResidualsOf(model, p, r);
  };
  callbacks.Jacobian = JacobianOf(model);
  LastFit() = {};
  const FitRunReport report =
      RunMinimization(State(), Params(), PointsForNdfCheck(model.table), LastFit(), callbacks);
  if (report.Outcome == FitOutcome::NoFreeParameters || report.Outcome == FitOutcome::NdfBelowOne)
    throw BatchInputError(TrimBlanks(FitOutcomeText(report.Outcome)));
  return report;
}

LeastSquaresProblem ProblemOfFit(const BatchOptions& o, PackedVector& best, const FitModel& model) {
  const FitResult& fit = LastFit();
  const PackedProblem packed = PackProblem(Params(), fit.Packing);
  best = packed.Point;
  const FullResiduals residuals = [&model](const ParamVector& p, ResidualVector& r) {
    ResidualsOf(model, p, r);
  };
  const FullJacobian jacobian = JacobianOf(model);
  return {MakePackedResiduals(Params().Value, fit.Packing, residuals),
          fit.Packing.FreeCount,
          packed.Steps,
          packed.Lower,
          packed.Upper,
          TolerancesOf(o),
          jacobian ? MakePackedJacobian(Params().Value, fit.Packing, jacobian) : PackedJacobian{}};
}

// Why a left or right error is missing; empty for one that was found.
std::string SearchReason(ErrorSearch search) {
  switch (search) {
    case ErrorSearch::Found:
      return {};
    case ErrorSearch::StepLimit:
      return "not found within " + std::to_string(kMaxSecantSteps) + " secant steps";
    case ErrorSearch::Flat:
      return "not found: chi-square does not change along the parameter there";
    case ErrorSearch::Fault:
      return "not found: the model faults on the way";
    case ErrorSearch::Interrupted:
      break;
  }
  return "not found: the error analysis ended before this search";
}

// One side's error: its value when its search found it, else the reason.
void SetSideError(ErrorSearch search, Extended error, std::optional<Extended>& value,
                  std::string& reason) {
  reason = SearchReason(search);
  if (reason.empty()) value = error;
}

// errorsFailed: the error analysis of a converged fit met a fault; no error is known.
BatchResult ResultOfFit(const BatchOptions& o, bool errorsFailed, const DataTable& data) {
  const ProgramState& s = State();
  const FitResult& fit = LastFit();
  const ParamTable& table = Params();
  const int rowCount = s.CurrentRowCount;
  BatchResult result;
  result.Converged = fit.Converged;
  result.Method = o.Method;
  result.Iterations = fit.IterationCount;
  result.Stop = StopOfFit(fit);
  result.ChiSquare = table.Value[rowCount];
  result.Ndf = static_cast<int>(data.Count()) - fit.Packing.FreeCount;
  result.Weights = WeightingText(data);
  result.Profiled = o.ProfileErrors;
  for (int i = 1; i < rowCount; ++i) {
    BatchParameter p;
    p.Name = TrimBlanks(table.Name[i]);
    p.Value = table.Value[i];
    p.Free = table.Free[i];
    if (p.Free && fit.Converged && !errorsFailed) {
      SetSideError(fit.LeftSearch[i], table.LeftError[i], p.LeftError, p.LeftReason);
      SetSideError(fit.RightSearch[i], table.RightError[i], p.RightError, p.RightReason);
      if (fit.ErrorsComputed) p.MaxError = table.MaxError[i];
    }
    result.Parameters.push_back(p);
  }
  return result;
}

// With unit weights the errors of the data are unknown: the standard errors are scaled by
// the root of chi-square per degree of freedom, which estimates them from the scatter.
Extended StandardErrorScale(const BatchResult& result, const DataTable& data) {
  if (data.YErrors != YErrorSource::kUnit || result.Ndf < 1) return 1;
  return std::sqrt(result.ChiSquare / result.Ndf);
}

// Standard errors and, when asked for, profile errors of a converged fit.
void AddCurvatureErrors(const BatchOptions& o, BatchResult& result, const FitModel& model) {
  const FitResult& fit = LastFit();
  if (!fit.Converged) return;
  PackedVector best;
  const LeastSquaresProblem problem = ProblemOfFit(o, best, model);
  const StandardErrorResult standard = StandardErrors(problem, best);
  const Extended scale = StandardErrorScale(result, model.table);
  PackedVector first{};
  for (int k = 1; k <= problem.FreeCount; ++k) {
    BatchParameter& p = result.Parameters[fit.Packing.SlotOfPacked[k] - 1];
    if (standard.Computed[k]) p.StdError = standard.Error[k] * scale;
    if (p.LeftError && p.RightError) {
      first[k] = std::min(*p.LeftError, *p.RightError);
    } else if (standard.Computed[k]) {
      first[k] = standard.Error[k];
    }
  }
  if (!o.ProfileErrors) return;
  const ProfileErrorResult profile =
      ProfileErrors(problem, best, first, Params().Accuracy[State().CurrentRowCount],
                    State().Options.MaxIterGrad);
  for (int k = 1; k <= problem.FreeCount; ++k) {
    BatchParameter& p = result.Parameters[fit.Packing.SlotOfPacked[k] - 1];
    if (profile.LeftFound[k]) p.ProfileLeft = profile.Left[k];
    if (profile.RightFound[k]) p.ProfileRight = profile.Right[k];
  }
}

void WriteOutput(const BatchResult& result, const BatchOptions& o, Output& out) {
  if (o.Json) {
    out.Put(BatchJson(result) + "\n");
    return;
  }
  WriteLines(PlainLines(FinalValuesText(State(), LastFit(), Params(), DateTimeText(),
                                        ReportForm::File, result.Ndf)),
             out);
  if (o.ProfileErrors && result.Converged) WriteLines(ProfileLines(result), out);
}

// Runs before WriteOutput, so a file that cannot be written ends the run with exit code 2 and no
// report on out.
void SaveParameters(const BatchOptions& o) {
  if (o.SaveParFile.empty()) return;
  try {
    WriteParamFile(o.SaveParFile);
  } catch (const RunTimeFault&) {
    throw BatchInputError("--save-par " + o.SaveParFile + ": cannot be written");
  }
}

int Fit(const BatchOptions& o, std::FILE* out, std::FILE* err) {
  const WarningSink warn = [err](const std::string& text) {
    std::fprintf(err, "quorvix: %s\n", text.c_str());
  };
  const DataTable data = LoadBatchData(o, warn);
  if (IsWideFormula(o)) return FitWideFormula(o, data, warn, out, err);
  const std::optional<BatchModel> formula = SetUpBatchModel(o, warn);
  SetUpBatchMethod(o);
  const FitModel model{data, formula, PassThreadsOf(o, data, formula)};
  FitTrace trace;
  bool errorsFailed = false;
  try {
    RunFit(o, trace, model);
  } catch (const RunTimeFault& f) {
    // Only arithmetic is the model's fault; a break or a read error is the run's.
    if (!IsArithmeticFault(f.code())) throw;
    // The values of a converged fit stand when only its error analysis faulted.
    errorsFailed = trace.errorsStarted && LastFit().Converged;
    if (!errorsFailed) {
      std::fprintf(err, "quorvix: %s\n", FaultText({f.code(), trace.evaluated}).c_str());
      return kExitModelFault;
    }
    warn("the error analysis met arithmetic fault " + std::to_string(f.code()) + " (" +
         ModelFaultName(f.code()) + "); the left, right and maximal errors are not computed");
    State().FitDone = true;
  }
  BatchResult result = ResultOfFit(o, errorsFailed, data);
  try {
    AddCurvatureErrors(o, result, model);
  } catch (const RunTimeFault& f) {
    if (!IsArithmeticFault(f.code())) throw;
    warn("the standard errors met arithmetic fault " + std::to_string(f.code()) + " (" +
         ModelFaultName(f.code()) + ") and are not computed");
  }
  SaveParameters(o);
  Output output{out};
  WriteOutput(result, o, output);
  return Finished(output, err, result.Converged ? kExitConverged : kExitNotConverged);
}

// One fit of a file with the options, its faults turned into their exit status.
int FitFile(BatchOptions options, const std::string& file, std::FILE* out, std::FILE* err) {
  options.DataFile = file;
  try {
    return Fit(options, out, err);
  } catch (const BatchInputError& e) {
    std::fprintf(err, "quorvix fit: %s\n", e.what());
    return kExitBadInput;
  } catch (const RunTimeFault& f) {
    std::fprintf(err, "quorvix fit: %s\n", f.what());
    return kExitBadInput;
  }
}

}  // namespace

int RunBatchFit(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
  BatchOptions options;
  std::string error;
  if (!ParseBatchArguments(args, options, error)) {
    std::fprintf(err, "quorvix fit: %s\n%s", error.c_str(), BatchUsage().c_str());
    return kExitBadInput;
  }
  if (options.Help) {
    Output output{out};
    output.Put(BatchHelp());
    return Finished(output, err, kExitConverged);
  }
  static WallClock clock;
  Sys().clock = &clock;
  if (options.DataFiles.size() == 1) return FitFile(options, options.DataFiles[0], out, err);
  const FitOneFile fit = [&options](const std::string& file, std::FILE* to, std::FILE* messages) {
    return FitFile(options, file, to, messages);
  };
  return FitManyFiles(options.DataFiles, fit, out, err,
                      options.Jobs > 0 ? options.Jobs : DefaultWorkers());
}
