// The program's command lines, each one table of CLI11 options that parses them and from
// which their usage, help and manual page are written (command_line_help.h). A table is a
// CLI::App named by the command as typed ("quorvix", "quorvix fit"). Each option has a
// description (what it does and the values it takes), a type name for its value ("FILE",
// "F:L"), a default_str where it has a default, and a group: the section of the help it is
// listed in. Options of the group kRunsOfTheirOwn (help, version) make a run by themselves.
// required() marks what a group's usage needs and excludes() two options that are one
// choice; both show in the usage, and each command checks them with its own message.
// Options that take a value read it with a callback when they are met (trigger_on_parse),
// and a reader that refuses the value throws CommandLineFault naming the option.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace CLI {
class App;
}

inline constexpr char kRunsOfTheirOwn[] = "Runs of their own";

// A value of the wrong form: the text names the option and says what was expected.
struct CommandLineFault : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A new table with -h/--help in kRunsOfTheirOwn. An option given twice takes its last value
// (readers that collect, such as --set, see every one as it comes).
std::unique_ptr<CLI::App> NewCommandLine(const std::string& command,
                                         const std::string& description);

struct ParsedCommandLine {
  bool help = false;                 // -h or --help was given: print the help, nothing else
  std::string fault;                 // the first refused value, or empty
  std::vector<std::string> unknown;  // arguments that are no option or positional, in order
};

// Parses args (the command's own words left out) by the table. An option that takes one
// value takes the next argument whatever it looks like (a formula "-A*X", a seed "-1");
// "--name needs a value" is the fault when none follows.
ParsedCommandLine ParseCommandLine(CLI::App& app, const std::vector<std::string>& args);
