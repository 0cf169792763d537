/*
 * Fits a formula by lm with its parameters, values and errors held in lists sized to the formula.
 * The free parameters are packed into a vector, lm minimizes over it, and the best point is
 * unpacked into a BatchResult that the error step completes and the parameter file and the report
 * then read. Packed vectors count from 1 and parameter lists from 0; the model class translates
 * between the two. The input is checked before the minimization, and the errors come after it
 * because they start from the best point.
 */
#include "batch/wide_fit.h"

#include <unistd.h>

#include <cmath>
#include <vector>

#include "batch/batch_fit.h"
#include "batch/batch_output.h"
#include "batch/batch_result.h"
#include "batch/model_fault.h"
#include "fit/formula_objective.h"
#include "fit/levenberg_marquardt.h"
#include "fit/method_name.h"
#include "fit/packed_problem.h"
#include "fit/profile_errors.h"
#include "fit/run_minimization.h"
#include "fit/standard_errors.h"
#include "model/function_selection.h"
#include "model/param_table_text.h"
#include "platform/fault.h"
#include "report/report_heading.h"
#include "state/program_state.h"
#include "text/cp437.h"
#include "text/date_time_text.h"
#include "text/format.h"
#include "text/text_fields.h"

namespace {

const std::string kNotComputed = "not computed for more than 10 parameters";

// The fit's model and its free parameters: packed element k + 1 is parameter Free[k].
class WideModel {
 public:
  // Keeps references to data and start, so both must outlive the model.
  WideModel(const BatchOptions& o, const DataTable& data, const BatchFormula& formula,
            const FormulaParameters& start)
      : data_(data), model_(formula), start_(start), xErrors_(o.XErrors) {
    // Indices are collected in ascending order: flags free, fixed, free give 0 and 2, so packed
    // element 2 is parameter 2 and parameter 1 never reaches the minimizer.
    for (std::size_t i = 0; i < start.Names.size(); ++i)
      if (start.Free[i]) free_.push_back(i);
    // Gives a fault message values to show even before the first residual call has stored a point.
    evaluated_ = start.Value;
  }

  int FreeCount() const { return static_cast<int>(free_.size()); }
  std::size_t Parameter(int k) const { return free_[static_cast<std::size_t>(k - 1)]; }
  const std::vector<Extended>& Evaluated() const { return evaluated_; }

  // The full parameter vector of a packed point.
  std::vector<Extended> Full(const WideVector& packed) const {
    // Fixed parameters keep their start values. Only elements 1 to FreeCount() are read, so the
    // chi-square that a finished fit holds in the next element is ignored.
    std::vector<Extended> full = start_.Value;
    for (int k = 1; k <= FreeCount(); ++k) full[Parameter(k)] = packed[k];
    return full;
  }

  // The callbacks capture this, so the returned problem is usable only while this model exists at
  // the same address.
  WideLeastSquaresProblem Problem(const LeastSquaresTolerances& tolerances) {
    const int n = FreeCount();
    WideLeastSquaresProblem problem{[this](const WideVector& packed, ResidualVector& r) {
                                      // Stored before the model is evaluated, so when the
                                      // evaluation throws, Evaluated() still gives the point that
                                      // caused it.
                                      evaluated_ = Full(packed);
                                      FormulaResiduals(data_, model_, xErrors_, evaluated_, r);
                                    },
                                    n,
                                    WideVector(n),
                                    WideVector(n),
                                    WideVector(n),
                                    tolerances};
    // With x errors the Jacobian member is left as constructed, because the formula's derivatives
    // are supplied for the plain y residuals only.
    if (!xErrors_) {
      // The formula's own derivatives along the free parameters.
      std::vector<int> columns(free_.begin(), free_.end());
      problem.Jacobian = [this, columns](const WideVector& packed, ResidualJacobian& jacobian) {
        FormulaJacobian(data_, model_, Full(packed), jacobian);
        // With every parameter free, the columns already match the packed order and are kept. With
        // 11 of 12 free, the 11 columns listed in free_ are picked out, so that column order
        // follows packed order.
        if (jacobian.Columns != static_cast<int>(columns.size()))
          jacobian = JacobianColumns(jacobian, columns);
      };
    }
    for (int k = 1; k <= n; ++k) {
      const std::size_t i = Parameter(k);
      // The step is worked out once, from the start value, and does not follow the parameter as
      // the fit moves it.
      problem.Steps[k] = EffectiveStep(start_.Value[i], start_.Step[i]);
      problem.Lower[k] = start_.Lower[i];
      problem.Upper[k] = start_.Upper[i];
    }
    return problem;
  }

  WideVector StartPoint() const {
    WideVector x(FreeCount());
    for (int k = 1; k <= FreeCount(); ++k) x[k] = start_.Value[Parameter(k)];
    return x;
  }

