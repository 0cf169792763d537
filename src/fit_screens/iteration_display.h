// The views of a running fit: the progress callback every method calls once per
// iteration. The numeric view rewrites the screen from the top (header, function and
// method with the iteration number, one row per parameter with its start, actual and best
// value, then chi-square and chi-square per degree of freedom); the graphic view draws the
// search path over the contour plot. When a key is waiting, both ask whether to stop; a
// "Y" sets stopRequested and the method ends after this iteration.
#pragma once

#include <string>

#include "fit/method.h"
#include "state/param_table.h"
#include "state/program_state.h"

inline constexpr const char* kTerminateText = " Press any key to terminate before convergence.";
inline constexpr const char* kStopQuestion = " Do you realy want to stop ?   (y/n) ";

// The progress callback of the running program: State() (its "View for fit" option
// chooses the view), Params() (whose value column holds the start values while a fit
// runs) and LastFit().Packing.
void ShowFitProgress(Integer iteration, const PackedVector& actual, const PackedVector& best,
                     bool& stopRequested);

// The view's rows from row 1 down to the chi-square rows (row N + 7 for N =
// CurrentRowCount); a fixed parameter shows its table value and "fixed". What they show is
// copied at the call and left to the console as its pending draw: the rows are formatted
// only when the console is next read or changed (a frontend about to show it, a dump, the
// next text written), and the screen is then that of a full draw at this call. A report
// no one looked at is replaced by the next.
void DrawIterationRows(const ProgramState& state, const ParamTable& table, const PackMap& map,
                       Integer iteration, const PackedVector& actual, const PackedVector& best);

// If a key is waiting: reads it, asks the stop question and sets stopRequested from the
// answer (one character; "Y" or "y" stops), then shows kTerminateText again, all through
// the status function (the text status line, or the graphics status band).
void AskToStop(bool& stopRequested, void (*status)(const std::string& text) = nullptr);

// The graphic view's path: StartFitPath sets the plotted parameter slots and the path's
// first point; DrawFitPathStep draws, in GraphColor7 and clipped to the plot, from the
// previous point to the actual point's values of those slots (a fixed parameter keeps its
// table value), which becomes the previous point.
void StartFitPath(int xSlot, int ySlot, Single x, Single y);
void DrawFitPathStep(const ParamTable& table, const PackMap& map, const PackedVector& actual);
