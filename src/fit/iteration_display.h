// The numeric view of a running fit: the progress callback every method calls once per
// iteration. It rewrites the screen from the top (header, function and method with the
// iteration number, one row per parameter with its start, actual and best value, then
// chi-square and chi-square per degree of freedom) and, when a key is waiting, asks
// whether to stop; a "Y" sets stopRequested and the method ends after this iteration.
#pragma once

#include "fit/method.h"
#include "model/param_table.h"
#include "shell/program_state.h"

inline constexpr const char* kTerminateText = " Press any key to terminate before convergence.";
inline constexpr const char* kStopQuestion = " Do you realy want to stop ?   (y/n) ";

// The progress callback of the running program: State(), Params() (whose value column
// holds the start values while a fit runs) and LastFit().Packing.
void ShowFitProgress(Integer iteration, const PackedVector& actual, const PackedVector& best,
                     bool& stopRequested);

// The view's rows from row 1 down to the chi-square rows (row N + 7 for N =
// CurrentRowCount); a fixed parameter shows its table value and "fixed".
void DrawIterationRows(const ProgramState& state, const ParamTable& table, const PackMap& map,
                       Integer iteration, const PackedVector& actual, const PackedVector& best);

// If a key is waiting: reads it, asks the stop question and sets stopRequested from the
// answer (one character; "Y" or "y" stops), then shows kTerminateText again.
void AskToStop(bool& stopRequested);
