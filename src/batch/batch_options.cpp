/*
 * Turns the arguments of "quorvix fit" into BatchOptions and builds the usage and help texts from
 * the same list of option entries. An entry carries its name, its help text and a closure that
 * writes straight into the caller's BatchOptions, so those options must outlive the list. The
 * readers check one value at a time and throw CommandLineFault through Fail; rules that span
 * several options wait for CheckCombination, which runs once everything has been read.
 * ParseBatchArguments resets the options, runs the entries, then checks the combination, and hands
 * any fault back as text.
 */
#include "batch/batch_options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>

#include "fit/complex_method.h"
#include "fit/levenberg_marquardt.h"
#include "model/batch_formula.h"
#include "model/function_catalogue.h"
#include "platform/command_line.h"
#include "platform/command_line_help.h"
#include "platform/option_list.h"
#include "state/data_set.h"
#include "state/program_state.h"
#include "text/number_text.h"

namespace {

// The order here is the order in which MethodNames lists them in help and messages. MethodCodeOf
// returns 0 for an unknown name, so no method in this table may have the code 0.
constexpr std::array<std::pair<const char*, Integer>, 5> kMethods{
    {{"complex", kMethodComplex},
     {"random", kMethodRandom},
     {"simplex", kMethodSimplex},
     {"gradient", kMethodGradient},
     {"lm", kMethodLevenbergMarquardt}}};

// Keeps empty parts: "a,,b" gives "a", "" and "b", and an empty text gives one empty part. The
// result therefore has at least one element, which ReadXColumns relies on, and a stray comma
// reaches the callers as an empty part they can refuse.
std::vector<std::string> SplitAt(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(separator, start);
    // At the last part end is npos and end - start is a huge count, which substr cuts off at the
    // end of the text. After a trailing separator start equals the text's size, which substr still
    // accepts and answers with an empty part.
    parts.push_back(text.substr(start, end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

// The whole text must be a decimal number within low to high. from_chars takes no leading blank or
// plus sign, and it reports an empty text or an overflow through ec; "12x" fails because ptr stops
// before the end. Keep both bounds within Integer's range, or the final cast would change the
// value.
std::optional<Integer> ToInteger(const std::string& text, int low, int high) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc{} || ptr != end || value < low || value > high) return std::nullopt;
  return static_cast<Integer>(value);
}

// Being noreturn, it lets the readers dereference their optionals straight after the check that
// calls it.
[[noreturn]] void Fail(const std::string& text) { throw CommandLineFault(text); }

void ReadLines(const std::string& value, BatchOptions& o) {
  const auto parts = SplitAt(value, ':');
  const auto first = parts.size() == 2 ? ToInteger(parts[0], 1, 32767) : std::nullopt;
  const auto last = parts.size() == 2 ? ToInteger(parts[1], 0, 32767) : std::nullopt;
  if (!first || !last || (*last != 0 && *last < *first)) {
    Fail("--lines " + value + ": expected F:L, 1 <= F <= L or L = 0 for the end of the file");
  }
  // Stored after both ends have passed, so a refused value leaves the earlier range as it was.
  o.FirstLine = *first;
  o.LastLine = *last;
}

// "2,3" sets x to column 2 and y to column 3, clears both error columns and turns unit weights on.
// "2,3,0,0" stores the same four columns but leaves unit weights off, so the two forms are not
// interchangeable.
void ReadColumns(const std::string& value, BatchOptions& o) {
  const auto parts = SplitAt(value, ',');
  std::array<Integer, 4> columns{0, 0, 0, 0};
  bool ok = parts.size() == 2 || parts.size() == 4;
  // ok is false at once unless there are two or four parts, which keeps i inside the four-element
  // array.
  for (std::size_t i = 0; ok && i < parts.size(); ++i) {
    const auto column = ToInteger(parts[i], 0, kMaxDataColumns);
    ok = column.has_value();
    if (ok) columns[i] = *column;
  }
  if (!ok) {
    Fail("--columns " + value + ": expected X,Y or X,Y,EX,EY, each 0 to 64 (0: none)");
  }
  o.XColumn = columns[0];
  o.YColumn = columns[1];
  o.XErrorColumn = columns[2];
  o.YErrorColumn = columns[3];
  o.UnitWeights = parts.size() == 2;
}

void ReadXColumns(const std::string& value, BatchOptions& o) {
  const auto parts = SplitAt(value, ',');
  std::vector<Integer> columns;
  for (const std::string& part : parts) {
    const auto column = ToInteger(part, 0, kMaxDataColumns);
    // The limit on the number of columns is tested inside the loop; that suffices because SplitAt
    // returns at least one part, so the body runs for every value.
    if (!column || parts.size() > static_cast<std::size_t>(kMaxBatchXColumns)) {
      Fail("--x-columns " + value + ": expected the columns of x1, x2, ..., each 0 to " +
           std::to_string(kMaxDataColumns) + " (0: the constant 0)");
    }
    columns.push_back(*column);
  }
  o.XColumns = columns;
  // The first column doubles as XColumn, so code that reads a single x column finds x1 there.
  o.XColumn = columns.front();
}

void ReadYError(const std::string& value, BatchOptions& o) {
  o.YError = ConvertReal(value);
  // An unreadable number leaves the optional empty, and that has to be tested before the
  // dereference.
  if (!o.YError || *o.YError <= 0) Fail("--y-error " + value + ": expected a positive number");
}

// Any text that is not exactly one character becomes letter 0, which lies below the first accepted
// letter and so fails the same range test. A lower-case "c" is stored as "C".
void ReadFunction(const std::string& value, BatchOptions& o) {
  const char letter = value.size() == 1 ? static_cast<char>(std::toupper(value[0])) : 0;
  if (letter < CatalogueLetter(2) || letter > CatalogueLetter(kCatalogueSize)) {
    Fail("--function " + value + ": expected a catalogue letter B to Q (A is --formula)");
  }
  o.FunctionLetter = letter;
}

// Appends, so repeated options and repeated names all stay in the list in the order read. The
// names are not compared with the model's parameters here, as the model is not yet set up.
void ReadSet(const std::string& value, BatchOptions& o) {
  for (const std::string& item : SplitAt(value, ',')) {
    // The split is at the first equals sign: "tau=0.5" gives "tau" and 0.5. A missing sign leaves
    // number empty, and "=3" is caught by eq being 0.
    const std::size_t eq = item.find('=');
    const auto number = eq == std::string::npos ? std::nullopt : ConvertReal(item.substr(eq + 1));
    if (eq == 0 || !number) {
      Fail("--set " + item + ": expected NAME=NUMBER");
    }
    o.Set.emplace_back(item.substr(0, eq), *number);
  }
}

// Shared by --fix and --free, with option naming the culprit in the message. Names are added to
// those already there; a doubled or trailing comma yields an empty name and is refused.
void ReadNames(const std::string& option, const std::string& value,
               std::vector<std::string>& names) {
  for (const std::string& name : SplitAt(value, ',')) {
    if (name.empty()) {
      Fail(option + " " + value + ": an empty parameter name");
    }
    names.push_back(name);
  }
}

void ReadLimit(const std::string& value, BatchOptions& o) {
  o.Limit = ToInteger(value, 1, 32767);
  if (!o.Limit) Fail("--limit " + value + ": expected a number of iterations, 1 to 32767");
}

void ReadJobs(const std::string& value, BatchOptions& o) {
  const auto jobs = ToInteger(value, 1, 4096);
  if (!jobs) Fail("--jobs " + value + ": expected a number of fits at once, 1 to 4096");
  // A value above 0 replaces the default worker count in RunBatchFit.
  o.Jobs = *jobs;
}

// "50,20,30" sets the three stage limits and leaves ComplexPasses alone; "50,20,30,4" also sets
// the passes to 4. Nothing is stored unless all the parts are valid.
void ReadComplexLimits(const std::string& value, BatchOptions& o) {
  const auto parts = SplitAt(value, ',');
  std::array<Integer, 3> limits{};
  bool ok = parts.size() == 3 || parts.size() == 4;
  for (std::size_t i = 0; ok && i < 3; ++i) {
    const auto limit = ToInteger(parts[i], 1, 32767);
    ok = limit.has_value();
    if (ok) limits[i] = *limit;
  }
  const auto passes = ok && parts.size() == 4 ? ToInteger(parts[3], 1, 32767) : std::nullopt;
  // passes is empty both when the fourth part is absent and when it is bad, so the part count is
  // needed to tell an allowed omission from an error.
  if (!ok || (parts.size() == 4 && !passes)) {
    Fail("--limits " + value +
         ": expected R,S,G or R,S,G,P, the Random, Simplex and Gradient limits and the "
         "passes, each 1 to 32767");
  }
  o.ComplexLimits = limits;
  if (passes) o.ComplexPasses = *passes;
}

// "complex, random, simplex, gradient or lm".
std::string MethodNames() {
  std::string text;
  for (std::size_t i = 0; i < kMethods.size(); ++i)
    text += std::string(i == 0 ? "" : i + 1 == kMethods.size() ? " or " : ", ") + kMethods[i].first;
  return text;
}

// A stopping tolerance of lm: a number from 0 (the rule never stops) to below 1.
void ReadTolerance(const std::string& option, const std::string& value,
                   std::optional<Extended>& tolerance) {
  tolerance = ConvertReal(value);
  // Written as a negated range test so that a NaN, for which every comparison is false, is refused
  // too.
  if (!tolerance || !(*tolerance >= 0 && *tolerance < 1))
    Fail(option + " " + value + ": expected a tolerance, 0 <= T < 1");
}

std::string ToleranceText(Extended tolerance) {
  char text[32];
  // The L in the format requires Extended to be long double. At most six significant digits are
  // shown, so a default with more would appear rounded in the help.
  std::snprintf(text, sizeof text, "%Lg", tolerance);
  return text;
}

// The method is kept as text, and CheckCombination compares that text with "complex" and "lm", so
// the exact lower-case name matters.
void ReadMethod(const std::string& value, BatchOptions& o) {
  if (MethodCodeOf(value) == 0) Fail("--method " + value + ": expected " + MethodNames());
  o.Method = value;
}

// Taken from a freshly made OptionSet, so the help follows the program's defaults when they
// change. Gradient and lm share one limit.
std::string DefaultLimits() {
  const OptionSet defaults;
  return std::to_string(defaults.MaxIterRand) + " for random, " +
         std::to_string(defaults.MaxIterSimp) + " for simplex, " +
         std::to_string(defaults.MaxIterGrad) + " for gradient and lm";
}

std::string DefaultComplexLimits() {
  const OptionSet defaults;
  return std::to_string(defaults.MaxIterCxRand) + "," + std::to_string(defaults.MaxIterCxSimp) +
         "," + std::to_string(defaults.MaxIterCxGrad);
}

using Reader = void (*)(const std::string&, BatchOptions&);

// The closure copies the function pointer but holds o by reference: the options must stay alive,
// and at the same address, for as long as the entry may be called.
OptionEntry Valued(const std::string& name, const std::string& type, Reader read, BatchOptions& o,
                   const std::string& what, const std::string& fallback = "") {
  return {name, type, what, fallback, [read, &o](const std::string& v) { read(v, o); }};
}

// Stores the text unchecked, and a later call overwrites an earlier one. For --formula an empty
// text cannot be told from an option not given, and CheckCombination treats it that way.
OptionEntry Stored(const std::string& name, const std::string& type, std::string& field,
                   const std::string& what, const std::string& fallback = "") {
  return {name, type, what, fallback, [&field](const std::string& v) { field = v; }};
}

// The closure ignores its argument and can only switch the field on.
OptionEntry Flag(const std::string& name, bool& field, const std::string& what,
                 const std::string& fallback) {
  return {name, "", what, fallback, [&field](const std::string&) { field = true; }};
}

// The closure keeps the name as a bare pointer, so callers must pass text that outlives the entry,
// as a string literal does.
OptionEntry Names(const char* name, std::vector<std::string>& names, const std::string& what) {
  return {name, "NAME,...", what, "as the parameter table has them",
          [name, &names](const std::string& v) { ReadNames(name, v, names); }};
}

// The fallback is shown in the help but not stored: the optional stays empty when the option is
// not given, and CheckCombination depends on that to know whether a tolerance was set.
OptionEntry Tolerance(const char* name, std::optional<Extended>& tolerance, const std::string& what,
                      Extended fallback) {
  return {name, "T", what, ToleranceText(fallback),
          [name, &tolerance](const std::string& v) { ReadTolerance(name, v, tolerance); }};
}

void AddDataEntries(std::vector<OptionEntry>& list, BatchOptions& o) {
  const BatchOptions defaults;
  // The closure appends, so each file name handed to it adds one fit, in the order given.
  list.push_back({"DATA", "",
                  "the data files (- for standard input), each fitted on its own with the same "
                  "options, the results written in their order; each read at full precision, "
                  "fields split at blanks, tabs or "
                  "commas, lines that are not data skipped; the fit points are those with a "
                  "positive y error",
                  "", [&o](const std::string& v) { o.DataFiles.push_back(v); }, true});
  list.push_back(
      Valued("--lines", "F:L", ReadLines, o,
             "the first and last line of DATA to read, 1 <= F <= L, or L 0 for the end of the file",
             std::to_string(defaults.FirstLine) + ":" + std::to_string(defaults.LastLine)));
  list.push_back(Valued(
      "--columns", "X,Y[,EX,EY]", ReadColumns, o,
      "the columns of x, y and the x and y errors, each 0 to " + std::to_string(kMaxDataColumns) +
          ", 0 for none; X,Y alone: every y error 1 "
          "(unit weights)",
      std::to_string(defaults.XColumn) + "," + std::to_string(defaults.YColumn) + "," +
          std::to_string(defaults.XErrorColumn) + "," + std::to_string(defaults.YErrorColumn)));
  list.push_back(
      Valued("--x-columns", "X1,X2,...", ReadXColumns, o,
             "the columns of x1, x2, ... for a formula of several variables, each 0 to " +
                 std::to_string(kMaxDataColumns) +
                 "; the first is the x of --columns (its X is replaced), x1's errors are EX",
             "the X of --columns alone"));
  list.push_back(Valued("--y-error", "E", ReadYError, o,
                        "every y error E, a positive number; no y error column is read",
                        "the y error column"));
}

void AddModelEntries(std::vector<OptionEntry>& list, BatchOptions& o) {
  list.push_back(
      Valued("--function", "LETTER", ReadFunction, o,
             "a built-in function by its catalogue letter, B to Q (either case); this or "
             "--formula"));
  list.push_back(
      Stored("--formula", "TEXT", o.Formula,
             "a formula as gnuplot and Python write them, of any length: x the x value, every "
             "other name but the functions and PI a parameter (b1, tau, amp), ^ or ** a power; "
             "this or --function"));
  list.push_back(Stored(
      "--par", "FILE", o.ParFile,
      "the start values, free or fixed, steps, accuracies and bounds: a parameter file in the "
      "program's format",
      "the function's own file, your copy under $QUORVIX_ROOT or else the installed one; for a "
      "formula the reset table, every parameter free at 0 with accuracy -0.0001; a formula "
      "takes the file's lines by the names of its parameters"));
  list.push_back(Valued("--set", "NAME=VALUE,...", ReadSet, o,
                        "start values of parameters, named as the table names them (case "
                        "ignored when that is unambiguous); may be given more than once",
                        "the parameter table's values"));
  list.push_back(
      Names("--fix", o.Fix, "hold these parameters at their values; may be given more than once"));
  list.push_back(Names("--free", o.Free, "let these parameters vary; may be given more than once"));
}

void AddMethodEntries(std::vector<OptionEntry>& list, BatchOptions& o) {
  list.push_back(Flag("--x-errors", o.XErrors,
                      "use the x errors as well, as the option \"X-errors using\" does",
                      "the y errors only"));
  list.push_back(Valued("--method", "NAME", ReadMethod, o,
                        "the minimization method: " + MethodNames() + ", Levenberg-Marquardt",
                        BatchOptions{}.Method));
  list.push_back(Valued("--limit", "N", ReadLimit, o,
                        "the method's iteration limit, 1 to 32767; not for complex",
                        DefaultLimits()));
  // These supply the default texts alone; the options' own tolerances remain unset until a value
  // is read.
  const LeastSquaresTolerances defaults;
  list.push_back(Tolerance(
      "--xtol", o.XTol,
      "lm stops when a step changed every parameter by at most T of its value, 0 <= T < 1",
      defaults.Parameters));
  list.push_back(
      Tolerance("--ftol", o.FTol,
                "lm stops when a step lowered chi-square by at most T of its value, 0 <= T < 1",
                defaults.ChiSquare));
  list.push_back(Tolerance("--gtol", o.GTol,
                           "lm stops when the scaled gradient (the largest cosine between the "
                           "residuals and a column of the Jacobian) is at most T, 0 <= T < 1",
                           defaults.Gradient));
  list.push_back(
      Valued("--limits", "R,S,G[,P]", ReadComplexLimits, o,
             "the iteration limits of complex's Random, Simplex and Gradient stages, each 1 to "
             "32767, and P the passes (a Simplex chunk and a Gradient attempt) after which the run "
             "ends not converged; it also ends after more than 10 passes without a lower "
             "chi-square and at a pass that repeats an earlier one",
             DefaultComplexLimits() + "," + std::to_string(kDefaultComplexPasses)));
}

void AddOutputEntries(std::vector<OptionEntry>& list, BatchOptions& o) {
  list.push_back(Stored("--save-par", "FILE", o.SaveParFile,
                        "write the fitted table as a parameter file", "none written"));
  list.push_back(Flag("--json", o.Json, "write one JSON object instead of the report",
                      "the final values report"));
  list.push_back(Flag("--profile-errors", o.ProfileErrors,
                      "add each free parameter's profile errors: where chi-square, minimized "
                      "over the other free parameters at every point, reaches the minimum + 1",
                      "none"));
  list.push_back(Valued("--jobs", "N", ReadJobs, o,
                        "with several DATA files, the number of fits run at once, each in a "
                        "process of its own, 1 to 4096",
                        "one per processor"));
}

// The whole command line, each entry reading into options.
std::vector<OptionEntry> BatchEntries(BatchOptions& o) {
  std::vector<OptionEntry> list;
  AddDataEntries(list, o);
  AddModelEntries(list, o);
  AddMethodEntries(list, o);
  AddOutputEntries(list, o);
  return list;
}

// Needs the final state of all options, so it must run after the last reader. The first broken
// rule throws, which makes the order of the tests the order in which faults are reported.
void CheckCombination(const BatchOptions& o) {
  if (o.DataFiles.empty()) Fail("no DATA file given");
  // Every fit of a run gets the same options, so several data files would all write to this one
  // parameter file.
  if (o.SaveParFile.size() > 0 && o.DataFiles.size() > 1)
    Fail("--save-par: only with one DATA file");
  // True when both or neither are given: with neither, false equals false, and with both, true
  // equals true. Exactly one model source passes.
  if ((o.FunctionLetter != 0) == !o.Formula.empty())
    Fail("give the model either as --function LETTER or as --formula TEXT");
  // A single column in --x-columns passes with --function as well, since it amounts to choosing
  // XColumn.
  if (o.XColumns.size() > 1 && o.Formula.empty())
    Fail("--x-columns: several x columns only for --formula");
  if (o.ComplexLimits && o.Method != "complex") Fail("--limits: only for --method complex");
  // Tests whether a tolerance was given, not its value, so an explicit 0 counts too.
  if ((o.XTol || o.FTol || o.GTol) && o.Method != "lm")
    Fail("--xtol, --ftol, --gtol: only for --method lm");
  if (o.Limit && o.Method == "complex")
    Fail("--limit: --method complex takes its three limits as --limits R,S,G");
}

}  // namespace

// The comparison is exact, case included; 0 stands for an unknown name.
Integer MethodCodeOf(const std::string& name) {
  for (const auto& [text, code] : kMethods)
    if (name == text) return code;
  return 0;
}

// Describes the command line for the usage and help texts. ParseBatchArguments reads the arguments
// from the entry list instead, so a rule added to this app alone would not be enforced there.
std::unique_ptr<CLI::App> BatchCommandLine(BatchOptions& o) {
  auto app = NewCommandLine(
      "quorvix fit",
      "One fit of a data file with the program's engine and no screen: the final values "
      "report as the log file gets it (UTF-8 when standard output is a terminal) or one JSON "
      "object, and the run ends.");
  app->footer(
      "Exit status: 0 converged; 1 not converged (the report or JSON is written all the "
      "same); 2 bad usage or input, the message naming the option, the file or the line; 3 an "
      "arithmetic fault in the model, with its code and the parameter values.");
  // CLI11 copies these defaults into an option when it is added, so the group must be set before
  // AddOptionList.
  app->option_defaults()->group("Arguments and options");
  AddOptionList(*app, BatchEntries(o));
  // Must follow AddOptionList, because get_option throws for a name that has not been added.
  app->get_option("--function")->excludes(app->get_option("--formula"));
  return app;
}

std::string BatchUsage() {
  // Gives the entries something to refer to; no argument is read into it, and it lives until the
  // text is built.
  BatchOptions unused;
  return UsageText(*BatchCommandLine(unused));
}

std::string BatchHelp() {
  BatchOptions unused;
  return HelpText(*BatchCommandLine(unused));
}

// Returns true with error empty when the options can be used or help was asked for, and false with
// error filled otherwise. The caller must look at options.Help before using the rest, since help
// skips the checks below.
bool ParseBatchArguments(const std::vector<std::string>& args, BatchOptions& options,
                         std::string& error) {
  // Clears what an earlier call left, which matters for the lists the readers append to. It has to
  // come before the entries run.
  options = {};
  const ParsedCommandLine parsed = ParseOptionList(BatchEntries(options), args);
  options.Help = parsed.help;
  error = parsed.fault;
  // A fault in a value takes precedence over an unknown argument, and of several unknown ones the
  // first is named.
  if (error.empty() && !parsed.unknown.empty())
    error = "unknown argument " + parsed.unknown.front();
  // A fault outranks help. Help without a fault returns before CheckCombination, so asking for it
  // needs neither a data file nor a model.
  if (!error.empty() || options.Help) return error.empty();
  try {
    CheckCombination(options);
  } catch (const CommandLineFault& f) {
    error = f.what();
  }
  // front() is valid here because CheckCombination has refused an empty list. FitFile sets
  // DataFile anew for each file it fits.
  if (error.empty()) options.DataFile = options.DataFiles.front();
  return error.empty();
}
