// A command line as a plain list of entries, for a command started so often that building
// its CLI11 table for every run would cost more than its work: ParseOptionList reads the
// arguments straight from the list, by the rules of ParseCommandLine (command_line.h), and
// AddOptionList puts the same entries into a table for the usage, help and manual page.
// An entry is a flag (no type name), an option that takes one value, or, named without a
// leading dash, the positionals, which take every argument that is no option; every value
// goes to the entry's reader as it comes (a flag's reader gets ""), and a reader that
// refuses it throws CommandLineFault. -h and --help ask for the help; an option named
// again reads again, so a reader that stores keeps the last value.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/command_line.h"

namespace CLI {
class App;
}

struct OptionEntry {
  std::string Name;         // "--lines"; without a dash: the positionals ("DATA")
  std::string Type;         // the value's type name ("F:L"); empty: a flag
  std::string Description;  // what it does and the values it takes
  std::string Default;      // what holds when it is not given; empty: nothing shown
  std::function<void(const std::string& value)> Read;
  bool Required = false;  // shown bare in the usage; the command checks it
};

// Adds the entries, in their order, to a table made by NewCommandLine (in its current
// option group).
void AddOptionList(CLI::App& app, const std::vector<OptionEntry>& entries);

ParsedCommandLine ParseOptionList(const std::vector<OptionEntry>& entries,
                                  const std::vector<std::string>& args);
