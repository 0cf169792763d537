/*
 * Shows the last fit's values on the text screen, then lets keys send them to the log or the
 * printer or open the correlation matrix. Each report is a function writing to a ReportSink, so
 * the same writer serves screen, log and printer. ShowFinalValuesDialog refreshes the chi-square,
 * logs first if automatic logging is on, draws, and hands over to the key loop.
 */
#include "fit_screens/final_values_dialog.h"

#include "display/console.h"
#include "fit/fit_result.h"
#include "fit/objective.h"
#include "fit_screens/screen_sink.h"
#include "platform/services.h"
#include "report/correlation_report.h"
#include "report/final_values_report.h"
#include "state/param_table.h"
#include "state/program_state.h"
#include "ui/keys.h"
#include "ui/screen.h"

namespace {

constexpr Byte kPrintKey = '*';
const char* const kAutoLogNote = "  (auto log is on)";
const char* const kPrintHelp = " <*> - print;";

bool LogReady() { return State().LogOpen && State().LogFile != nullptr; }

// The F2 piece is offered only when F2 is the one way to the log.
std::string LogKeyHelp() {
  return LogReady() && !State().Options.AutomaticLogging ? " <F2> - save to log file;" : "";
}

std::string WithAutoLogNote(const std::string& help) {
  return State().Options.AutomaticLogging ? help + kAutoLogNote : help;
}

// With every piece present the text is longer than the pad and is cut inside the
// correlations piece.
std::string FinalValuesKeyHelp() {
  std::string help = LogKeyHelp() + kPrintHelp;
  if (LastFit().ErrorsComputed) help += " <Enter> - correlations;";
  // The help is brought to 61 columns before the note is added: 61 and the note's 18 make 79,
  // within the 80-column row. All four pieces together come to 25 + 13 + 24 + 13 = 75.
  return WithAutoLogNote(PadRight(help + " <Esc> - Menu", 61));
}

std::string CorrelationKeyHelp() {
  return WithAutoLogNote(PadRight(LogKeyHelp() + kPrintHelp + " <Esc>  -  Menu", 60));
}

void LogReport(void (*write)(ReportSink&)) {
  WriteToLog([write](TextWriter& file) {
    TextFileSink log(file);
    write(log);
    file.Flush();
  });
}

void PrintReport(void (*write)(ReportSink&)) {
  PrinterSink printer;
  PrinterSend("\r\n");
  write(printer);
  PrinterSend("\r\n");
  SoundSignal(0);
}

void ShowOnScreen(void (*write)(ReportSink&)) {
  ScreenSink screen;
  write(screen);
}

// The correlation matrix until a key other than F2 or "*".
void RunCorrelationLoop() {
  Byte key;
  do {
    ShowOnScreen(WriteCorrelations);
    ShowStatus(CorrelationKeyHelp());
    key = ReadKeyCode();
    if (key == KeyF2 && LogReady()) {
      LogReport(WriteCorrelations);
      LogLine();
      ShowStatus(" Correlations written to log file.");
      SoundSignal(0);
    } else if (key == kPrintKey) {
      PrintReport(WriteCorrelations);
    }
  } while (key == KeyF2 || key == kPrintKey);
}

void RunFinalValuesKeys() {
  for (;;) {
    ShowStatus(FinalValuesKeyHelp());
    const Byte key = ReadKeyCode();
    if (key == KeyEsc) return;
    // F2 depends on LogReady alone: with automatic logging on it still works, though the help does
    // not offer it, and writes the report once more.
    if (key == KeyF2 && LogReady()) {
      ShowStatus(" Final values written to log file.");
      LogReport(WriteFinalValues);
      LogLine();
      SoundSignal(0);
    } else if (key == kPrintKey) {
      PrintReport(WriteFinalValues);
    } else if (key == KeyEnter && LastFit().ErrorsComputed) {
      RunCorrelationLoop();
      // The key that leaves the correlations also ends this screen; the final values are not drawn
      // again.
      return;
    }
  }
}

}  // namespace

void ShowFinalValuesDialog() {
  BeforeReportHook();
  TextConsole& con = Con();
  con.Window(1, 1, 80, 25);
  con.ClrScr();
  ParamTable& table = Params();
  // The chi-square's row follows the last parameter's. It is set before the first report, so log
  // and screen show the same value.
  table.Value[State().CurrentRowCount] = ChiSquareHook(table.Value);
  if (State().Options.AutomaticLogging && LogReady()) {
    LogReport(WriteFinalValues);
    if (LastFit().ErrorsComputed) LogReport(WriteCorrelations);
  }
  con.GotoXY(1, 1);  // a notice that logging stopped left the cursor on row 25
  ShowOnScreen(WriteFinalValues);
  RunFinalValuesKeys();
  ClearEntryRows();
}
