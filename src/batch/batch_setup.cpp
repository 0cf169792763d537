/*
 * Turns the parsed options of a batch fit into what the fit runs on: a model with its start
 * parameters, the data points, and the method with its limits. The current function, its parameter
 * table and the method settings go into the shared program state; formulas, data and tolerances
 * are returned as values. Start parameters are layered: defaults, then a parameter file, then
 * --set, --fix and --free. Input that cannot be used is thrown as a BatchInputError worded for the
 * user, and lesser trouble goes to the warning sink, which may be empty.
 */
#include "batch/batch_setup.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iostream>
#include <sstream>

#include "data/data_table.h"
#include "fit/complex_method.h"
#include "fit/levenberg_marquardt.h"
#include "model/batch_formula_notes.h"
#include "model/expression.h"
#include "model/function_catalogue.h"
#include "model/function_selection.h"
#include "model/param_file.h"
#include "model/param_file_reader.h"
#include "platform/fault.h"
#include "platform/files.h"
#include "state/program_state.h"
#include "text/cp437.h"
#include "text/number_text.h"
#include "text/text_fields.h"

namespace {

// Field widths of a parameter line: the name, then the status, so its numbers start at offset 15.
// The chi-square line is read without a status field, from offset 10.
constexpr std::size_t kNameWidth = 10, kStatusWidth = 5;

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string ParameterNames(const ParamTable& table, int rowCount) {
  std::string names;
  // Row rowCount is the chi-square's, so the parameters are rows 1 to rowCount - 1.
  for (int i = 1; i < rowCount; ++i) names += (i > 1 ? ", " : "") + TrimBlanks(table.Name[i]);
  return Cp437ToUtf8(names);
}

// Looks up a command-line name, converted from UTF-8 to the table's CP437. Slot 0 stands for both
// an unknown and an ambiguous name and is turned into the error here, so callers can index the
// table with the result directly.
int SlotOrFail(const ParamTable& table, int rowCount, const std::string& option,
               const std::string& name) {
  const int slot = FindParameterSlot(table, rowCount, Utf8ToCp437(name));
  if (slot == 0) {
    throw BatchInputError(option + " " + name + ": no parameter of that name (the parameters: " +
                          ParameterNames(table, rowCount) + ")");
  }
  return slot;
}

// Applied in this order, a name given to both --fix and --free ends up free, and the last of
// several --set values for one name holds.
void ApplyOverrides(const BatchOptions& o, ParamTable& table, int rowCount) {
  for (const auto& [name, value] : o.Set)
    table.Value[SlotOrFail(table, rowCount, "--set", name)] = value;
  for (const auto& name : o.Fix) table.Free[SlotOrFail(table, rowCount, "--fix", name)] = false;
  for (const auto& name : o.Free) table.Free[SlotOrFail(table, rowCount, "--free", name)] = true;
}

// What read gives; a file fault while reading becomes an input error naming the file.
template <typename Read>
auto ReadFailingAsInput(const std::string& path, Read read) {
  try {
    return read();
  } catch (const RunTimeFault& f) {
    // Arithmetic faults and a break say nothing about the file, so they pass through unchanged.
    if (IsArithmeticFault(f.code()) || f.code() == fault::kBreak) throw;
    throw BatchInputError(path + ": cannot be read (run-time fault " + std::to_string(f.code()) +
                          ")");
  }
}

// Loads a file into the table of the current function, which must be selected beforehand: the
// title check and the expected number of lines both come from it. A file written for another title
// gives only a warning, as its lines may still fit.
void ReadParameterFile(const std::string& path, const WarningSink& warn) {
  ProgramState& s = State();
  if (FindReadablePath(path).empty()) throw BatchInputError(path + ": cannot be read");
  const ParamFileText file = ReadFailingAsInput(path, [&path] { return ReadParamFileText(path); });
  if (!WrittenFor(file, s.CurrentTitle) && warn)
    warn(path + ": parameters for " + Cp437ToUtf8(TrimBlanks(file.StoredTitle)) +
         ", loaded all the same");
  try {
    LoadParamTable(file, path);
  } catch (const RunTimeFault&) {
    // The load does not say which line failed, so the lines are scanned again to name it. A result
    // of 0 means that each line has its numbers, and the message then gives no line.
    const int line = FirstUnreadableParamLine(file.Lines, s.CurrentRowCount);
    throw BatchInputError(path + (line > 0 ? " line " + std::to_string(line) : "") +
                          ": not a parameter line of the function (" +
                          std::to_string(s.CurrentRowCount - 1) + " parameters expected)");
  }
}

// Numbers in free format from a position of a line; true when count of them read.
bool HoldsNumbers(const std::string& line, std::size_t from, int count) {
  // A line that ends before the position counts as empty, since substr would throw for a position
  // past the end.
  std::istringstream in(from < line.size() ? line.substr(from) : std::string());
  std::string field;
  for (int i = 0; i < count; ++i)
    if (!(in >> field) || !ConvertReal(field)) return false;
  return true;
}

std::string DataName(const BatchOptions& o) {
  return o.DataFile == kStandardInput ? "standard input" : o.DataFile;
}

// A parameter name as the table's 10-character field keeps it (nine characters).
std::string StoredName(const std::string& name) { return TrimBlanks(PadRight(name, 10)); }

// The table of a formula: its parameters in slots 1..n under their names, the chi-square in
// slot n + 1, every parameter free with the reset table's value 0.
void SetUpFormulaTable(const BatchFormula& formula) {
  ProgramState& s = State();
  const int n = static_cast<int>(formula.Parameters.size());
  s.CurrentFunction = kHandEnteredEntry;
  s.CurrentEvaluator = nullptr;  // the fit computes the compiled formula, not this evaluator
  // Cut to 50 characters like the title FormulaStart passes for the check of a --par file, so the
  // two must change together.
  s.CurrentTitle = Cut(formula.Text, 50);
  s.CurrentRowCount = static_cast<Integer>(n + 1);
  // The reset comes before the names, so that it cannot wipe them and no rows of an earlier
  // function remain.
  ResetParamTable(Params());
  for (int i = 1; i <= n; ++i) Params().Name[i] = formula.Parameters[i - 1];
  Params().Name[n + 1] = kChiSquareName;
}

// The parameter lines of a file from line 4 on, each read as the one line of a file of one
// parameter (slot 1 of its table), and the chi-square line after them for its accuracy.
struct StoredLines {
  std::vector<ParamTable> Rows;
  Extended ChiAccuracy = 0;
  std::string Title;
};

StoredLines ReadStoredLines(const std::string& path, const FileLines& lines) {
  const std::size_t count = static_cast<std::size_t>(ParamLineCount(lines)), chiLine = 3 + count;
  if (chiLine >= lines.size() || !HoldsNumbers(lines[chiLine], kNameWidth, 1))
    throw BatchInputError(path + " line " + std::to_string(chiLine + 1) +
                          ": neither a parameter line nor the chi-square line");
  StoredLines stored;
  for (std::size_t k = 0; k < count; ++k) {
    // Each parameter line is given its own small file with the shared heading and chi-square line,
    // and a row count of 2. The number of stored parameters is therefore not bound to the size of
    // one table.
    const FileLines one{lines[0], lines[1], lines[2], lines[3 + k], lines[chiLine]};
    ParamTable row;
    ResetParamTable(row);
    ReadFailingAsInput(path, [&] {
      ReadParamFileLines(one, 2, row, stored.Title);
      return 0;
    });
    stored.Rows.push_back(row);
    // In a table of one parameter the chi-square is slot 2. Each pass reads the same chi-square
    // line, so overwriting the value changes nothing.
    stored.ChiAccuracy = row.Accuracy[2];
  }
  return stored;
}

// The stored line of a parameter name, by the name as the file's field keeps it; -1: none.
int StoredRowOf(const StoredLines& stored, const std::string& name) {
  std::vector<std::string> names;
  for (const ParamTable& row : stored.Rows) names.push_back(TrimBlanks(row.Name[1]));
  return FindName(names, StoredName(name));
}

// --par for a formula: each parameter takes the file's line of its name.
void ReadFormulaParameterFile(const std::string& path, const std::string& title,
                              FormulaParameters& p, const WarningSink& warn) {
  if (FindReadablePath(path).empty()) throw BatchInputError(path + ": cannot be read");
  const ParamFileText file = ReadFailingAsInput(path, [&path] { return ReadParamFileText(path); });
  if (!WrittenFor(file, title) && warn)
    warn(path + ": parameters for " + Cp437ToUtf8(TrimBlanks(file.StoredTitle)) +
         ", loaded all the same");
  const StoredLines stored = ReadStoredLines(path, file.Lines);
  // Lines are matched by name and not by position, so the file may hold them in another order.
  // Lines whose name the formula lacks are passed over.
  for (std::size_t i = 0; i < p.Names.size(); ++i) {
    const int from = StoredRowOf(stored, p.Names[i]);
    if (from < 0) {
      if (warn)
        warn(path + ": no line names the parameter " + p.Names[i] +
             ": it starts free at 0, as without --par");
      continue;
    }
    const ParamTable& row = stored.Rows[static_cast<std::size_t>(from)];
    p.Free[i] = row.Free[1];
    p.Value[i] = row.Value[1];
    p.Step[i] = row.StartStep[1];
    p.Accuracy[i] = row.Accuracy[1];
    p.Lower[i] = row.LowerBound[1];
    p.Upper[i] = row.UpperBound[1];
  }
  // Without parameter lines no chi-square line was read, and the stored 0 would replace the reset
  // accuracy.
  if (!stored.Rows.empty()) p.ChiAccuracy = stored.ChiAccuracy;
  p.Title = stored.Title;
}

// The index of a name among the formula's, or a BatchInputError naming the option.
std::size_t NameOrFail(const FormulaParameters& p, const std::string& option,
                       const std::string& name) {
  const int i = FindName(p.Names, name);
  if (i < 0) {
    std::string names;
    for (const std::string& n : p.Names) names += (names.empty() ? "" : ", ") + n;
    throw BatchInputError(option + " " + name +
                          ": no parameter of that name (the parameters: " + names + ")");
  }
  return static_cast<std::size_t>(i);
}

}  // namespace

