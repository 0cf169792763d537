/*
 * Runs the program unattended by swapping its platform services for scripted ones. StartHeadless
 * turns parsed options into a session and installs the session's parts in Sys(). From then on the
 * program's own key calls and delays drive the script: the keyboard calls back into the session to
 * write dumps or end the run, and a wrapper around it tests the time-out flag first. The watch
 * thread shares that flag and the dump counter with the program's thread.
 */
#include "headless/headless_frontend.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "display/console.h"
#include "display/screen_dump.h"
#include "headless/key_script.h"
#include "headless/script_player.h"
#include "platform/command_line.h"
#include "platform/command_line_help.h"
#include "platform/ending_signals.h"
#include "platform/random.h"
#include "platform/services.h"
#include "platform/virtual_clock.h"

namespace {

// Exit status of a run whose dump cannot be written, as for errors found at start.
constexpr int kDumpFailedStatus = 2;
constexpr int kKeysExhaustedStatus = 3;
constexpr int kTimedOutStatus = 124;
// How long after the deadline the watch waits for the program to reach a key poll.
constexpr std::chrono::seconds kTimeoutGrace{2};

class SilentSpeaker : public Speaker {
 public:
  void Sound(unsigned) override {}
  void NoSound() override {}
};

class NoCommandShell : public CommandShell {
 public:
  void Run() override {}
};

class TimedKeyboard;

// Owns what Sys() points to during a headless run. The member order matters: clock and
// timedKeyboard hold references to the script keyboard, and members are destroyed in reverse
// order, so both go before it.
struct HeadlessSession {
  std::string dumpDir;
  int dumps = 0;
  std::unique_ptr<ScriptKeyboard> keyboard;
  std::unique_ptr<ScriptClock> clock;
  std::unique_ptr<TimedKeyboard> timedKeyboard;
  SilentSpeaker speaker;
  NoCommandShell shell;

  // The counter goes up before the write, so the first dump is screen-001. A failed write ends the
  // run with status 2.
  void Dump() {
    std::string error;
    if (WriteScreenDump(DumpBasePath(dumpDir, ++dumps), Con(), Sys().graph, error)) return;
    std::fprintf(stderr, "quorvix: %s\n", error.c_str());
    Terminate(kDumpFailedStatus);
  }

  void KeysExhausted() {
    Dump();
    Terminate(kKeysExhaustedStatus);
  }
};

// Set by the watch at the deadline; the keyboard below ends the run at its next call.
std::atomic<bool> gTimedOut{false};

// Runs on the program's own thread, inside a key call. A dump that fails gives status 2 instead of
// 124.
void EndTimedOutRun(HeadlessSession& s) {
  std::fprintf(stderr, "quorvix: time-out, the run ended\n");
  s.Dump();
  Terminate(kTimedOutStatus);
}

// The script keyboard, ending the run at the first key poll or wait after the deadline.
class TimedKeyboard : public Keyboard {
 public:
  TimedKeyboard(ScriptKeyboard& keys, HeadlessSession& session) : keys_(keys), session_(session) {}
  bool KeyPressed() override { return Check().KeyPressed(); }
  Byte PeekChar() override { return Check().PeekChar(); }
  Byte ReadChar() override { return Check().ReadChar(); }
  void WaitForKey() override { Check().WaitForKey(); }

 private:
  // Every key call passes through here, so the flag is tested before the script types a key or
  // writes a due dump.
  ScriptKeyboard& Check() {
    if (gTimedOut.load()) EndTimedOutRun(session_);
    return keys_;
  }
  ScriptKeyboard& keys_;
  HeadlessSession& session_;
};

// Sleeps until the deadline and raises the flag; if the program then polls no key for the
// grace time (a loop that never asks), writes the dump itself and ends the process at once.
void StartWatch(double seconds, HeadlessSession& session) {
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>(seconds));
  std::thread([deadline, &session] {
    std::this_thread::sleep_until(deadline);
    // Raised before the grace time, so the program's thread can end the run itself while this
    // detached thread is still asleep.
    gTimedOut.store(true);
    std::this_thread::sleep_for(kTimeoutGrace);
    std::fprintf(stderr, "quorvix: time-out, the run ended\n");
    std::string error;
    WriteScreenDump(DumpBasePath(session.dumpDir, ++session.dumps), Con(), Sys().graph, error);
    // _exit runs no destructors or exit handlers, which could disturb the program thread still
    // running, but it flushes no stdio buffers either; hence the flush here.
    std::fflush(nullptr);
    RemoveUnfinishedFiles();
    _exit(kTimedOutStatus);
  }).detach();
}

