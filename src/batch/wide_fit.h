// `quorvix fit --formula` for a formula of more parameters than the parameter table's 10
// slots: the fit in the wide packed space (fit/wide_space.h) by Levenberg-Marquardt as
// --method lm runs it on the table (Marquardt's damping from the start point and, where
// that end is not converged or leaves a parameter undetermined, Levenberg's, the better
// end kept: converged first, then the lower chi-square), the standard errors and, with --profile-errors, the profile errors. The
// left, right and maximal errors of the table's error analysis are not computed (null in
// the JSON, with the reason). Output: the JSON object, or a final values report in the
// layout of the table's with the standard error as its error column; --save-par writes a
// parameter file of one line per parameter.
#pragma once

#include <cstdio>

#include "batch/batch_setup.h"

// The fit of the options' formula over data; gives the exit status (batch_fit.h). Faults
// of the input are thrown as BatchInputError.
int FitWideFormula(const BatchOptions& options, const DataTable& data, const WarningSink& warn,
                   std::FILE* out, std::FILE* err);