// Finds the slot of a parameter, or 0. An exact match wins over the whole table before letter case
// is ignored, so with both "a" and "A" present each stays reachable.
int FindParameterSlot(const ParamTable& table, int rowCount, const std::string& name) {
  for (int i = 1; i < rowCount; ++i)
    if (TrimBlanks(table.Name[i]) == name) return i;
  int found = 0;
  for (int i = 1; i < rowCount; ++i) {
    if (Upper(TrimBlanks(table.Name[i])) != Upper(name)) continue;
    // A second match without regard to case makes the name ambiguous: "tau" finds neither "Tau"
    // nor "TAU" when both exist.
    if (found != 0) return 0;
    found = i;
  }
  return found;
}

// Counts the lines from index 3 on that hold five numbers after the name and status fields. It
// stops at the first line that does not, or at the end of the file, so an empty file gives 0.
int ParamLineCount(const std::vector<std::string>& lines) {
  int count = 0;
  while (static_cast<std::size_t>(3 + count) < lines.size() &&
         HoldsNumbers(lines[static_cast<std::size_t>(3 + count)], kNameWidth + kStatusWidth, 5))
    ++count;
  return count;
}

// The same two-step lookup as FindParameterSlot for a plain list. Its indices start at 0, so -1
// means unknown or ambiguous.
int FindName(const std::vector<std::string>& names, const std::string& name) {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i);
  int found = -1;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (Upper(names[i]) != Upper(name)) continue;
    if (found >= 0) return -1;
    found = static_cast<int>(i);
  }
  return found;
}

