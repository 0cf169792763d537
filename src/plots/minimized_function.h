// The plot of chi-square along one parameter, every other parameter held at its value:
// the edges each parameter starts with, the samples of the curve, the ordinate of the
// current value's mark, and the graphics screen that draws them (with "*" printing it).
// Chi-square is taken only through the hook it is given (ChiSquareHook on the screen).
#pragma once

#include <functional>
#include <optional>
#include <span>

#include "fit/fit_result.h"
#include "fit/objective.h"
#include "state/param_table.h"
#include "state/plot_point.h"

// The x range of each parameter slot 1..N-1.
struct PlotEdges {
  ParamVector Left{}, Right{};
};

// After a converged fit value -/+ 3 maximal errors (with the error analysis) or value -
// 5 left and + 5 right errors; otherwise value -/+ half the start step (a negative step
// is relative to a non-zero value); then cut to the parameter's bounds.
PlotEdges InitialPlotEdges(const ParamTable& table, const FitResult& fit, int rowCount);

// Fills curve[1..n] with x evenly from left to right and y = chi-square of values with
// slot p replaced by that x. onPoint(n - j) is called before sample j is computed.
void SampleChiSquare(std::span<PlotPoint> curve, int n, int p, Extended left, Extended right,
                     ParamVector values, ChiSquareFunction chiSquare,
                     const std::function<void(int left)>& onPoint = {});

// Where the mark of the current value stands: its chi-square, or ln of it on the
// logarithmic scale (none when chi-square is not positive there).
std::optional<Single> MarkOrdinate(Extended chiSquare, bool linearScale);

// The graphics screen for State().PlotParameter with the given edges, until Esc.
void DrawMinimizedFunction(const PlotEdges& edges);
