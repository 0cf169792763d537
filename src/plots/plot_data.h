// The data and curves of a plot in plot units. SelectDisplayPoints copies the data points
// whose x lies within DrawWindow (edges included) to DisplayPoints; ScaleDisplayData maps
// every field of them, and the edges of DrawWindow and FitRange, through the X' and Y'
// formulas (XScaleText, YScaleText). ComputeCurve fills CurveBuffer with the current
// function over DrawWindow, its values held within the window's y edges; ScaleCurve maps
// it into ScaledCurve. Arithmetic faults of the formulas and the function are raised.
#pragma once

#include "platform/types.h"
#include "state/evaluator.h"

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
