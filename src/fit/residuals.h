// The chi-square as a sum of squares: one residual per fit point in units of its error,
// whose square is that point's term of ChiSquareOver (with x errors: the mean of the
// interval ends less y, over the root of the y variance with the ends' spread added).
// A non-finite residual is a fault, as a non-finite chi-square is.
#pragma once

#include <functional>
#include <span>
#include <vector>

#include "fit/packing.h"
#include "state/data_set.h"
#include "state/evaluator.h"

using ResidualVector = std::vector<Extended>;

// Fills residuals (resized to the number of points) for model over points.
void ResidualsOver(std::span<const FitPoint> points, Evaluator model, bool xErrorsUsing,
                   const ParamVector& params, ResidualVector& residuals);

// The residuals of the current function over Data()'s fit points, with State()'s x-error
// option: the squares sum to ChiSquare(params).
void CurrentResiduals(const ParamVector& params, ResidualVector& residuals);

using FullResiduals = std::function<void(const ParamVector& params, ResidualVector& residuals)>;
// The residuals of a packed point (elements 1..n).
using PackedResiduals = std::function<void(const PackedVector& packed, ResidualVector& residuals)>;

// PackedResiduals over residuals: fixed slots from base, free ones from the packed point.
PackedResiduals MakePackedResiduals(const ParamVector& base, const PackMap& map,
                                    FullResiduals residuals);
