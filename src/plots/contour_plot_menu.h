// The CONTOUR PLOT dialogue: the two plotted parameters, their edges, the number of grid
// cells and the contour levels, then "Draw". Opened while a fit runs, it is the fit view:
// "Draw" leaves the plot on the graphics screen for the search path, Esc abandons the fit
// (StopRequested). Parameter numbers beyond the function's are refused; the number of
// cells is kept within 1 to 61.
#pragma once

void ContourPlotMenu();