// Builds the start values in vectors as long as the formula's parameter list instead of in the
// program's table, so that a formula with more than kTableParameters parameters can use it too.
// Slot 1 of a reset table supplies the defaults for each parameter.
FormulaParameters FormulaStart(const BatchOptions& o, const BatchFormula& formula,
                               const WarningSink& warn) {
  ParamTable reset;
  ResetParamTable(reset);
  const std::size_t n = formula.Parameters.size();
  // The values are given by position, and five neighbours have the same type: value, step,
  // accuracy, lower and upper bound. Swapping two of them would still compile.
  FormulaParameters p{formula.Parameters,
                      std::vector<bool>(n, true),
                      std::vector<Extended>(n, reset.Value[1]),
                      std::vector<Extended>(n, reset.StartStep[1]),
                      std::vector<Extended>(n, reset.Accuracy[1]),
                      std::vector<Extended>(n, reset.LowerBound[1]),
                      std::vector<Extended>(n, reset.UpperBound[1]),
                      reset.Accuracy[1],
                      State().Title};
  // The file comes first, so that the command line's changes override what it stores.
  if (!o.ParFile.empty()) ReadFormulaParameterFile(o.ParFile, Cut(formula.Text, 50), p, warn);
  for (const auto& [name, value] : o.Set) p.Value[NameOrFail(p, "--set", name)] = value;
  for (const auto& name : o.Fix) p.Free[NameOrFail(p, "--fix", name)] = false;
  for (const auto& name : o.Free) p.Free[NameOrFail(p, "--free", name)] = true;
  return p;
}

BatchFormula ReadFormulaOption(const std::string& text) {
  const BatchFormulaReading reading = ReadBatchFormula(text);
  if (!reading.Read)
    throw BatchInputError("--formula " + text + ": cannot be read from " +
                          BatchFormulaErrorText(text, reading.Error));
  const std::size_t n = reading.Formula.Parameters.size();
  if (n == 0) throw BatchInputError("--formula " + text + ": no parameter to fit");
  return reading.Formula;
}

