// The parameter table as text: the lines the editor writes to the log and the printer and
// that a parameter file holds. Line 1 is the work title padded to 64 columns and the date
// and time, line 2 the function title, line 3 the column heading, then one line per
// parameter slot 1..N-1 (name in 10 columns, "free " or "fixed", five 13-character
// numbers) and the chi-square line of slot N (name in 41 columns, its accuracy).
#pragma once

#include <string>
#include <vector>

#include "platform/files.h"
#include "state/param_table.h"

extern const char kParamHeading[];

// "free " or "fixed".
std::string FreeText(bool free);
// The line of parameter slot i.
std::string ParamLine(const ParamTable& table, int i);
// The line of the chi-square slot n.
std::string ChiSquareLine(const ParamTable& table, int n);
// Every line of the table for rowCount = N slots.
std::vector<std::string> ParamTableLines(const ParamTable& table, const std::string& title,
                                         const std::string& functionTitle, int rowCount,
                                         const std::string& dateTime);

// The running program's table (Params(), Title, CurrentTitle, CurrentRowCount, the clock)
// written to an open text file, one line each.
void WriteParamTable(TextWriter& file);
// The same lines to the printer, between two empty lines, each ended by CR LF; a printer
// that is not ready raises fault 160.
void PrintParamTable();
