// The full-screen program, quorvix-screens, which the quorvix command becomes for every
// run but `quorvix fit` (quorvix_command.cpp): picks the frontend (the terminal, a window,
// or headless for scripted runs), installs the platform services and runs the program.
// Given `fit ...` it runs the batch fit as the command does.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "batch/batch_fit.h"
#include "batch/batch_options.h"
#include "display/graph.h"
#include "headless/headless_frontend.h"
#include "paper/page_printer.h"
#include "paper/printout_file.h"
#include "platform/command_line.h"
#include "platform/command_line_help.h"
#include "platform/ending_signals.h"
#include "platform/fault.h"
#include "platform/printer_port.h"
#include "platform/services.h"
#include "platform/version.h"
#include "program/startup.h"
#include "terminal/terminal_frontend.h"
#include "window/window_frontend.h"

namespace {

// What the program's own command line asks for.
struct ProgramArguments {
  bool window = false, version = false, manPage = false;
  std::vector<std::string> printout;  // --render-printout FILE.prn OUT
  std::string dataFile;
  HeadlessOptions headless;
  std::vector<CLI::Option*> headlessTable;  // --headless first
  bool Headless() const { return headlessTable.front()->count() > 0; }
};

std::unique_ptr<CLI::App> ProgramCommandLine(ProgramArguments& a) {
  auto app = NewCommandLine(
      "quorvix",
      "Quorvix fits a model function to measured data points by minimizing chi-square, on the "
      "80x25 screen of a PC drawn in the terminal (or in a window of its own): data from a text "
      "file, sixteen built-in functions or a typed formula, four minimization methods, errors "
      "and correlations, plots of the fit and of chi-square, reports on screen, printer and "
      "log file.");
  app->footer(
      "Exit status: 0 after Quit; 2 for bad usage or a screen that cannot start; 3 when the "
      "keys of a scripted run run out and 124 after its time-out; 170 after an error of the "
      "graphics windows.\n"
      "Environment: QUORVIX_PRINTER the printer (a device or file appended to, |command for "
      "a pipe, a name ending in .pdf or .png for pages; default Quorvix.prn), QUORVIX_ROOT the "
      "drive root of DOS paths (default the home directory), QUORVIX_DATA the installed data "
      "files, QUORVIX_GRAPHICS blocks, sixel or kitty to force a rendering of the graphics, "
      "QUORVIX_ADAPTER=hercules the monochrome graphics adapter.");
  app->option_defaults()->group("Full-screen runs");
  app->add_flag("--window", a.window,
                "show the program in an SDL2 window of its own: the text screen in the PC's 8x16 "
                "font, the graphics pixel for pixel, with the PC's keyboard and speaker")
      ->default_str("the terminal");
  app->add_option("DATAFILE", a.dataFile,
                  "the data file name that READ DATA POINTS proposes at start-up")
      ->default_str("the data file name of the options");
  a.headlessTable = AddHeadlessOptions(*app, a.headless);
  app->add_option("--render-printout", a.printout,
                  "turn a file of printer bytes printed earlier into PDF pages or PNG pictures "
                  "(out.png, out-2.png, ...) by the output's extension, and end")
      ->type_name("FILE.prn OUT.pdf|OUT.png")
      ->expected(2)
      ->allow_extra_args(false)
      ->group(kRunsOfTheirOwn);
  app->add_flag("--version", a.version, "print the version and end")->group(kRunsOfTheirOwn);
  app->add_flag("--man-page", a.manPage,
                "print this help as the manual page that man quorvix shows (roff), and end")
      ->group(kRunsOfTheirOwn);
  return app;
}

// The line of the program's usage that points to quorvix fit.
std::string FitUsage() {
  BatchOptions unused;
  return BriefUsage(*BatchCommandLine(unused)) + "   (quorvix fit --help for the options)";
}

std::string ManPageText(const CLI::App& program) {
  BatchOptions unused;
  const auto fit = BatchCommandLine(unused);
  return ManPage({&program, fit.get()},
                 "fit a model function to data points by minimizing chi-square", ProgramVersion());
}

// The fault of a command line that parsed, or empty.
std::string ArgumentFault(const ProgramArguments& a, const ParsedCommandLine& parsed,
                          std::size_t count) {
  std::string error;
  if (!parsed.unknown.empty()) {
    const std::string& first = parsed.unknown.front();
    return first[0] != '-' && !a.dataFile.empty()
               ? "more than one data file: " + a.dataFile + ", " + first
               : "unknown argument " + first;
  }
  if (!CheckHeadlessOptions(a.headlessTable, false, error)) return error;
  if (a.Headless() && a.window) return "--window: not with --headless";
  const int ownRuns = int{a.version} + int{a.manPage} + int{!a.printout.empty()};
  const std::size_t words = a.printout.empty() ? 1 : 3;
  if (ownRuns > 1 || (ownRuns == 1 && count != words))
    return "--version, --man-page and --render-printout each run alone";
  return "";
}

bool ReadPrinterFile(const std::string& path, std::string& bytes) {
  // Binary mode keeps the printer bytes unchanged. An empty file counts as read and gives empty
  // bytes.
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), {});
  return !in.bad();
}

