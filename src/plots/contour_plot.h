// The contour plot of chi-square over two parameters, the others held at their values:
// the dialogue's proposed edges and levels, the grid of chi-square values through
// ChiSquareHook, and the plot itself. While a fit runs the plot is left on the graphics
// screen for the fit's search path; otherwise it waits for "*" (print) or Esc.
#pragma once

#include <array>
#include <string>

#include "fit/fit_result.h"
#include "plots/contour_trace.h"
#include "state/param_table.h"

// The values the dialogue edits; they are proposed afresh each time it opens.
struct ContourView {
  std::array<Extended, kParamSlots + 1> LowEdge{}, HighEdge{};  // by parameter slot
  Extended ContourStep = 0, FirstContour = 0, HighestContour = 0;
};

// Edges around each parameter's value (from its errors after a converged fit, else from
// its start step, ten times wider for the fit view), cut at its bounds; step 1 when there
// are degrees of freedom; levels from the chi-square minimum to 30 above after convergence.
ContourView ProposeContourView(const ParamTable& table, Integer rowCount, const FitResult& fit,
                               Integer ndf, bool fitRunning);

// Chi-square at (xs[p], ys[q]) with parameter slots xSlot and ySlot set, the others at
// values, for p, q = 0..n; the count-down is written on row 25 as it goes, and the break
// key is tested once per row at least. Rows are computed on several threads when
// ChiSquareHook allows it, with the grid, fault and count-down's end of the order fill.
void FillContourGrid(const ParamVector& values, int xSlot, int ySlot, int n, const ContourAxis& xs,
                     const ContourAxis& ys, ContourGrid& grid);

// "sigma vs m    contours from 12.500000 to 42.500000 step 1.000000".
std::string ContourCaption(const std::string& yName, const std::string& xName, Extended first,
                           Extended highest, Extended step);

// Computes the grid of State().ContourPoints cells per axis and draws the plot with the
// best-value mark. With State().FitRunning it returns in graphics mode with GraphColor2
// set; otherwise it handles "*" and Esc and returns in text mode. Equal edges (as 32-bit
// reals) are refused with an alert in text mode: false, and nothing is drawn.
bool DrawContourPlot(const ContourView& view);
