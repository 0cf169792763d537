#include "platform/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>

#include "platform/command_line_help.h"

namespace {

// CLI11 asks its formatter for the help (App::help()): the program's own layout.
class HelpLayout : public CLI::FormatterBase {
 public:
  std::string make_help(const CLI::App* app, std::string, CLI::AppFormatMode) const override {
    return HelpText(*app);
  }
};

// The option named by an argument that takes exactly n >= 1 values; null for anything else.
const CLI::Option* ValuedOption(const CLI::App& app, const std::string& arg, int& n) {
  if (arg.rfind("--", 0) != 0 || arg.find('=') != std::string::npos) return nullptr;
  const CLI::Option* option = app.get_option_no_throw(arg);
  if (!option || option->get_positional()) return nullptr;
  n = option->get_items_expected_min();
  return n >= 1 && n == option->get_items_expected_max() ? option : nullptr;
}

// "--flag=value" refused: a flag takes no value.
bool FlagWithValue(const CLI::App& app, const std::string& arg) {
  const std::size_t eq = arg.find('=');
  if (arg.rfind("--", 0) != 0 || eq == std::string::npos) return false;
  const CLI::Option* option = app.get_option_no_throw(arg.substr(0, eq));
  return option && !option->get_positional() && option->get_expected_max() == 0;
}

// "--name -value" as "--name=-value", so that CLI11 takes a value that looks like an option
// (others stay apart: "--name=" would be no value for CLI11, "--name ''" is the empty one);
// false with the fault when the values are missing.
bool JoinValues(const CLI::App& app, const std::vector<std::string>& args,
                std::vector<std::string>& joined, std::string& fault) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--") {  // the rest are positionals
      joined.insert(joined.end(), args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
      return true;
    }
    int n = 0;
    const CLI::Option* option = ValuedOption(app, args[i], n);
    if (FlagWithValue(app, args[i])) {
      fault = args[i].substr(0, args[i].find('=')) + " takes no value";
      return false;
    }
    if (!option) {
      joined.push_back(args[i]);
      continue;
    }
    if (args.size() - i - 1 < static_cast<std::size_t>(n)) {
      fault = args[i] + " needs " + (n == 1 ? "a value" : option->get_type_name());
      return false;
    }
    if (n > 1 || args[i + 1].rfind('-', 0) != 0) {
      joined.insert(joined.end(), args.begin() + static_cast<std::ptrdiff_t>(i),
                    args.begin() + static_cast<std::ptrdiff_t>(i + n + 1));
    } else {
      joined.push_back(args[i] + "=" + args[i + 1]);
    }
    i += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::unique_ptr<CLI::App> NewCommandLine(const std::string& command,
                                         const std::string& description) {
  auto app = std::make_unique<CLI::App>(description, command);
  app->allow_extras();
  app->option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  app->set_help_flag("-h,--help", "print this help and end")->group(kRunsOfTheirOwn);
  app->formatter(std::make_shared<HelpLayout>());
  return app;
}

ParsedCommandLine ParseCommandLine(CLI::App& app, const std::vector<std::string>& args) {
  ParsedCommandLine parsed;
  std::vector<std::string> joined;
  if (!JoinValues(app, args, joined, parsed.fault)) return parsed;
  std::reverse(joined.begin(), joined.end());  // CLI11 takes them last first, as it pops them
  try {
    app.parse(joined);
  } catch (const CommandLineFault& f) {
    parsed.fault = f.what();
    return parsed;
  } catch (const CLI::CallForHelp&) {
    parsed.help = true;
    return parsed;
  } catch (const CLI::RequiredError&) {
    // the command checks what it needs
  } catch (const CLI::ExcludesError&) {
  } catch (const CLI::ParseError& e) {
    parsed.fault = e.what();
    return parsed;
  }
  parsed.unknown = app.remaining();
  // CLI11 leaves the "--" that ended the options among the extras.
  const auto dashes = std::find(parsed.unknown.begin(), parsed.unknown.end(), "--");
  if (std::find(args.begin(), args.end(), "--") != args.end() && dashes != parsed.unknown.end())
    parsed.unknown.erase(dashes);
  return parsed;
}
