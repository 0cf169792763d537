// "Go minimization": the GO FIT menu, then the chosen fit on the numeric fit view or, with
// "View for fit" graphic, on the contour plot (left with Esc, the fit is abandoned), the
// messages of the error analysis, the end-of-fit signal after convergence and the final
// values screen, again and again until Esc in the menu. A refused fit (no free parameter,
// NDF below 1) shows its message and returns to the main menu. A run-time fault of the
// model leaves the table with the start values and FitRunning cleared.
#pragma once

#include <string>

#include "fit/run_minimization.h"

void RunFit();

// One fit with State().MethodCode, from the checks to the end of the fit view; false when
// the fit was refused or abandoned before the method ran.
bool RunChosenFit();

// The status-line messages of error searches that gave up, each followed by the error
// pause, and the note of a singular curvature matrix on row 24.
void ReportErrorAnalysis(const FitRunReport& report);

// " Left error of A not found within 100 steps ! " and its right-side form.
std::string UnfinishedErrorText(const std::string& name, bool left);
