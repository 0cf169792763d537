// The chi-square objective of a fit and the replaceable slots around it. ChiSquare sums,
// over the selected fit points, the squared residuals of the current model function in
// units of the y error (with x errors: the mean of the interval ends, their spread added
// to the variance). Everyone calls it through ChiSquareHook. A non-finite sum is a fault.
// The sum runs without testing the fault flags at each point when the function allows it,
// and is redone point by point only when a flag is set: the value, and the fault and code
// met on a faulting input, are those of the point-by-point sum.
#pragma once

#include <functional>
#include <span>

#include "fit/packing.h"
#include "state/data_set.h"
#include "state/evaluator.h"

// Chi-square of model over points; xErrorsUsing selects the form with x errors.
Extended ChiSquareOver(std::span<const FitPoint> points, Evaluator model, bool xErrorsUsing,
                       const ParamVector& params);

// Chi-square of the current function over Data()'s fit points, with State()'s x-error option.
Extended ChiSquare(const ParamVector& params);

// True when ChiSquareHook is ChiSquare over a current function with an unchecked form:
// then several threads may call it at once (over the same data and options).
bool ChiSquareHookThreadSafe();

using ChiSquareFunction = Extended (*)(const ParamVector& params);
using FitHook = void (*)();

void NoFitHook();

extern ChiSquareFunction ChiSquareHook;  // holds ChiSquare
extern FitHook BeforeFitHook;            // called just before packing; holds NoFitHook
extern FitHook BeforeReportHook;         // called before the final values; holds NoFitHook

// Chi-square of a full parameter vector, as the fit engine is handed it.
using FullObjective = std::function<Extended(const ParamVector& params)>;

// Evaluates a packed point (elements 1..n) and stores its chi-square into element m.
using PackedObjective = std::function<void(PackedVector& packed)>;

// A PackedObjective over chiSquare: the fixed slots take their values from base, the free
// ones from the packed point.
PackedObjective MakePackedObjective(const ParamVector& base, const PackMap& map,
                                    FullObjective chiSquare);
