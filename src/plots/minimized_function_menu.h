// The MINIMIZED FUNCTION dialogue: six entries with the hotkeys "DVLRSN" (draw, the
// parameter on the x axis, its left and right edges, linear or logarithmic scale, number
// of points). The edges start afresh at every opening and keep their edited values per
// parameter while the dialogue is open. Esc returns; F1 shows the help of section "M".
#pragma once

#include "plots/minimized_function.h"

void ShowMinimizedFunctionMenu(const PlotEdges& edges);
void MinimizedFunctionDialog();
