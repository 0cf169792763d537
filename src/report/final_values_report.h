// The final values report: the title line, the data file, how the values were found (the
// method line), the column titles, one row per parameter slot 1..N-1 with its value and,
// after convergence, its left and right errors ("fixed" for a fixed slot, "not found" for
// an error whose search did not end Found) and, when the errors were computed, its maximal
// error, then the chi-square row and the chi-square per degree of freedom. Numbers are
// 13-character FormatReal texts in fixed columns.
#pragma once

#include <string>

#include "fit/fit_result.h"
#include "report/report_sink.h"
#include "state/param_table.h"
#include "state/program_state.h"

// The 13-character field of an error that was not found: the words end where a fixed
// slot's "fixed" ends.
inline constexpr const char* kNotFoundField = "  not found  ";

// The report's lines. The screen form has an empty line after the method line and after
// the column titles and, after a Random run, counts function calls; the file form has
// neither empty line and always names iterations.
ReportText FinalValuesText(const ProgramState& state, const FitResult& fit, const ParamTable& table,
                           const std::string& dateTime, ReportForm form);
// The same with the degrees of freedom given, for a fit of more points than state.Ndf counts.
ReportText FinalValuesText(const ProgramState& state, const FitResult& fit, const ParamTable& table,
                           const std::string& dateTime, ReportForm form, long ndf);

// The running program's report (State(), LastFit(), Params(), the clock) to the target.
void WriteFinalValues(ReportSink& target);