// Renders a file of printer bytes printed earlier as PDF pages or PNG pictures.
int RenderPrintout(const std::vector<std::string>& files) {
  std::string bytes, error;
  if (!ReadPrinterFile(files[0], bytes)) {
    error = "cannot read " + files[0];
  } else if (WritePrintout(bytes, files[1], error)) {
    return 0;
  }
  std::fprintf(stderr, "quorvix: %s\n", error.c_str());
  return 2;
}

// Prints the answer of a run of its own (help, version, manual page, printout) and gives
// its exit status; none for a run of the program.
std::optional<int> RunOfItsOwn(const CLI::App& app, const ProgramArguments& a, bool help) {
  if (help) {
    std::fputs(HelpText(app, {FitUsage()}).c_str(), stdout);
  } else if (a.version) {
    std::printf("quorvix %s\n", ProgramVersion());
  } else if (a.manPage) {
    std::fputs(ManPageText(app).c_str(), stdout);
  } else if (!a.printout.empty()) {
    return RenderPrintout(a.printout);
  } else {
    return std::nullopt;
  }
  return 0;
}

// Starts the frontend asked for (the terminal, a window or headless), runs the program in
// it and gives the program's exit status.
int RunInFrontend(const ProgramArguments& a) {
  InstallEndingSignalHandlers();
  static GraphicsCanvas canvas;
  Sys().graph = &canvas;
  InstallPrinterPort();
  InstallPagePrinter(PrinterTarget());
  std::string error;
  const bool started = a.Headless() ? StartHeadless(a.headless, error)
                       : a.window   ? StartWindow(error)
                                    : StartTerminal(error);
  if (!started) {
    std::fprintf(stderr, "quorvix: %s\n", error.c_str());
    return 2;
  }
  int code;
  try {
    code = RunProgram(a.headless.hasSeed, a.dataFile);
  } catch (const RunTimeFault& f) {
    Terminate(f.code());
  }
  if (a.window) StopWindow();
  if (!a.Headless() && !a.window) StopTerminal();
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "fit")
    return RunBatchFit({args.begin() + 1, args.end()}, stdout, stderr);
  ProgramArguments a;
  const auto app = ProgramCommandLine(a);
  const ParsedCommandLine parsed = ParseCommandLine(*app, args);
  std::string error = parsed.fault;
  if (error.empty() && !parsed.help) error = ArgumentFault(a, parsed, args.size());
  if (!error.empty()) {
    std::fprintf(stderr, "quorvix: %s\n%s", error.c_str(), UsageText(*app, {FitUsage()}).c_str());
    return 2;
  }
  if (const auto status = RunOfItsOwn(*app, a, parsed.help)) return *status;
  return RunInFrontend(a);
}
