// The correlation report: the title line, the method line and the matrix of correlation
// coefficients r(i, j) = C[i][j] / sqrt(C[i][i] * C[j][j]) of the parameter slots
// 1..N-1, C being the last fit's InverseCurvature (by slot). Columns are 77 div N wide
// with that width - 4 decimals (at most 18). The screen shows the free slots only; the
// file form shows every slot, with " fixed" where a fixed slot meets any other.
#pragma once

#include <string>

#include "fit/fit_result.h"
#include "report/report_sink.h"
#include "state/param_table.h"
#include "state/program_state.h"

// r(i, j) of two free slots; a degenerate matrix gives a non-finite value, not a fault.
Extended Correlation(const SlotMatrix& inverse, int i, int j);

// Width of one matrix column for a function of rowCount = N slots.
int CorrelationColumnWidth(int rowCount);

ReportText CorrelationText(const ProgramState& state, const FitResult& fit, const ParamTable& table,
                           const std::string& dateTime, ReportForm form);

// The running program's correlations (State(), LastFit(), Params(), the clock) to the
// target; on the screen it starts a cleared page.
void WriteCorrelations(ReportSink& target);
