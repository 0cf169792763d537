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

constexpr std::size_t kNameWidth = 10, kStatusWidth = 5;

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string ParameterNames(const ParamTable& table, int rowCount) {
  std::string names;
  for (int i = 1; i < rowCount; ++i) names += (i > 1 ? ", " : "") + TrimBlanks(table.Name[i]);
  return Cp437ToUtf8(names);
}

int SlotOrFail(const ParamTable& table, int rowCount, const std::string& option,
               const std::string& name) {
  const int slot = FindParameterSlot(table, rowCount, Utf8ToCp437(name));
  if (slot == 0) {
    throw BatchInputError(option + " " + name + ": no parameter of that name (the parameters: " +
                          ParameterNames(table, rowCount) + ")");
  }
  return slot;
}

void ApplyOverrides(const BatchOptions& o, ParamTable& table, int rowCount) {
  for (const auto& [name, value] : o.Set)
    table.Value[SlotOrFail(table, rowCount, "--set", name)] = value;
  for (const auto& name : o.Fix) table.Free[SlotOrFail(table, rowCount, "--fix", name)] = false;
  for (const auto& name : o.Free) table.Free[SlotOrFail(table, rowCount, "--free", name)] = true;
}

// The formula as the program keeps it, after the check a typed formula gets.
std::string CheckedFormula(const BatchOptions& o) {
  std::string text = o.Formula;
  const ExpressionCheck check = CheckEnteredExpression(text);
  if (check.ErrorPos != 0) {
    throw BatchInputError("--formula " + o.Formula + ": cannot be read from character " +
                          std::to_string(check.ErrorPos));
  }
  return text;
}

// What read gives; a file fault while reading becomes an input error naming the file.
template <typename Read>
auto ReadFailingAsInput(const std::string& path, Read read) {
  try {
    return read();
  } catch (const RunTimeFault& f) {
    if (IsArithmeticFault(f.code()) || f.code() == fault::kBreak) throw;
    throw BatchInputError(path + ": cannot be read (run-time fault " + std::to_string(f.code()) +
                          ")");
  }
}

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
    const int line = FirstUnreadableParamLine(file.Lines, s.CurrentRowCount);
    throw BatchInputError(path + (line > 0 ? " line " + std::to_string(line) : "") +
                          ": not a parameter line of the function (" +
                          std::to_string(s.CurrentRowCount - 1) + " parameters expected)");
  }
}

// Numbers in free format from a position of a line; true when count of them read.
bool HoldsNumbers(const std::string& line, std::size_t from, int count) {
  std::istringstream in(from < line.size() ? line.substr(from) : std::string());
  std::string field;
  for (int i = 0; i < count; ++i)
    if (!(in >> field) || !ConvertReal(field)) return false;
  return true;
}

std::string DataName(const BatchOptions& o) {
  return o.DataFile == kStandardInput ? "standard input" : o.DataFile;
}

}  // namespace

int FindParameterSlot(const ParamTable& table, int rowCount, const std::string& name) {
  for (int i = 1; i < rowCount; ++i)
    if (TrimBlanks(table.Name[i]) == name) return i;
  int found = 0;
  for (int i = 1; i < rowCount; ++i) {
    if (Upper(TrimBlanks(table.Name[i])) != Upper(name)) continue;
    if (found != 0) return 0;
    found = i;
  }
  return found;
}

bool FormulaUsesParameter(const std::string& formula, char letter) {
  const std::string text = Upper(formula);
  const auto isWordChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != letter) continue;
    const bool startsWord = i == 0 || !isWordChar(text[i - 1]);
    const bool endsWord = i + 1 == text.size() || !isWordChar(text[i + 1]);
    if (startsWord && endsWord) return true;
  }
  return false;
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
  s.XColumns = {o.XColumn};
  s.YColumn = o.YColumn;
  s.XErrorColumn = o.XErrorColumn;
  s.YErrorColumn = o.YErrorColumn;
  if (o.UnitWeights) s.YErrors = YErrorSource::kUnit;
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
  if (table.Count() == 0)
    throw BatchInputError(name +
                          ": no correct data points (a data line needs numbers in its first " +
                          std::to_string(ColumnsNeeded(settings)) + " fields)");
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
  if (::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) in.open(path, std::ios::binary);
  if (!in.is_open() || !in) throw BatchInputError(name + ": cannot be read");
  return ReadFailingAsInput(name, [&] { return ReadBatchData(in, name, o, warn); });
}

void SetUpBatchModel(const BatchOptions& o, const WarningSink& warn) {
  RegisterBuiltInFunctions();
  RegisterHandEnteredFunction();
  const bool formula = !o.Formula.empty();
  const int k = formula ? kHandEnteredEntry : o.FunctionLetter - 64;
  if (formula) {
    const std::string text = CheckedFormula(o);
    Catalogue()[kHandEnteredEntry].FunctionTitle = text;
  }
  MakeFunctionCurrent(k, true);
  const int rowCount = State().CurrentRowCount;
  const std::string parFile =
      o.ParFile.empty() && !formula ? Catalogue()[static_cast<std::size_t>(k)].ParFile : o.ParFile;
  if (!parFile.empty()) {
    ReadParameterFile(parFile, warn);
    State().ParFileName = Cut(parFile, 80);
  } else {
    for (int i = 1; i < rowCount; ++i)
      Params().Free[i] = FormulaUsesParameter(State().CurrentTitle, CatalogueLetter(i));
  }
  State().FunctionSelected = true;
  ApplyOverrides(o, Params(), rowCount);
}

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
    default:
      options.MaxIterGrad = *o.Limit;
      break;
  }
}
