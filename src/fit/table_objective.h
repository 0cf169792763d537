// Chi-square and its residuals over a data table (data/data_table.h), at the table's full
// precision and for any number of points: the terms of ChiSquareOver and ResidualsOver
// (with x errors: the mean of the model at the ends of the x-error interval, the ends'
// spread added to the variance) with x from the table's first x column, summed in 80-bit.
// As there, a model with an unchecked form runs without the fault-flag test at each point,
// and point by point through the evaluator only when a flag is set: the values, and the
// fault met on a faulting input, are those of the point-by-point evaluation. A non-finite
// chi-square or residual is a fault.
#pragma once

#include "data/data_table.h"
#include "fit/residuals.h"
#include "state/evaluator.h"

Extended TableChiSquare(const DataTable& table, Evaluator model, bool xErrorsUsing,
                        const ParamVector& params);

// Fills residuals (resized to the number of points); their squares sum to TableChiSquare.
void TableResiduals(const DataTable& table, Evaluator model, bool xErrorsUsing,
                    const ParamVector& params, ResidualVector& residuals);