 private:
  const DataTable& data_;
  BatchModel model_;
  const FormulaParameters& start_;
  bool xErrors_;
  std::vector<std::size_t> free_;
  std::vector<Extended> evaluated_;
};

struct WideRun {
  LeastSquaresOutcome Outcome;
  // Packed free parameters in 1 to n and the chi-square in n + 1. It goes into the minimizer as
  // the start and comes back as the best point.
  WideVector Best;
  int Iterations = 0;
};

// lm's iteration limit, also each profile point's.
int IterationLimit(const BatchOptions& o) { return o.Limit ? *o.Limit : OptionSet{}.MaxIterGrad; }

// The two runs of lm.
WideRun RunLevenbergMarquardt(const WideLeastSquaresProblem& problem, const WideVector& start,
                              int limit) {
  WideRun run{{}, start, 0};
  run.Outcome = MinimizeLeastSquaresTwice(problem, run.Best, limit);
  run.Iterations = run.Outcome.Iterations;
  return run;
}

BatchResult ResultOf(const BatchOptions& o, const WideModel& model, const WideRun& run,
                     const FormulaParameters& start, const DataTable& data) {
  BatchResult result;
  result.Converged = run.Outcome.Converged;
  result.Method = o.Method;
  result.Iterations = IterationNumber(run.Iterations);
  result.Stop = StopName(run.Outcome.Stop);
  result.ChiSquare = run.Best[model.FreeCount() + 1];
  // Fixed parameters cost no degree of freedom: 40 points with 11 free parameters give 29.
  // CheckFit has already refused anything below 1, so later divisions by Ndf are defined.
  result.Ndf = static_cast<int>(data.Count()) - model.FreeCount();
  result.Weights = WeightingText(data);
  result.Profiled = o.ProfileErrors;
  const std::vector<Extended> values = model.Full(run.Best);
  for (std::size_t i = 0; i < start.Names.size(); ++i) {
    BatchParameter p;
    p.Name = start.Names[i];
    p.Value = values[i];
    p.Free = start.Free[i];
    // Entered for both sides before any profile error is tried; a side found later gets its value
    // in a separate field. A fixed parameter gets no reason.
    if (p.Free && result.Converged) p.LeftReason = p.RightReason = kNotComputed;
    result.Parameters.push_back(p);
  }
  return result;
}

// The standard errors and, when asked for, the profile errors of a converged fit.
void AddErrors(const BatchOptions& o, const WideModel& model,
               const WideLeastSquaresProblem& problem, const WideRun& run, Extended chiAccuracy,
               const DataTable& data, BatchResult& result) {
  if (!result.Converged) return;
  const int n = model.FreeCount();
  const WideStandardErrorResult standard = StandardErrors(problem, run.Best);
  // Unit weights carry no scale of the measurement errors, so the scatter about the fit supplies
  // it: chi-square 80 with Ndf 20 gives a factor of 2, and an error of 0.1 becomes 0.2. Given y
  // errors leave the factor at 1.
  const bool unit = data.YErrors == YErrorSource::kUnit && result.Ndf >= 1;
  const Extended scale = unit ? std::sqrt(result.ChiSquare / result.Ndf) : 1;
  WideVector first(n);
  for (int k = 1; k <= n; ++k) {
    // A parameter whose error could not be computed keeps an empty StdError, and the others are
    // still filled.
    if (!standard.Computed[static_cast<std::size_t>(k)]) continue;
    result.Parameters[model.Parameter(k)].StdError = standard.Error[k] * scale;
    // The unscaled error is passed on, since the residuals of the problem that the profile search
    // minimizes do not contain the factor either.
    first[k] = standard.Error[k];
  }
  if (!o.ProfileErrors) return;
  const WideProfileErrorResult profile =
      ProfileErrors(problem, run.Best, first, chiAccuracy, IterationLimit(o));
  for (int k = 1; k <= n; ++k) {
    BatchParameter& p = result.Parameters[model.Parameter(k)];
    // The two sides are independent: one may be found while the other stays empty.
    if (profile.LeftFound[static_cast<std::size_t>(k)]) p.ProfileLeft = profile.Left[k];
    if (profile.RightFound[static_cast<std::size_t>(k)]) p.ProfileRight = profile.Right[k];
  }
}

// The final values report: the table's layout with the standard error as its error column.
std::vector<std::string> ReportLines(const BatchResult& result, const std::string& title,
                                     const std::string& dataFile) {
  const std::string gap = "   ";
  std::string method = ReportMethodName(kMethodLevenbergMarquardt) + " minimization ";
  method += (result.Converged ? "" : "NOT ") + std::string("converged after ") +
            std::to_string(result.Iterations) + " iterations.";
  std::vector<std::string> lines = PlainLines({TitleLine(title, DateTimeText())});
  lines.push_back("Data from file: " + dataFile);
  lines.push_back(method);
  lines.push_back(std::string(" name              value") +
                  (result.Converged ? "  standard error" : ""));
  for (const BatchParameter& p : result.Parameters) {
    // Converted before padding, because code page 437 uses one byte for a character, so ten bytes
    // are ten columns even for a Greek name.
    std::string row = PadRight(Utf8ToCp437(p.Name), 10) + gap + FormatReal(p.Value);
    // The error column has a heading only after convergence, so its entries follow the same
    // condition. A free parameter without a standard error shows its value alone.
    if (result.Converged && !p.Free) row += "           fixed";
    if (result.Converged && p.StdError) row += gap + FormatReal(*p.StdError);
    lines.push_back(row);
  }
  lines.push_back(PadRight(kChiSquareName, 10) + gap + FormatReal(result.ChiSquare));
  // FD is the superscript two of code page 437, matching the encoding of the names above.
  lines.push_back("chi \xFD/ NDF" + gap + FormatReal(result.ChiSquare / result.Ndf) +
                  "                NDF = " + std::to_string(result.Ndf));
  if (result.Profiled && result.Converged)
    for (const std::string& line : ProfileLines(result)) lines.push_back(line);
  return lines;
}

// --save-par: the fitted values in the parameter file's layout, one line per parameter.
void SaveParameters(const BatchOptions& o, const BatchResult& result,
                    const FormulaParameters& start) {
  // Without the option nothing is written. An unconverged fit is saved too, with the values it
  // stopped at.
  if (o.SaveParFile.empty()) return;
  try {
    TextWriter file(o.SaveParFile, TextWriter::Mode::kReplaceAtomically);
    file.WriteLn(PadRight(start.Title, 64) + DateTimeText());
    file.WriteLn(Cut(o.Formula, 50));
    file.WriteLn(kParamHeading);
    // Only the value comes from the fit; status, step, accuracy and limits are those of the start,
    // so a later run can continue with the same settings.
    for (std::size_t i = 0; i < start.Names.size(); ++i)
      file.WriteLn(PadRight(start.Names[i], 10) + FreeText(start.Free[i]) +
                   FormatReal(result.Parameters[i].Value) + FormatReal(start.Step[i]) +
                   FormatReal(start.Accuracy[i]) + FormatReal(start.Lower[i]) +
                   FormatReal(start.Upper[i]));
    file.WriteLn(PadRight(kChiSquareName, 41) + FormatReal(start.ChiAccuracy));
    // Reached only when every line was written; a fault on the way skips it and is reported as an
    // input error naming the path.
    file.Commit();
  } catch (const RunTimeFault&) {
    throw BatchInputError("--save-par " + o.SaveParFile + ": cannot be written");
  }
}

void CheckFit(const BatchOptions& o, const WideModel& model, const DataTable& data) {
  if (o.Method != "lm")
    throw BatchInputError("--method " + o.Method + ": a formula of more than " +
                          std::to_string(kTableParameters) + " parameters is fitted by lm only");
  if (model.FreeCount() == 0)
    throw BatchInputError(TrimBlanks(FitOutcomeText(FitOutcome::NoFreeParameters)));
  // The count is made signed before subtracting, so 5 points with 11 free parameters give -6 and
  // are refused instead of wrapping to a huge number.
  if (static_cast<long>(data.Count()) - model.FreeCount() < 1)
    throw BatchInputError(TrimBlanks(FitOutcomeText(FitOutcome::NdfBelowOne)));
}

}  // namespace

