// Setting up a batch fit: the data table of its fit points, and in the running program's
// records the current function, the parameter table and its overrides, the method and its limits.
// A fault of the input is thrown as BatchInputError, whose text names the file, line or
// option; warnings (skipped data lines, a parameter file written for another function)
// go to the warning sink.
#pragma once

#include <functional>
#include <istream>
#include <stdexcept>
#include <string>

#include "batch/batch_options.h"
#include "data/data_table.h"
#include "state/param_table.h"

class BatchInputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using WarningSink = std::function<void(const std::string& text)>;

// The table settings of the options: their lines and columns; no error columns and every y
// error 1 for UnitWeights, the constant for YError.
DataTableSettings BatchTableSettings(const BatchOptions& options);
// The fit points of a data stream named name: its table by the options, without the points
// that have no positive y error; warns of skipped lines and left-out points.
DataTable ReadBatchData(std::istream& in, const std::string& name, const BatchOptions& options,
                        const WarningSink& warn);
// The same for the options' data file; also sets State()'s data file name.
DataTable LoadBatchData(const BatchOptions& options, const WarningSink& warn);
// State()'s current function, Params() and Title, the overrides applied.
void SetUpBatchModel(const BatchOptions& options, const WarningSink& warn);
// State()'s MethodCode, x-error option and iteration limits.
void SetUpBatchMethod(const BatchOptions& options);

// The slot of a parameter name among slots 1..rowCount-1 (trimmed names, exact first,
// then ignoring case); 0 when there is none.
int FindParameterSlot(const ParamTable& table, int rowCount, const std::string& name);
// True when the formula names parameter letter (A to D) as a word of its own.
bool FormulaUsesParameter(const std::string& formula, char letter);
// The number of the line (from 1) where a parameter file stops being readable for
// rowCount slots, or 0 when every expected line reads.
int FirstUnreadableParamLine(const std::vector<std::string>& lines, int rowCount);
