// The READ DATA POINTS dialogue: a menu of the file to read and the reader's settings
// (first and last line, the columns of x, y and the two errors), and the load itself,
// which echoes every incorrect line, notes the file in the log, sets the data rectangles
// and the fit points on success and reports the outcome on the status line.
#pragma once

#include "platform/types.h"

// The menu; returns after Esc or after a load was attempted. Every visit starts from
// FirstLine 1 and LastLine 0; the column numbers keep their values.
void ReadDataMenu();
// Asks for the data file name and reads the file.
void LoadDataFile();
void DrawReadDataScreen();
// Column numbers the reader can address: 0 (the constant 0) to 64.
bool ColumnNumberAllowed(Integer column);
