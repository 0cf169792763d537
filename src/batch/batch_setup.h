// Setting up a batch fit: the data table of its fit points, and in the running program's
// records the current function, the parameter table and its overrides, the method and its limits.
// A formula is read by the batch formula reader (model/batch_formula.h) and compiled; its
// parameters fill the table's slots in the reader's order, under their own names.
// A fault of the input is thrown as BatchInputError, whose text names the file, line or
// option; warnings (skipped data lines, a parameter file written for another function)
// go to the warning sink.
#pragma once

#include <functional>
#include <istream>
#include <optional>
#include <stdexcept>
#include <string>

#include "batch/batch_options.h"
#include "data/data_table.h"
#include "fit/least_squares_stop.h"
#include "model/batch_model.h"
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
// State()'s current function, Params() and Title, the overrides applied; for --formula the
// compiled formula, whose notes (batch_formula_notes.h) go to the warning sink. A formula
// without --par starts from the reset table, every parameter free at 0; with --par the
// file's lines are matched to the formula's parameters by name (case ignored), a parameter
// the file does not name keeps the reset line (warned of), file lines of other names are
// passed over.
std::optional<BatchModel> SetUpBatchModel(const BatchOptions& options, const WarningSink& warn);
// The parameters of a formula, in its order, with the columns of a parameter table, for any
// number of them: the reset table's values, those of --par by name, then the overrides.
struct FormulaParameters {
  std::vector<std::string> Names;
  std::vector<bool> Free;
  std::vector<Extended> Value, Step, Accuracy, Lower, Upper;
  Extended ChiAccuracy = 0;
  std::string Title;  // the work title: a parameter file's, else the program's
};
FormulaParameters FormulaStart(const BatchOptions& options, const BatchFormula& formula,
                               const WarningSink& warn);
// The index of a name among names: exact first, then ignoring case when that is unique;
// -1 when there is none.
int FindName(const std::vector<std::string>& names, const std::string& name);

// The parameters the table's slots hold; a formula of more is fitted by batch/wide_fit.h.
constexpr std::size_t kTableParameters = kParamSlots - 1;
// The formula of the options, read whole (ReadFormulaOption), its x columns checked against
// --x-columns, its notes (batch_formula_notes.h) warned of.
BatchFormula FormulaOfOptions(const BatchOptions& options, const WarningSink& warn);
// True when --formula is a formula of more than kTableParameters parameters.
bool IsWideFormula(const BatchOptions& options);

// The formula of --formula, read whole, or a BatchInputError with the character where it
// stops being readable and a caret under it.
BatchFormula ReadFormulaOption(const std::string& text);
// State()'s MethodCode, x-error option and iteration limits.
void SetUpBatchMethod(const BatchOptions& options);
// The stopping tolerances of lm: the defaults, with those the options give.
LeastSquaresTolerances TolerancesOf(const BatchOptions& options);

// The slot of a parameter name among slots 1..rowCount-1 (trimmed names, exact first,
// then ignoring case); 0 when there is none.
int FindParameterSlot(const ParamTable& table, int rowCount, const std::string& name);
// The number of the line (from 1) where a parameter file stops being readable for
// rowCount slots, or 0 when every expected line reads.
int FirstUnreadableParamLine(const std::vector<std::string>& lines, int rowCount);
// The number of parameter lines (a name, a status and five numbers) of a file from line 4 on,
// up to the first line that is not one.
int ParamLineCount(const std::vector<std::string>& lines);
