#include "batch/batch_fit.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "batch/batch_result.h"
#include "batch/batch_setup.h"
#include "fit/fit_result.h"
#include "fit/levenberg_marquardt.h"
#include "fit/packed_problem.h"
#include "fit/profile_errors.h"
#include "fit/run_minimization.h"
#include "fit/standard_errors.h"
#include "model/param_file.h"
#include "platform/cp437.h"
#include "platform/fault.h"
#include "platform/services.h"
#include "report/final_values_report.h"
#include "state/program_state.h"
#include "ui/screen.h"

namespace {

// The wall clock, for the date and time of the report's title line.
class WallClock final : public Clock {
 public:
  DateTime Now() override {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, 0};
  }
  void Delay(unsigned) override {}
};

// A model fault with the parameter values being evaluated when it arose.
struct ModelFault {
  Word code = 0;
  ParamVector params{};
};

std::string FaultName(Word code) {
  switch (code) {
    case fault::kDivisionByZero:
      return "division by zero";
    case fault::kOverflow:
      return "overflow";
    case fault::kUnderflow:
      return "underflow";
    case fault::kInvalidOperation:
      return "invalid operation";
    default:
      return "run-time fault";
  }
}

std::string FaultText(const ModelFault& f) {
  std::string text =
      "arithmetic fault " + std::to_string(f.code) + " (" + FaultName(f.code) + ") in the model at";
  const ParamTable& table = Params();
  for (int i = 1; i < State().CurrentRowCount; ++i) {
    char value[40];
    std::snprintf(value, sizeof value, "%.10Lg", f.params[i]);
    text += (i > 1 ? ", " : " ") + Cp437ToUtf8(TrimBlanks(table.Name[i])) + "=" + value;
  }
  return text;
}

// What a fit's run noted: the parameters of the last evaluation, for a fault's message,
// and whether the error analysis had begun.
struct FitTrace {
  ParamVector evaluated{};
  bool errorsStarted = false;
};

// The fit itself. A Complex run has bounds here, so that every batch run ends.
FitRunReport RunFit(const BatchOptions& o, FitTrace& trace) {
  ParamVector& evaluated = trace.evaluated;
  FitCallbacks callbacks;
  callbacks.ComplexBounds = {o.ComplexPasses, true};
  callbacks.BeforeErrors = [&trace] { trace.errorsStarted = true; };
  callbacks.ChiSquare = [&evaluated](const ParamVector& p) {
    evaluated = p;
    return ChiSquareHook(p);
  };
  callbacks.Residuals = [&evaluated](const ParamVector& p, ResidualVector& r) {
    evaluated = p;
    CurrentResiduals(p, r);
  };
  LastFit() = {};
  const FitRunReport report =
      RunMinimization(State(), Params(), Data().FitCount, LastFit(), callbacks);
  if (report.Outcome == FitOutcome::NoFreeParameters || report.Outcome == FitOutcome::NdfBelowOne)
    throw BatchInputError(TrimBlanks(FitOutcomeText(report.Outcome)));
  return report;
}

LeastSquaresProblem ProblemOfFit(PackedVector& best) {
  const FitResult& fit = LastFit();
  const PackedProblem packed = PackProblem(Params(), fit.Packing);
  best = packed.Point;
  return {MakePackedResiduals(Params().Value, fit.Packing, CurrentResiduals),
          fit.Packing.FreeCount,
          packed.Steps,
          packed.Accuracies,
          packed.Lower,
          packed.Upper};
}

// errorsFailed: the error analysis of a converged fit met a fault; no error is known.
BatchResult ResultOfFit(const BatchOptions& o, bool errorsFailed) {
  const ProgramState& s = State();
  const FitResult& fit = LastFit();
  const ParamTable& table = Params();
  const int rowCount = s.CurrentRowCount;
  BatchResult result;
  result.Converged = fit.Converged;
  result.Method = o.Method;
  result.Iterations = fit.IterationCount;
  result.ChiSquare = table.Value[rowCount];
  result.Ndf = s.Ndf;
  result.Profiled = o.ProfileErrors;
  for (int i = 1; i < rowCount; ++i) {
    BatchParameter p;
    p.Name = TrimBlanks(table.Name[i]);
    p.Value = table.Value[i];
    p.Free = table.Free[i];
    if (p.Free && fit.Converged && !errorsFailed) {
      p.LeftError = table.LeftError[i];
      p.RightError = table.RightError[i];
      if (fit.ErrorsComputed) p.MaxError = table.MaxError[i];
    }
    result.Parameters.push_back(p);
  }
  return result;
}