int FirstUnreadableParamLine(const std::vector<std::string>& lines, int rowCount) {
  for (int i = 1; i <= rowCount; ++i) {
    const int number = 3 + i;
    const bool chiLine = i == rowCount;
    const bool ok = static_cast<int>(lines.size()) >= number &&
                    HoldsNumbers(lines[static_cast<std::size_t>(number - 1)],
                                 chiLine ? kNameWidth : kNameWidth + kStatusWidth, chiLine ? 1 : 5);
    if (!ok) return number;
  }
  return 0;
}

DataTableSettings BatchTableSettings(const BatchOptions& o) {
  DataTableSettings s;
  s.FirstLine = o.FirstLine;
  s.LastLine = o.LastLine;
  s.XColumns = o.XColumns.empty() ? std::vector<Integer>{o.XColumn} : o.XColumns;
  s.YColumn = o.YColumn;
  s.XErrorColumn = o.XErrorColumn;
  s.YErrorColumn = o.YErrorColumn;
  if (o.UnitWeights) s.YErrors = YErrorSource::kUnit;
  // Tested after UnitWeights, so a constant error from --y-error wins when both are set.
  if (o.YError) {
    s.YErrors = YErrorSource::kConstant;
    s.ConstantYError = *o.YError;
  }
  return s;
}

DataTable ReadBatchData(std::istream& in, const std::string& name, const BatchOptions& o,
                        const WarningSink& warn) {
  const DataTableSettings settings = BatchTableSettings(o);
  DataTable table = ReadDataTable(in, settings);
  if (table.SkippedLines > 0 && warn) warn(name + ": " + SkippedLinesNote(table));
  // Checked before the y errors are filtered, so that a file without readable points and one
  // without positive errors get different messages.
  if (table.Count() == 0)
    throw BatchInputError(name +
                          ": no correct data points (a data line needs numbers in its first " +
                          std::to_string(ColumnsNeeded(settings)) + " fields)");
  // The table now holds just the points kept, so the total in the warning is the sum: 3 left out
  // and 7 kept give "3 of 10".
  const std::size_t left = KeepPositiveYErrors(table);
  if (table.Count() == 0)
    throw BatchInputError(
        name + ": no point has a positive y error (column " + std::to_string(o.YErrorColumn) +
        (o.YErrorColumn == 0 ? "; --columns X,Y gives every point the error 1)" : ")"));
  if (left > 0 && warn)
    warn(name + ": " + std::to_string(left) + " of " + std::to_string(left + table.Count()) +
         " points have no positive y error and are left out");
  return table;
}

DataTable LoadBatchData(const BatchOptions& o, const WarningSink& warn) {
  const std::string name = DataName(o);
  State().Options.DataFileName = Cut(o.DataFile, 255);
  if (o.DataFile == kStandardInput)
    return ReadFailingAsInput(name, [&] { return ReadBatchData(std::cin, name, o, warn); });
  // A file found by the program's rules, or else a pipe or device of that name (/dev/stdin,
  // a named pipe), read to its end.
  std::string path = FindReadablePath(o.DataFile);
  if (path.empty()) path = HostPath(o.DataFile);
  struct stat st {};
  std::ifstream in;
  // Directories are ruled out first because on some systems a stream opens on one and fails only
  // when read. The stream is opened once and read from there, as a pipe cannot be read again.
  if (::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) in.open(path, std::ios::binary);
  if (!in.is_open() || !in) throw BatchInputError(name + ": cannot be read");
  return ReadFailingAsInput(name, [&] { return ReadBatchData(in, name, o, warn); });
}

BatchFormula FormulaOfOptions(const BatchOptions& o, const WarningSink& warn) {
  const BatchFormula formula = ReadFormulaOption(o.Formula);
  // Without --x-columns there is still one x column. A formula that reads x3 with --x-columns 2,3
  // has 3 variables for 2 columns and is refused before the data are read by number.
  const std::size_t columns = std::max<std::size_t>(o.XColumns.size(), 1);
  if (static_cast<std::size_t>(formula.Variables) > columns)
    throw BatchInputError("--formula " + o.Formula + ": reads x" +
                          std::to_string(formula.Variables) + ", but " +
                          (o.XColumns.empty() ? std::string("the data have one x column")
                                              : "--x-columns gives " + std::to_string(columns)) +
                          "; --x-columns X1,X2,... gives the columns of x1, x2, ...");
  if (warn)
    for (const std::string& note : BatchFormulaWarnings(formula)) warn("--formula: " + note);
  return formula;
}