int FitWideFormula(const BatchOptions& o, const DataTable& data, const WarningSink& warn,
                   std::FILE* out, std::FILE* err) {
  const BatchFormula formula = FormulaOfOptions(o, warn);
  const FormulaParameters start = FormulaStart(o, formula, warn);
  WideModel model(o, data, formula, start);
  CheckFit(o, model, data);
  // Built from the local model, which stays in place until the function returns, as the callbacks
  // need.
  const WideLeastSquaresProblem problem = model.Problem(TolerancesOf(o));
  const int limit = IterationLimit(o);
  WideRun run;
  try {
    run = RunLevenbergMarquardt(problem, model.StartPoint(), limit);
  } catch (const RunTimeFault& f) {
    // Only arithmetic faults are blamed on the model; others pass on to the caller. This path
    // returns before anything is saved or reported, as there is no best point.
    if (!IsArithmeticFault(f.code())) throw;
    std::fprintf(err, "quorvix: %s\n",
                 ModelFaultText(f.code(), start.Names, model.Evaluated()).c_str());
    return kExitModelFault;
  }
  BatchResult result = ResultOf(o, model, run, start, data);
  try {
    AddErrors(o, model, problem, run, start.ChiAccuracy, data, result);
  } catch (const RunTimeFault& f) {
    // By now the fitted values exist, so an arithmetic fault here costs a warning and the run goes
    // on to save and print them.
    if (!IsArithmeticFault(f.code())) throw;
    warn("the standard errors met arithmetic fault " + std::to_string(f.code()) + " (" +
         ModelFaultName(f.code()) + ") and are not computed");
  }
  // Saved ahead of the report, so a path that cannot be written ends the run before any result is
  // put out.
  SaveParameters(o, result, start);
  Output output{out};
  if (o.Json) {
    output.Put(BatchJson(result) + "\n");
  } else {
    WriteLines(ReportLines(result, start.Title, o.DataFile), output);
  }
  // Non-convergence is told by the exit status as well as in the report, which is written in both
  // cases.
  return Finished(output, err, result.Converged ? kExitConverged : kExitNotConverged);
}
