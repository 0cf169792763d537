// The DRAW FIT dialogue: the edges of the data-and-fit plot, the X' and Y' scales, the
// number of curve points (2 to 300), the sub-function letters, the letters of up to three
// additional functions and their parameter files, and "Draw". Returns on Esc.
#pragma once

void DrawFitMenu();
void DrawFitScreen();
