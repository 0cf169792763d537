// Quorvix's entry point: picks the frontend (the terminal, or headless for scripted runs),
// installs the platform services and runs the program.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "frontend/headless_frontend.h"
#include "frontend/terminal_frontend.h"
#include "platform/ending_signals.h"
#include "platform/fault.h"
#include "platform/graph.h"
#include "platform/printer_port.h"
#include "platform/services.h"
#include "shell/startup.h"

namespace {

const char* const kUsage =
    "usage: quorvix\n"
    "       quorvix --headless --keys FILE --dump DIR [--clock \"YYYY-MM-DD HH:MM\"] [--seed N]\n"
    "                [--timeout SECONDS]\n";

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const bool headless = std::find(args.begin(), args.end(), "--headless") != args.end();
  HeadlessOptions options;
  std::string error;
  if (!args.empty() && !headless) error = "unknown argument " + args[0];
  if (!error.empty() || (headless && !ParseHeadlessArguments(args, options, error))) {
    std::fprintf(stderr, "quorvix: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  InstallEndingSignalHandlers();
  static GraphicsCanvas canvas;
  Sys().graph = &canvas;
  InstallPrinterPort();
  const bool started = headless ? StartHeadless(options, error) : StartTerminal(error);
  if (!started) {
    std::fprintf(stderr, "quorvix: %s\n", error.c_str());
    return 2;
  }
  int code;
  try {
    code = RunProgram(options.hasSeed);
  } catch (const RunTimeFault& f) {
    Terminate(f.code());
  }
  if (!headless) StopTerminal();
  return code;
}
