// Quorvix's entry point: `quorvix fit ...` goes to the batch fit before any frontend
// starts; otherwise picks the frontend (the terminal, a window, or headless for scripted
// runs), installs the platform services and runs the program.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "batch/batch_fit.h"
#include "display/graph.h"
#include "headless/headless_frontend.h"
#include "paper/page_printer.h"
#include "paper/printout_file.h"
#include "platform/ending_signals.h"
#include "platform/fault.h"
#include "platform/printer_port.h"
#include "platform/services.h"
#include "platform/version.h"
#include "program/startup.h"
#include "terminal/terminal_frontend.h"
#include "window/window_frontend.h"

namespace {

const char* const kUsage =
    "usage: quorvix [--window] [DATAFILE]\n"
    "       quorvix --headless --keys FILE --dump DIR [--clock \"YYYY-MM-DD HH:MM\"] [--seed N]"
    " [--timeout SECONDS]\n"
    "                [DATAFILE]\n"
    "       quorvix --render-printout FILE.prn OUT.pdf|OUT.png\n"
    "       quorvix fit DATA [options]   (quorvix fit --help for the options)\n"
    "       quorvix --help | --version\n"
    "DATAFILE is the data file name that READ DATA POINTS proposes at start-up.\n";

// Takes the one argument that is no option (the data file name) out of args.
bool TakeDataFile(std::vector<std::string>& args, std::string& dataFile, std::string& error) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const bool flag = i > 0 && (args[i - 1] == "--headless" || args[i - 1] == "--window");
    const bool value = i > 0 && args[i - 1].rfind("--", 0) == 0 && !flag;
    if (value || args[i].rfind("-", 0) == 0) continue;
    if (!dataFile.empty()) {
      error = "more than one data file: " + dataFile + ", " + args[i];
      return false;
    }
    dataFile = args[i];
    args.erase(args.begin() + static_cast<std::ptrdiff_t>(i));
    --i;
  }
  return true;
}

bool ReadPrinterFile(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), {});
  return !in.bad();
}

// Renders a file of printer bytes printed earlier as PDF pages or PNG pictures.
int RenderPrintout(const std::vector<std::string>& args) {
  std::string bytes, error;
  if (args.size() != 3) {
    error = "--render-printout needs a printer file and an output file";
  } else if (!ReadPrinterFile(args[1], bytes)) {
    error = "cannot read " + args[1];
  } else if (WritePrintout(bytes, args[2], error)) {
    return 0;
  }
  std::fprintf(stderr, "quorvix: %s\n%s", error.c_str(), kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "fit")
    return RunBatchFit({args.begin() + 1, args.end()}, stdout, stderr);
  if (args.size() == 1 && args[0] == "--help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (args.size() == 1 && args[0] == "--version") {
    std::printf("quorvix %s\n", ProgramVersion());
    return 0;
  }
  if (!args.empty() && args[0] == "--render-printout") return RenderPrintout(args);
  const bool headless = std::find(args.begin(), args.end(), "--headless") != args.end();
  HeadlessOptions options;
  std::string error, dataFile;
  if (!TakeDataFile(args, dataFile, error)) args.clear();
  const bool window = args.size() == 1 && args[0] == "--window";
  if (error.empty() && !args.empty() && !headless && !window) error = "unknown argument " + args[0];
  if (!error.empty() || (headless && !ParseHeadlessArguments(args, options, error))) {
    std::fprintf(stderr, "quorvix: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  InstallEndingSignalHandlers();
  static GraphicsCanvas canvas;
  Sys().graph = &canvas;
  InstallPrinterPort();
  InstallPagePrinter(PrinterTarget());
  const bool started = headless ? StartHeadless(options, error)
                       : window ? StartWindow(error)
                                : StartTerminal(error);
  if (!started) {
    std::fprintf(stderr, "quorvix: %s\n", error.c_str());
    return 2;
  }
  int code;
  try {
    code = RunProgram(options.hasSeed, dataFile);
  } catch (const RunTimeFault& f) {
    Terminate(f.code());
  }
  if (window) StopWindow();
  if (!headless && !window) StopTerminal();
  return code;
}
