// The headless frontend of scripted runs and tests: keys come from a key script file, the
// clock is virtual (starting at --clock or the real local time), the speaker is silent,
// the command shell does nothing, and dumps of the screen go to DIR/screen-NNN.* (NNN
// from 001). When the program waits for a key after the last one, a final dump is
// written and the run ends with exit status 3. With --timeout SECONDS (wall clock), a run
// still going after that time writes a final dump and ends with exit status 124.
// Command line: --headless --keys FILE --dump DIR [--clock "YYYY-MM-DD HH:MM"] [--seed N]
//               [--timeout SECONDS], its table in AddHeadlessOptions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace CLI {
class App;
class Option;
}  // namespace CLI

struct HeadlessOptions {
  std::string keysFile, dumpDir, clock;
  bool hasSeed = false;
  std::uint64_t seed = 0;
  double timeoutSeconds = 0;  // 0: no time limit
};

// Adds the options above to a command-line table (platform/command_line.h) in the group
// "Scripted runs", read into options; gives them back, --headless first. A bad value
// raises CommandLineFault.
std::vector<CLI::Option*> AddHeadlessOptions(CLI::App& app, HeadlessOptions& options);

// Whether the options of such a table fit together: with --headless given (or headless,
// as ParseHeadlessArguments takes it), --keys and --dump are there too; without it, none
// of the others is. False with a message naming the options.
bool CheckHeadlessOptions(const std::vector<CLI::Option*>& table, bool headless,
                          std::string& error);

// Reads the options of the command line above (the program name left out; "--headless"
// is accepted and skipped). False with a message for an unknown, incomplete or bad option.
bool ParseHeadlessArguments(const std::vector<std::string>& args, HeadlessOptions& options,
                            std::string& error);

// Installs keyboard, clock, speaker and command shell into Sys(), creates the dump folder
// if missing, and seeds the random generator when a seed is given (the caller passes
// options.hasSeed on, so start-up does not seed it again from the clock). False with a
// message for an unreadable key file, a bad key name, a bad clock text or a dump folder
// that cannot be created; nothing is installed then. With a time-out, a watch starts: at
// the deadline the next key poll or wait ends the run; a program that polls no key within
// a further two seconds is dumped and ended by the watch itself.
bool StartHeadless(const HeadlessOptions& options, std::string& error);

// The path without extension of dump number n (from 1) in a folder: DIR/screen-001.
std::string DumpBasePath(const std::string& dir, int n);