// Tells whether a formula has more than kTableParameters parameters. One that cannot be read
// counts as not wide; its error message comes from ReadFormulaOption.
bool IsWideFormula(const BatchOptions& o) {
  if (o.Formula.empty()) return false;
  const BatchFormulaReading reading = ReadBatchFormula(o.Formula);
  return reading.Read && reading.Formula.Parameters.size() > kTableParameters;
}

namespace {

// The --formula model: read, compiled, its notes warned of, its table set up.
BatchModel SetUpFormula(const BatchOptions& o, const WarningSink& warn) {
  const BatchFormula formula = FormulaOfOptions(o, warn);
  // Runs before SetUpFormulaTable, so a bad --par file or an unknown name is thrown while the
  // current function and its table are still untouched.
  const FormulaParameters start = FormulaStart(o, formula, warn);
  RegisterBuiltInFunctions();
  SetUpFormulaTable(formula);
  ParamTable& table = Params();
  for (std::size_t i = 0; i < start.Names.size(); ++i) {
    // The vectors count from 0 and the table's slots from 1; the slot after the last parameter
    // belongs to the chi-square.
    const std::size_t slot = i + 1;
    table.Free[slot] = start.Free[i];
    table.Value[slot] = start.Value[i];
    table.StartStep[slot] = start.Step[i];
    table.Accuracy[slot] = start.Accuracy[i];
    table.LowerBound[slot] = start.Lower[i];
    table.UpperBound[slot] = start.Upper[i];
  }
  table.Accuracy[start.Names.size() + 1] = start.ChiAccuracy;
  State().Title = start.Title;
  if (!o.ParFile.empty()) State().ParFileName = Cut(o.ParFile, 80);
  return BatchModel(formula);
}

void SetUpCatalogueFunction(const BatchOptions& o, const WarningSink& warn) {
  RegisterBuiltInFunctions();
  RegisterHandEnteredFunction();
  // The entry number is the letter's place in the alphabet: 'B' is 66 and gives 2, 'Q' is 81 and
  // gives 17.
  const int k = o.FunctionLetter - 64;
  // Must come before ReadParameterFile, which checks the file against the current title and row
  // count.
  MakeFunctionCurrent(k, true);
  const std::string parFile =
      o.ParFile.empty() ? Catalogue()[static_cast<std::size_t>(k)].ParFile : o.ParFile;
  if (parFile.empty()) return;
  ReadParameterFile(parFile, warn);
  State().ParFileName = Cut(parFile, 80);
}

}  // namespace

// Sets up the model in the program state and returns the compiled formula, or an empty optional
// for a catalogue function. In the catalogue case the overrides must follow the parameter file,
// which would otherwise replace them.
std::optional<BatchModel> SetUpBatchModel(const BatchOptions& o, const WarningSink& warn) {
  std::optional<BatchModel> model;
  if (o.Formula.empty()) {
    SetUpCatalogueFunction(o, warn);
    ApplyOverrides(o, Params(), State().CurrentRowCount);
  } else {
    model = SetUpFormula(o, warn);  // the overrides applied
  }
  State().FunctionSelected = true;
  return model;
}

// Copies the method and the limits that were given into the program state; limits not given keep
// the values already there.
void SetUpBatchMethod(const BatchOptions& o) {
  ProgramState& s = State();
  s.MethodCode = MethodCodeOf(o.Method);
  s.Options.XErrorsUsing = o.XErrors;
  OptionSet& options = s.Options;
  if (o.ComplexLimits) {
    options.MaxIterCxRand = (*o.ComplexLimits)[0];
    options.MaxIterCxSimp = (*o.ComplexLimits)[1];
    options.MaxIterCxGrad = (*o.ComplexLimits)[2];
  }
  if (!o.Limit) return;
  switch (s.MethodCode) {
    case kMethodRandom:
      options.MaxIterRand = *o.Limit;
      break;
    case kMethodSimplex:
      options.MaxIterSimp = *o.Limit;
      break;
    // Methods other than random and simplex take --limit here, so "lm" with --limit 200 sets
    // MaxIterGrad to 200. The Complex method's own three limits are not touched by it.
    default:
      options.MaxIterGrad = *o.Limit;
      break;
  }
}

// A tolerance that was not given keeps the default of LeastSquaresTolerances.
LeastSquaresTolerances TolerancesOf(const BatchOptions& o) {
  LeastSquaresTolerances tolerances;
  if (o.XTol) tolerances.Parameters = *o.XTol;
  if (o.FTol) tolerances.ChiSquare = *o.FTol;
  if (o.GTol) tolerances.Gradient = *o.GTol;
  return tolerances;
}
