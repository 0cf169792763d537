// The fit point set: the held points that lie inside a range (edges included, each edge
// compared in extended precision with the 32-bit value) and have a positive y error, in
// file order, with their x and y errors recovered from the bounds. The degrees of freedom
// are the number of fit points less the number of free parameters.
#pragma once

#include "state/data_set.h"
#include "state/param_table.h"
#include "state/program_state.h"

// Rebuilds FitPoints and FitCount of the data set from its points; returns FitCount.
Integer SelectFitPoints(DataSet& data, const Rect4& range);
// The number of free parameters among 1..rowCount-1 of the table.
Integer FreeParameterCount(const ParamTable& table, Integer rowCount);
// The program's selection: Data() within State().FitRange, and Ndf from the free
// parameters of the current function in Params().
void SelectFitPoints();
