// Reading a parameter file's lines by the layout of a function with rowCount = N slots,
// not by a count stored in the file. Names and flags are read as fixed-width fields that
// end at the line end; numbers in free format (blanks and line ends skipped, each ended
// by a blank or the line end). A number that does not convert raises fault 106, a file
// that ends before a number raises fault 100; the caller's records are then untouched.
#pragma once

#include <string>
#include <vector>

#include "state/param_table.h"

using FileLines = std::vector<std::string>;

// The lines of a text file (fault 2 when it cannot be read).
FileLines ReadFileLines(const std::string& dosPath);

// The function title a file was written for: the first 40 characters of line 2.
std::string StoredFunctionTitle(const FileLines& lines);
// True when either title contains the other; an empty title is contained in every text.
bool TitlesContainOneAnother(const std::string& a, const std::string& b);

// Reads the work title (first 62 characters of line 1) and slots 1..N of a file: names,
// flags, values, steps, accuracies and bounds of slots 1..N-1, name and accuracy of
// slot N. Other columns keep their contents. On a fault neither record has changed.
void ReadParamFileLines(const FileLines& lines, int rowCount, ParamTable& table,
                        std::string& title);
// Reads only the values of slots 1..N-1 into values; on a fault values is unchanged.
void ReadParamFileValues(const FileLines& lines, int rowCount, ParamVector& values);
