// The command line of `quorvix fit DATA [options]`: what to read, which model, where the
// parameters come from and how they are changed, the method and its limits, and what to
// write. Parsing checks the form of every option (names, numbers, ranges); whether a
// parameter name exists is checked once the model is known.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/types.h"

namespace CLI {
class App;
}

// A Complex run's bound on its passes (Simplex chunk and Gradient attempt) unless --limits
// gives one.
constexpr int kDefaultComplexPasses = 1000;

// The data file name that stands for standard input.
inline constexpr char kStandardInput[] = "-";

struct BatchOptions {
  std::vector<std::string> DataFiles;   // DATA...: one fit each, in this order
  std::string DataFile;                 // the file of the fit at hand, or kStandardInput
  int Jobs = 0;                         // --jobs N: fits at once; 0: one per processor
  Integer FirstLine = 1, LastLine = 0;  // --lines F:L (L 0: to the end)
  Integer XColumn = 1, YColumn = 2, XErrorColumn = 3, YErrorColumn = 4;  // --columns
  std::vector<Integer> XColumns;  // --x-columns: x1, x2, ...; empty: the X of --columns
  char FunctionLetter = 0;        // --function B..Q
  std::string Formula;            // --formula (entry A)
  std::string ParFile;            // --par; empty: the default
  std::vector<std::pair<std::string, Extended>> Set;    // --set NAME=VALUE,...
  std::vector<std::string> Fix, Free;                   // --fix, --free NAME,...
  bool XErrors = false;                                 // --x-errors
  std::string Method = "lm";                            // --method
  std::optional<Integer> Limit;                         // --limit N
  std::optional<std::array<Integer, 3>> ComplexLimits;  // --limits R,S,G[,P]
  int ComplexPasses = kDefaultComplexPasses;            // P: at most this many passes
  std::optional<Extended> XTol, FTol, GTol;             // --xtol, --ftol, --gtol (lm)
  std::string SaveParFile;                              // --save-par
  bool Json = false;                                    // --json
  bool ProfileErrors = false;                           // --profile-errors
  bool Help = false;                                    // -h, --help: the help, nothing else

  // --columns X,Y: no error columns, every y error 1 (unit weights).
  bool UnitWeights = false;
  // --y-error E: every y error E; no y error column is read.
  std::optional<Extended> YError;
};

// The method codes by their command-line names, in the GO FIT menu's order, then lm.
Integer MethodCodeOf(const std::string& name);

// The command line's table (platform/command_line.h), read into options: for the help and
// the manual page. The parse reads the same entries without building it
// (platform/option_list.h), as the command starts for every fit.
std::unique_ptr<CLI::App> BatchCommandLine(BatchOptions& options);

// The usage lines and the whole help (-h, --help), written from the table.
std::string BatchUsage();
std::string BatchHelp();

// Parses the arguments after "fit"; on a fault error names the option and what is wrong.
bool ParseBatchArguments(const std::vector<std::string>& args, BatchOptions& options,
                         std::string& error);
