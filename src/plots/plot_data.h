// The data and curves of a plot in plot units, in the buffers of PlotScratch(), which
// the data plots fill afresh each time they draw. SelectDisplayPoints copies the data
// points whose x lies within DrawWindow (edges included) to DisplayPoints;
// ScaleDisplayData maps every field of them, and the edges of DrawWindow and FitRange,
// through the X' and Y' formulas (XScaleText, YScaleText). ComputeCurve fills
// CurveBuffer with the current function over DrawWindow, its values held within the
// window's y edges; ScaleCurve maps it into ScaledCurve. Arithmetic faults of the
// formulas and the function are raised.
#pragma once

#include <array>

#include "platform/types.h"
#include "state/data_set.h"
#include "state/evaluator.h"
#include "state/plot_point.h"
#include "state/program_state.h"

// The most points a curve is drawn with.
constexpr int kMaxCurveBuffer = 300;

// What the data-and-fit plot and the data-and-range display draw (arrays from 1).
struct PlotBuffers {
  Rect4 ScaledDrawWindow, ScaledFitRange;  // DrawWindow and FitRange in plot units
  std::array<RawPoint, kMaxDataPoints + 1> DisplayPoints{};
  Integer DisplayCount = 0;
  std::array<PlotPoint, kMaxCurveBuffer + 1> CurveBuffer{};  // in data units
  std::array<PlotPoint, kMaxCurveBuffer + 1> ScaledCurve{};  // the same curve in plot units
};

PlotBuffers& PlotScratch();

// X'(v) and Y'(v): the scale formula evaluated with X (or Y) set to v.
Extended ScaleX(Extended v);
Extended ScaleY(Extended v);

void SelectDisplayPoints();
// Shows " Scaling data ..." on the status line first.
void ScaleDisplayData();

// The number of points a curve is drawn with: CurvePoints up to the buffer size, or 0
// (no curve) when fewer than two points are asked for.
int CurveLength();
void ComputeCurve(const ParamVector& params);
void ScaleCurve();
