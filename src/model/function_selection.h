// The choice of the current function: MakeFunctionCurrent makes catalogue entry k (1..17)
// current; with reset it also takes the entry's parameter file name and row count, sets
// Ndf to the fit points less the entry's parameters and resets the parameter table (slot
// RowCount named "chi" and superscript 2). Without reset only the evaluator and title
// change (the plot of another function).
#pragma once

#include <string>

#include "model/function_catalogue.h"

// The name of the chi-square slot after a selection with reset.
inline const std::string kChiSquareName = "chi \xFD";

void MakeFunctionCurrent(int k, bool reset);
// The number of entries the function menu shows: the largest k whose RowCount is
// greater than 1 (0 when none is).
int FunctionMenuLength(const FunctionCatalogue& catalogue = Catalogue());