// The static keeps the session alive after StartHeadless returns, since Sys() is given only raw
// pointers into it.
std::unique_ptr<HeadlessSession>& Session() {
  static std::unique_ptr<HeadlessSession> session;
  return session;
}

bool ReadWholeFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  // For an empty file this sets the fail bit of buffer, not of in, so the function still succeeds,
  // with an empty text.
  buffer << in.rdbuf();
  text = buffer.str();
  return !in.bad();
}

// The digit test comes first because stoull would also take blanks and a sign, turning "-1" into a
// huge value. A number beyond 64 bits, such as 18446744073709551616, makes it throw and counts as
// bad.
bool ParseSeed(const std::string& text, std::uint64_t& seed) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
  try {
    std::size_t used = 0;
    seed = std::stoull(text, &used);
    return used == text.size();
  } catch (const std::exception&) {
    return false;
  }
}

// A positive, finite number of seconds.
bool ParseTimeout(const std::string& text, double& seconds) {
  char* end = nullptr;
  seconds = std::strtod(text.c_str(), &end);
  // The character test rules out what strtod also accepts: "inf", "nan", "1e3", hex and signs.
  // "1.2.3" fails because strtod stops after "1.2", short of the end, and "0" because it is not
  // positive.
  return !text.empty() && end == text.c_str() + text.size() && std::isfinite(seconds) &&
         seconds > 0 && text.find_first_not_of("0123456789.") == std::string::npos;
}

bool StartClock(const std::string& text, DateTime& start, std::string& error) {
  if (text.empty()) {
    start = LocalTimeNow();
    return true;
  }
  if (ParseClockText(text, start)) return true;
  error = "bad --clock \"" + text + "\": expected a valid \"YYYY-MM-DD HH:MM\"";
  return false;
}

bool MakeDumpDir(const std::string& dir, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // create_directories returns false for a folder that already exists, so success is judged by the
  // error code and by a directory being there.
  if (!ec && std::filesystem::is_directory(dir, ec)) return true;
  error = "cannot create dump folder " + dir;
  return false;
}

}  // namespace

// The options and their callbacks keep references to o, so it must outlive the parsing. --headless
// has to stay at index 0, where CheckHeadlessOptions looks for it.
std::vector<CLI::Option*> AddHeadlessOptions(CLI::App& app, HeadlessOptions& o) {
  std::vector<CLI::Option*> table{
      app.add_flag("--headless")
          ->description(
              "run without a terminal: keys from the key script, a virtual clock, no "
              "sound, and the screen written to files on request; ends with exit status 3 "
              "when the keys run out")
          ->default_str("the terminal")
          ->required(),  // in its usage line
      app.add_option("--keys", o.keysFile,
                     "the key script, keys as typed with names in angle brackets (<Enter>, "
                     "<Esc>, <F1>, <Up>, <Ctrl+C>, <Alt+Q>, <Lt> for <); <Dump> writes the "
                     "screen at the next wait for a key, <Snap> at the next wait of any kind, "
                     "<Async> sends the next key while the program is busy; required")
          ->type_name("FILE")
          ->required(),
      app.add_option("--dump", o.dumpDir,
                     "the folder of the screen files DIR/screen-NNN.txt and .attr (text mode) "
                     "or .png (graphics mode), NNN from 001, made when missing; required")
          ->type_name("DIR")
          ->required(),
      app.add_option("--clock", o.clock, "where the virtual clock starts, a valid date and time")
          ->type_name("\"YYYY-MM-DD HH:MM\"")
          ->default_str("the local time"),
      app.add_option_function<std::string>(
             "--seed",
             [&o](const std::string& value) {
               if (!ParseSeed(value, o.seed))
                 throw CommandLineFault("bad --seed " + value + ": expected a whole number");
               o.hasSeed = true;
             },
             "seed the random generator with N, a whole number from 0 to 18446744073709551615")
          ->type_name("N")
          ->default_str("seeded from the clock"),
      app.add_option_function<std::string>(
             "--timeout",
             [&o](const std::string& value) {
               if (!ParseTimeout(value, o.timeoutSeconds))
                 throw CommandLineFault("bad --timeout " + value +
                                        ": expected a number of seconds above 0");
             },
             "end a run still going after SECONDS of wall-clock time (above 0, decimals "
             "allowed) with a last dump and exit status 124")
          ->type_name("SECONDS")
          ->default_str("no time limit"),
  };
  for (CLI::Option* option : table) option->group("Scripted runs")->trigger_on_parse();
  return table;
}

