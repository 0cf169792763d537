// The SHOW DATA & RANGE dialogue: "Graph change" shows the data with the fit range and
// lets the bounds be moved with the keys; X' and Y' edit the plot scales; Left and Right
// bound type the range's x bounds. Esc selects the fit points from the range once and
// returns; F1 shows the help of section "R".
#pragma once

void ShowDataRangeMenu();
