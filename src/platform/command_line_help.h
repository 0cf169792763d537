// The usage, help and manual page of command-line tables (command_line.h), all written from
// the tables in one style. Usage: one line per group of options, the command, the group's
// options in table order (required ones bare, the others in brackets, two that exclude each
// other as one choice "(a | b)") and the positionals of the other groups; then a line per
// valued option of kRunsOfTheirOwn and one with its flags. Help: the usage, the
// description, a section per group (kRunsOfTheirOwn last), each option with what it says
// and "(default: ...)" from its default_str, then the footer. Text is wrapped at 80 columns.
#pragma once

#include <string>
#include <vector>

namespace CLI {
class App;
class Option;
}  // namespace CLI

// An option as a usage line writes it: "--keys FILE", "-h|--help", "DATA".
std::string OptionForm(const CLI::Option& option);

// The usage lines ("usage: " before the first), extra lines (such as another command's
// brief usage) put before those of kRunsOfTheirOwn.
std::string UsageText(const CLI::App& app, const std::vector<std::string>& extra = {});

// "quorvix fit DATA [options]": the command, its required positionals and "[options]".
std::string BriefUsage(const CLI::App& app);

std::string HelpText(const CLI::App& app, const std::vector<std::string>& extraUsage = {});

// A manual page in roff (man(7)) for a program whose tables are given, the program's own
// first: NAME with the summary, SYNOPSIS with every table's usage lines, DESCRIPTION and
// OPTIONS from the first table, then a section per further table named by its command,
// with its description, options and footer.
std::string ManPage(const std::vector<const CLI::App*>& tables, const std::string& summary,
                    const std::string& version);
