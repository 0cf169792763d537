#include "batch/batch_options.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

#include "fit/complex_method.h"
#include "fit/levenberg_marquardt.h"
#include "model/function_catalogue.h"
#include "state/data_set.h"
#include "ui/number_text.h"

const char kBatchUsage[] =
    "usage: quorvix fit DATA|- [--lines F:L] [--columns X,Y[,EX,EY]]\n"
    "                        (--function LETTER | --formula TEXT) [--par FILE]\n"
    "                        [--set NAME=VALUE,...] [--fix NAME,...] [--free NAME,...]\n"
    "                        [--x-errors] [--method complex|random|simplex|gradient|lm]\n"
    "                        [--limit N] [--limits R,S,G[,P]] [--save-par FILE] [--json]\n"
    "                        [--profile-errors]\n"
    "DATA - is standard input. A complex run ends, not converged, after P passes of a\n"
    "Simplex chunk and a Gradient attempt (default 1000), after more than 10 passes without a\n"
    "lower chi-square, or at a pass that repeats an earlier one.\n";

namespace {

constexpr std::array<std::pair<const char*, Integer>, 5> kMethods{
    {{"complex", kMethodComplex},
     {"random", kMethodRandom},
     {"simplex", kMethodSimplex},
     {"gradient", kMethodGradient},
     {"lm", kMethodLevenbergMarquardt}}};

std::vector<std::string> SplitAt(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

std::optional<Integer> ToInteger(const std::string& text, int low, int high) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc{} || ptr != end || value < low || value > high) return std::nullopt;
  return static_cast<Integer>(value);
}

// The state of one parse: the arguments, the position and the first fault.
class ArgumentReader {
 public:
  ArgumentReader(const std::vector<std::string>& args, std::string& error)
      : args_(args), error_(error) {}
  bool More() const { return next_ < args_.size() && error_.empty(); }
  const std::string& Next() { return args_[next_++]; }
  // The value of option, or none (with the fault) when it is the last argument.
  std::optional<std::string> Value(const std::string& option) {
    if (next_ < args_.size()) return args_[next_++];
    return Fail(option + " needs a value");
  }
  std::nullopt_t Fail(const std::string& text) {
    if (error_.empty()) error_ = text;
    return std::nullopt;
  }
  bool Ok() const { return error_.empty(); }

 private:
  const std::vector<std::string>& args_;
  std::string& error_;
  std::size_t next_ = 0;
};

void ReadLines(ArgumentReader& in, const std::string& value, BatchOptions& o) {
  const auto parts = SplitAt(value, ':');
  const auto first = parts.size() == 2 ? ToInteger(parts[0], 1, 32767) : std::nullopt;
  const auto last = parts.size() == 2 ? ToInteger(parts[1], 0, 32767) : std::nullopt;
  if (!first || !last || (*last != 0 && *last < *first)) {
    in.Fail("--lines " + value + ": expected F:L, 1 <= F <= L or L = 0 for the end of the file");
    return;
  }
  o.FirstLine = *first;
  o.LastLine = *last;
}

void ReadColumns(ArgumentReader& in, const std::string& value, BatchOptions& o) {
  const auto parts = SplitAt(value, ',');
  std::array<Integer, 4> columns{0, 0, 0, 0};
  bool ok = parts.size() == 2 || parts.size() == 4;
  for (std::size_t i = 0; ok && i < parts.size(); ++i) {
    const auto column = ToInteger(parts[i], 0, kMaxDataColumns);
    ok = column.has_value();
    if (ok) columns[i] = *column;
  }
  if (!ok) {
    in.Fail("--columns " + value + ": expected X,Y or X,Y,EX,EY, each 0 to 64 (0: none)");
    return;
  }
  o.XColumn = columns[0];
  o.YColumn = columns[1];
  o.XErrorColumn = columns[2];
  o.YErrorColumn = columns[3];
}

void ReadFunction(ArgumentReader& in, const std::string& value, BatchOptions& o) {
  const char letter = value.size() == 1 ? static_cast<char>(std::toupper(value[0])) : 0;
  if (letter < CatalogueLetter(2) || letter > CatalogueLetter(kCatalogueSize)) {
    in.Fail("--function " + value + ": expected a catalogue letter B to Q (A is --formula)");
    return;
  }
  o.FunctionLetter = letter;
}

void ReadSet(ArgumentReader& in, const std::string& value, BatchOptions& o) {
  for (const std::string& item : SplitAt(value, ',')) {
    const std::size_t eq = item.find('=');
    const auto number = eq == std::string::npos ? std::nullopt : ConvertReal(item.substr(eq + 1));
    if (eq == 0 || !number) {
      in.Fail("--set " + item + ": expected NAME=NUMBER");
      return;
    }
    o.Set.emplace_back(item.substr(0, eq), *number);
  }
}