bool CheckHeadlessOptions(const std::vector<CLI::Option*>& table, bool headless,
                          std::string& error) {
  headless = headless || table[0]->count() > 0;
  std::string needed;
  bool complete = true;
  for (std::size_t i = 1; i < table.size(); ++i) {
    if (!headless && table[i]->count() > 0) {
      error = table[i]->get_name() + ": only with --headless";
      return false;
    }
    if (!table[i]->get_required()) continue;
    // Collects the required options whether given or not: with just --keys present, the message
    // still names both --keys and --dump.
    needed += (needed.empty() ? "" : " and ") + OptionForm(*table[i]);
    complete = complete && table[i]->count() > 0;
  }
  if (!headless || complete) return true;
  error = "--headless needs " + needed;
  return false;
}

bool ParseHeadlessArguments(const std::vector<std::string>& args, HeadlessOptions& options,
                            std::string& error) {
  // Filled apart from the caller's options, which change only on success; declared before app,
  // which refers to it.
  HeadlessOptions parsed;
  const auto app = NewCommandLine("quorvix", "");
  const auto table = AddHeadlessOptions(*app, parsed);
  const ParsedCommandLine result = ParseCommandLine(*app, args);
  if (!result.fault.empty()) {
    error = result.fault;
  } else if (!result.unknown.empty()) {
    error = "unknown option " + result.unknown.front();
  } else if (result.help) {
    error = "unknown option --help (the help is quorvix --help)";
  } else if (CheckHeadlessOptions(table, true, error)) {
    options = parsed;
    return true;
  }
  return false;
}

bool StartHeadless(const HeadlessOptions& options, std::string& error) {
  std::string text;
  if (!ReadWholeFile(options.keysFile, text)) {
    error = "cannot read key file " + options.keysFile;
    return false;
  }
  std::vector<ScriptItem> items;
  if (!ParseKeyScript(text, items, error)) {
    error = options.keysFile + ", " + error;
    return false;
  }
  DateTime start;
  if (!StartClock(options.clock, start, error) || !MakeDumpDir(options.dumpDir, error))
    return false;

  // The steps that report an error are behind us here, so a failure leaves Sys() and an earlier
  // session as they were.
  auto session = std::make_unique<HeadlessSession>();
  // The callbacks keep this raw pointer; moving the unique_ptr into Session() does not move the
  // object itself.
  HeadlessSession* s = session.get();
  s->dumpDir = options.dumpDir;
  s->keyboard = std::make_unique<ScriptKeyboard>(
      std::move(items), [s] { s->Dump(); }, [s] { s->KeysExhausted(); });
  // The clock gets the script keyboard, not the timed wrapper, so a Delay writes snaps but does
  // not test the time-out flag.
  s->clock = std::make_unique<ScriptClock>(start, *s->keyboard);
  s->timedKeyboard = std::make_unique<TimedKeyboard>(*s->keyboard, *s);
  Services& sys = Sys();
  sys.keyboard = s->timedKeyboard.get();
  sys.clock = s->clock.get();
  sys.speaker = &s->speaker;
  sys.shell = &s->shell;
  Session() = std::move(session);  // a previous session is released only after the switch
  if (options.hasSeed) Randomize(options.seed);
  if (options.timeoutSeconds > 0) StartWatch(options.timeoutSeconds, *s);
  return true;
}

std::string DumpBasePath(const std::string& dir, int n) {
  char name[32];
  // The width is a minimum: dump 7 gives screen-007, dump 1000 gives screen-1000.
  std::snprintf(name, sizeof name, "screen-%03d", n);
  return (std::filesystem::path(dir) / name).string();
}
