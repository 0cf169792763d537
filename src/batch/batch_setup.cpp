#include "batch/batch_setup.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <sstream>

#include "data/data_extent.h"
#include "data/data_reader.h"
#include "data/fit_selection.h"
#include "fit/complex_method.h"
#include "fit/levenberg_marquardt.h"
#include "model/expression.h"
#include "model/function_catalogue.h"
#include "model/function_selection.h"
#include "model/param_file_reader.h"
#include "platform/cp437.h"
#include "platform/fault.h"
#include "platform/files.h"
#include "state/program_state.h"
#include "ui/number_text.h"
#include "ui/screen.h"

namespace {

// The largest x pixel of the default adapter: a load widens the fit range by three
// pixels' worth of x on each side of the screen it would be drawn on.
constexpr int kDefaultMaxX = 639;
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

void MakeCurrent(int k, const std::string& title) {
  ProgramState& s = State();
  const CatalogueEntry& e = Catalogue()[static_cast<std::size_t>(k)];
  s.CurrentFunction = static_cast<Integer>(k);
  s.CurrentEvaluator = e.Evaluator;
  s.CurrentTitle = Cut(title, 50);
  s.CurrentRowCount = e.RowCount;
  ResetParamTable(Params());
  Params().Name[static_cast<std::size_t>(e.RowCount)] = kChiSquareName;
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

void ReadParameterFile(const std::string& path, const WarningSink& warn) {
  ProgramState& s = State();
  if (FindReadablePath(path).empty()) throw BatchInputError(path + ": cannot be read");
  const FileLines lines = ReadFileLines(path);
  const std::string stored = StoredFunctionTitle(lines);
  if (!TitlesContainOneAnother(stored, s.CurrentTitle) && warn)
    warn(path + ": parameters for " + Cp437ToUtf8(TrimBlanks(stored)) + ", loaded all the same");
  try {
    ReadParamFileLines(lines, s.CurrentRowCount, Params(), s.Title);
  } catch (const RunTimeFault&) {
    const int line = FirstUnreadableParamLine(lines, s.CurrentRowCount);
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

// The data: standard input for "-", a file found by the program's rules, or else a pipe
// or device of that name (/dev/stdin, a named pipe) read to its end.
TextReader OpenData(const std::string& file, const std::string& name) {
  try {
    if (file == kStandardInput) return TextReader::FromStream(stdin);
    if (!FindReadablePath(file).empty()) return TextReader(file);
    const std::string path = HostPath(file);
    struct stat st {};
    std::FILE* stream = ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)
                            ? std::fopen(path.c_str(), "rb")
                            : nullptr;
    if (stream) {
      const std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(stream, std::fclose);
      return TextReader::FromStream(stream);
    }
  } catch (const RunTimeFault&) {
  }
  throw BatchInputError(name + ": cannot be read");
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

void LoadBatchData(const BatchOptions& o, const WarningSink& warn) {
  DataSet& data = Data();
  data.FirstLine = o.FirstLine;
  data.LastLine = o.LastLine;
  data.XColumn = o.XColumn;
  data.YColumn = o.YColumn;
  data.XErrorColumn = o.XErrorColumn;
  data.YErrorColumn = o.YErrorColumn;
  const std::string name = DataName(o);
  TextReader file = OpenData(o.DataFile, name);
  int skipped = 0;
  const PointRead read = ReadDataPoints(file, data, [&skipped](const std::string&) { ++skipped; });
  if (read.outcome == ReadOutcome::kTooMany)
    throw BatchInputError(name + ": too many data points - only " + std::to_string(kMaxDataPoints) +
                          " points are allowed");
  if (read.outcome == ReadOutcome::kNoPoints)
    throw BatchInputError(name + ": no correct data points");
  if (skipped > 0 && warn)
    warn(name + ": " + std::to_string(skipped) + " lines are not data points, skipped");
  TakeOverPoints(read, data);
  ProgramState& s = State();
  s.Options.DataFileName = Cut(o.DataFile, 255);
  s.DataExtent = s.DrawWindow = s.FitRange = RectWithMargin(PointBounds(data), kDefaultMaxX);
  s.DataLoaded = true;
  if (SelectFitPoints(data, s.FitRange) == 0)
    throw BatchInputError(name + ": no point has a positive y error (column " +
                          std::to_string(o.YErrorColumn) + ")");
}

void SetUpBatchModel(const BatchOptions& o, const WarningSink& warn) {
  RegisterBuiltInFunctions();
  RegisterHandEnteredFunction();
  const bool formula = !o.Formula.empty();
  const int k = formula ? kHandEnteredEntry : o.FunctionLetter - 64;
  if (formula) {
    const std::string text = CheckedFormula(o);
    Catalogue()[kHandEnteredEntry].FunctionTitle = text;
    MakeCurrent(k, text);
  } else {
    MakeCurrent(k, Catalogue()[static_cast<std::size_t>(k)].FunctionTitle);
  }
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
