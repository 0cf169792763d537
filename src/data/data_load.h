// Loading a data file into the running program: the points of the file by Data()'s line
// range and columns, and, when it holds points, the data extent, draw window and fit range
// around them (three pixels' worth of x on each side of a screen maxX pixels wide) with the
// fit points selected. The load is noted in the log; echo gets each line that is no point.
#pragma once

#include <string>

#include "data/data_reader.h"

// A kTooMany reading changes nothing and leaves DataLoaded false; kNoPoints takes the empty
// reading over and leaves DataLoaded false; kLoaded sets DataLoaded.
PointRead LoadDataPoints(TextReader& file, const std::string& name, int maxX, const LineEcho& echo);