void ReadNames(ArgumentReader& in, const std::string& option, const std::string& value,
               std::vector<std::string>& names) {
  for (const std::string& name : SplitAt(value, ',')) {
    if (name.empty()) {
      in.Fail(option + " " + value + ": an empty parameter name");
      return;
    }
    names.push_back(name);
  }
}

void ReadLimit(ArgumentReader& in, const std::string& value, BatchOptions& o) {
  o.Limit = ToInteger(value, 1, 32767);
  if (!o.Limit) in.Fail("--limit " + value + ": expected a number of iterations, 1 to 32767");
}

void ReadComplexLimits(ArgumentReader& in, const std::string& value, BatchOptions& o) {
  const auto parts = SplitAt(value, ',');
  std::array<Integer, 3> limits{};
  bool ok = parts.size() == 3 || parts.size() == 4;
  for (std::size_t i = 0; ok && i < 3; ++i) {
    const auto limit = ToInteger(parts[i], 1, 32767);
    ok = limit.has_value();
    if (ok) limits[i] = *limit;
  }
  const auto passes = ok && parts.size() == 4 ? ToInteger(parts[3], 1, 32767) : std::nullopt;
  if (!ok || (parts.size() == 4 && !passes)) {
    in.Fail("--limits " + value +
            ": expected R,S,G or R,S,G,P, the Random, Simplex and Gradient limits and the "
            "passes, each 1 to 32767");
    return;
  }
  o.ComplexLimits = limits;
  if (passes) o.ComplexPasses = *passes;
}

// One option with its value; false when the name is no option.
bool ReadValueOption(ArgumentReader& in, const std::string& option, BatchOptions& o) {
  static const std::array<const char*, 12> kValued{
      "--lines", "--columns", "--function", "--formula", "--par",    "--set",
      "--fix",   "--free",    "--method",   "--limit",   "--limits", "--save-par"};
  if (std::find(kValued.begin(), kValued.end(), option) == kValued.end()) return false;
  const auto value = in.Value(option);
  if (!value) return true;
  if (option == "--lines") ReadLines(in, *value, o);
  if (option == "--columns") ReadColumns(in, *value, o);
  if (option == "--function") ReadFunction(in, *value, o);
  if (option == "--formula") o.Formula = *value;
  if (option == "--par") o.ParFile = *value;
  if (option == "--set") ReadSet(in, *value, o);
  if (option == "--fix") ReadNames(in, option, *value, o.Fix);
  if (option == "--free") ReadNames(in, option, *value, o.Free);
  if (option == "--method") {
    o.Method = *value;
    if (MethodCodeOf(o.Method) == 0)
      in.Fail("--method " + *value + ": expected complex, random, simplex, gradient or lm");
  }
  if (option == "--limit") ReadLimit(in, *value, o);
  if (option == "--limits") ReadComplexLimits(in, *value, o);
  if (option == "--save-par") o.SaveParFile = *value;
  return true;
}

void CheckCombination(ArgumentReader& in, const BatchOptions& o) {
  if (o.DataFile.empty()) in.Fail("no DATA file given");
  if ((o.FunctionLetter != 0) == !o.Formula.empty())
    in.Fail("give the model either as --function LETTER or as --formula TEXT");
  if (o.Formula.size() > 50) in.Fail("--formula: longer than 50 characters");
  if (o.ComplexLimits && o.Method != "complex") in.Fail("--limits: only for --method complex");
  if (o.Limit && o.Method == "complex")
    in.Fail("--limit: --method complex takes its three limits as --limits R,S,G");
}

}  // namespace

Integer MethodCodeOf(const std::string& name) {
  for (const auto& [text, code] : kMethods)
    if (name == text) return code;
  return 0;
}

bool ParseBatchArguments(const std::vector<std::string>& args, BatchOptions& options,
                         std::string& error) {
  error.clear();
  options = {};
  ArgumentReader in(args, error);
  while (in.More()) {
    const std::string arg = in.Next();
    if (arg == "--help") {
      options.Help = true;
      return true;
    } else if (arg == "--x-errors") {
      options.XErrors = true;
    } else if (arg == "--json") {
      options.Json = true;
    } else if (arg == "--profile-errors") {
      options.ProfileErrors = true;
    } else if (ReadValueOption(in, arg, options)) {
    } else if (arg.rfind("--", 0) == 0 || !options.DataFile.empty()) {
      in.Fail("unknown argument " + arg);
    } else {
      options.DataFile = arg;
    }
  }
  if (in.Ok()) CheckCombination(in, options);
  return in.Ok();
}
