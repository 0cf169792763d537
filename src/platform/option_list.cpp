/*
 * Feeds command-line values to the readers of an entry list, either directly or through CLI11.
 * ParseOptionList first has FormFault check the form of the arguments, so a fault there returns
 * before a reader has run, then walks them again and calls the readers as the arguments come. Both
 * walks must step over option values alike, since the second relies on what the first checked.
 */
#include "platform/option_list.h"

#include <CLI/CLI.hpp>
#include <cctype>

namespace {

bool IsHelp(const std::string& arg) { return arg == "-h" || arg == "--help"; }

bool IsFlag(const OptionEntry& e) { return e.Type.empty(); }

bool IsPositionals(const OptionEntry& e) { return e.Name.rfind('-', 0) != 0; }

// "--name" and "--name=value" as CLI11 takes them: two dashes and a name.
bool IsLong(const std::string& arg) {
  // The length test keeps arg[2] in range; "--", "---x" and "--=x" all fail here.
  return arg.size() > 2 && arg.compare(0, 2, "--") == 0 && arg[2] != '-' && arg[2] != '=';
}

// "-x" and "-xyz", short options none of which a list has; "-" alone, "-5" and "--..."
// that is no long option are positionals.
bool IsShort(const std::string& arg) {
  // isdigit is undefined for a negative char, hence the cast for bytes above 0x7F.
  return arg.size() > 1 && arg[0] == '-' && arg[1] != '-' &&
         !std::isdigit(static_cast<unsigned char>(arg[1]));
}

std::string NameOf(const std::string& arg) { return arg.substr(0, arg.find('=')); }

const OptionEntry* Find(const std::vector<OptionEntry>& entries, const std::string& name) {
  for (const OptionEntry& e : entries)
    if (e.Name == name) return &e;
  return nullptr;
}

const OptionEntry* Positionals(const std::vector<OptionEntry>& entries) {
  for (const OptionEntry& e : entries)
    if (IsPositionals(e)) return &e;
  return nullptr;
}

// The faults of form, found before any value is read: a flag given a value, an option whose
// value is missing.
std::string FormFault(const std::vector<OptionEntry>& entries,
                      const std::vector<std::string>& args) {
  for (std::size_t i = 0; i < args.size() && args[i] != "--"; ++i) {
    if (!IsLong(args[i])) continue;
    const bool joined = args[i].find('=') != std::string::npos;
    const OptionEntry* e = Find(entries, NameOf(args[i]));
    // Help is matched by name because it needs no entry; an unknown "--x=1" passes here and is
    // collected by ParseOptionList.
    if (joined && (NameOf(args[i]) == "--help" || (e && IsFlag(*e))))
      return NameOf(args[i]) + " takes no value";
    if (!e || IsFlag(*e) || joined) continue;
    if (i + 1 == args.size()) return args[i] + " needs a value";
    // The value is skipped whatever it looks like: if "--lines" takes a value, "--lines --" gives
    // it "--" and does not end the options.
    ++i;
  }
  return "";
}

}  // namespace

void AddOptionList(CLI::App& app, const std::vector<OptionEntry>& entries) {
  for (const OptionEntry& e : entries) {
    CLI::Option* option = nullptr;
    if (IsPositionals(e)) {
      option = app.add_option_function<std::vector<std::string>>(
          e.Name,
          [read = e.Read](const std::vector<std::string>& values) {
            for (const std::string& value : values) read(value);
          },
          e.Description);
    } else if (IsFlag(e)) {
      option = app.add_flag_callback(
          e.Name, [read = e.Read] { read(""); }, e.Description);
    } else {
      // trigger_on_parse runs the reader at each occurrence, so a repeated option reads again as
      // in ParseOptionList.
      option = app.add_option_function<std::string>(e.Name, e.Read, e.Description)
                   ->type_name(e.Type)
                   ->trigger_on_parse();
    }
    if (!e.Default.empty()) option->default_str(e.Default);
    if (e.Required) option->required();
  }
}

ParsedCommandLine ParseOptionList(const std::vector<OptionEntry>& entries,
                                  const std::vector<std::string>& args) {
  ParsedCommandLine parsed;
  parsed.fault = FormFault(entries, args);
  if (!parsed.fault.empty()) return parsed;
  const OptionEntry* positionals = Positionals(entries);
  bool onlyPositionals = false;
  try {
    for (std::size_t i = 0; i < args.size(); ++i) {
      const std::string& arg = args[i];
      const OptionEntry* e = IsLong(arg) ? Find(entries, NameOf(arg)) : nullptr;
      // onlyPositionals is tested first, so after "--" even "--help" or another "--" is data.
      if (onlyPositionals || (!IsLong(arg) && !IsShort(arg) && arg != "--")) {
        if (positionals) positionals->Read(arg);
        if (!positionals) parsed.unknown.push_back(arg);
      } else if (arg == "--") {
        onlyPositionals = true;
      } else if (IsHelp(arg)) {
        parsed.help = true;
      } else if (!e) {
        parsed.unknown.push_back(arg);
      } else if (IsFlag(*e)) {
        e->Read("");
      } else {
        const std::size_t eq = arg.find('=');
        // FormFault refused an option left without a value, so ++i stays in range; "--lines="
        // passes an empty value, "--lines=a=b" passes "a=b".
        e->Read(eq == std::string::npos ? args[++i] : arg.substr(eq + 1));
      }
    }
  } catch (const CommandLineFault& f) {
    parsed.fault = f.what();
  }
  // Help does not stop the loop, so a later reader can still refuse its value; the fault then wins
  // over help.
  if (!parsed.fault.empty()) parsed.help = false;
  if (parsed.help || !parsed.fault.empty()) parsed.unknown.clear();
  return parsed;
}