// Standard errors and, when asked for, profile errors of a converged fit.
void AddCurvatureErrors(const BatchOptions& o, BatchResult& result) {
  const FitResult& fit = LastFit();
  if (!fit.Converged) return;
  PackedVector best;
  const LeastSquaresProblem problem = ProblemOfFit(best);
  const StandardErrorResult standard = StandardErrors(problem, best);
  PackedVector first{};
  for (int k = 1; k <= problem.FreeCount; ++k) {
    BatchParameter& p = result.Parameters[fit.Packing.SlotOfPacked[k] - 1];
    if (standard.Computed[k]) p.StdError = standard.Error[k];
    if (p.LeftError && p.RightError) {
      first[k] = std::min(*p.LeftError, *p.RightError);
    } else if (p.StdError) {
      first[k] = *p.StdError;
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

// Standard output as far as the fit got with it: a write or the final flush that failed
// means the report or JSON is lost.
struct Output {
  std::FILE* file;
  bool failed = false;
  int error = 0;
  void Put(const std::string& text) {
    if (failed) return;
    if (std::fwrite(text.data(), 1, text.size(), file) != text.size()) Fail();
  }
  // Flushes what is buffered; false when anything written is lost.
  bool Finish() {
    if (!failed && (std::fflush(file) != 0 || std::ferror(file) != 0)) Fail();
    return !failed;
  }
  void Fail() {
    failed = true;
    error = errno;
  }
};

void WriteLines(const std::vector<std::string>& lines, Output& out) {
  const bool terminal = isatty(fileno(out.file)) != 0;
  for (const std::string& line : lines) out.Put((terminal ? Cp437ToUtf8(line) : line) + "\r\n");
}

void WriteOutput(const BatchResult& result, const BatchOptions& o, Output& out) {
  if (o.Json) {
    out.Put(BatchJson(result) + "\n");
    return;
  }
  WriteLines(
      PlainLines(FinalValuesText(State(), LastFit(), Params(), DateTimeText(), ReportForm::File)),
      out);
  if (o.ProfileErrors && result.Converged) WriteLines(ProfileLines(result), out);
}

// The exit code once the output is written: its own when the output was lost.
int Finished(Output& out, std::FILE* err, int code) {
  if (out.Finish()) return code;
  std::fprintf(err, "quorvix fit: standard output: cannot be written (%s)\n",
               std::strerror(out.error));
  return kExitOutputLost;
}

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
  LoadBatchData(o, warn);
  SetUpBatchModel(o, warn);
  SetUpBatchMethod(o);
  FitTrace trace;
  bool errorsFailed = false;
  try {
    RunFit(o, trace);
  } catch (const RunTimeFault& f) {
    if (f.code() == fault::kBreak) throw;
    // The values of a converged fit stand when only its error analysis faulted.
    errorsFailed = trace.errorsStarted && LastFit().Converged;
    if (!errorsFailed) {
      std::fprintf(err, "quorvix: %s\n", FaultText({f.code(), trace.evaluated}).c_str());
      return kExitModelFault;
    }
    warn("the error analysis met arithmetic fault " + std::to_string(f.code()) + " (" +
         FaultName(f.code()) + "); the left, right and maximal errors are not computed");
    State().FitDone = true;
  }
  BatchResult result = ResultOfFit(o, errorsFailed);
  try {
    AddCurvatureErrors(o, result);
  } catch (const RunTimeFault& f) {
    if (f.code() == fault::kBreak) throw;
    warn("the standard errors met arithmetic fault " + std::to_string(f.code()) + " (" +
         FaultName(f.code()) + ") and are not computed");
  }
  SaveParameters(o);
  Output output{out};
  WriteOutput(result, o, output);
  return Finished(output, err, result.Converged ? kExitConverged : kExitNotConverged);
}

}  // namespace

int RunBatchFit(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
  BatchOptions options;
  std::string error;
  if (!ParseBatchArguments(args, options, error)) {
    std::fprintf(err, "quorvix fit: %s\n%s", error.c_str(), kBatchUsage);
    return kExitBadInput;
  }
  if (options.Help) {
    Output output{out};
    output.Put(kBatchUsage);
    return Finished(output, err, kExitConverged);
  }
  static WallClock clock;
  Sys().clock = &clock;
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
