/*
 * Drives the final values dialogue with typed keys and compares the screen, log file, printer text
 * and speaker tones with the expected output. The fixture sets up a converged fit with errors and
 * installs hooks that record their calls in gCalls. Opening the dialogue runs the hooks and stores
 * the new chi-square in the parameter table, then may log by itself; after that the keys log,
 * print, switch to the correlations or leave. Expected reports are built from the same global
 * state by the report functions, so they have to be built after the dialogue has run.
 */
#include "fit_screens/final_values_dialog.h"

#include <gtest/gtest.h>

#include "display/console.h"
#include "platform/fault.h"
#include "report/correlation_report.h"
#include "report/final_values_report.h"
#include "report/report_test_support.h"
#include "support/test_files.h"
#include "text/text_fields.h"
#include "ui/screen.h"

namespace {

using namespace report_test;

// Goes into the expected reports and has to agree with the time the dialogue puts in its own, or
// the log and printer comparisons fail.
const std::string kDateTime = "2026.12.22  9:05";
// SoundSignal kind 0 with the jingle on: 1600 Hz, 1200 Hz, silence.
const std::vector<unsigned> kConfirmTones = {1600, 1200, 0};

// Shared by the two hooks, which are free functions and cannot reach the fixture. SetUp empties
// it, so a test sees its own calls alone, in the order they were made.
std::vector<std::string> gCalls;

void RecordBeforeReport() { gCalls.push_back("before report"); }

// chi-square = 2 * A, so the report shows the value of the current A.
Extended TwiceA(const ParamVector& v) {
  gCalls.push_back("chi-square");
  return 2 * v[1];
}

// Uses the table as it stands at the call. Before the dialogue has opened, the chi-square in slot
// 4 may still be the old one.
std::vector<std::string> FinalValuesFile() {
  return PlainLines(FinalValuesText(State(), LastFit(), Params(), kDateTime, ReportForm::File));
}

std::vector<std::string> CorrelationsFile() {
  return PlainLines(CorrelationText(State(), LastFit(), Params(), kDateTime, ReportForm::File));
}

// Lets an expected log or tone sequence be written as a sum, in order. T is deduced from both
// operands, so a braced list needs its type spelled out, as in std::vector<std::string>{""}.
template <typename T>
std::vector<T> operator+(std::vector<T> a, const std::vector<T>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class FinalValuesDialog : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    gCalls.clear();
    ChiSquareHook = TwiceA;
    BeforeReportHook = RecordBeforeReport;
    ConvergedFitWithErrors();
    // A correlation divides by the roots of two diagonal elements, so these must be positive; with
    // 1 the division changes nothing.
    for (int i = 1; i <= 3; ++i) LastFit().InverseCurvature[i][i] = 1;
  }

  // Runs the dialogue with the keys; false when it was still waiting for one.
  bool Run(const std::string& keys) {
    p.keyboard.Type(keys);
    try {
      ShowFinalValuesDialog();
      return true;
    } catch (const KeysExhausted&) {
      return false;
    }
  }

  // The option is on by default, and the opening reports would otherwise stand in the log ahead of
  // whatever a key writes.
  static void LogManually() { State().Options.AutomaticLogging = false; }
};

TEST_F(FinalValuesDialog, OpeningStoresTheChiSquareOfTheCurrentValues) {
  // An outdated chi-square here and a leftover text on row 20 make the test fail unless the
  // dialogue recomputes the one and clears the other.
  Params().Value[4] = 99;
  Con().GotoXY(1, 20);
  Con().Write("left over");
  EXPECT_FALSE(Run(""));
  // Comparing the whole list checks the order and also that each hook ran exactly once.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"before report", "chi-square"}));
  EXPECT_EQ(Params().Value[4], 3);  // 2 * A = 2 * 1.5
  EXPECT_EQ(ScreenRow(1), kHeader);
  EXPECT_EQ(ScreenRow(11),
            Row80(kChiName + "             3.000000        1.000000        1.000000"));
  // 3 / 17 = 0.1764705...
  EXPECT_EQ(ScreenRow(12), Row80(kChiName + "/ NDF        0.176471                NDF = 17"));
  EXPECT_EQ(ScreenRow(20), Row80(""));
}

// The cases show three rules: F2 is offered with a log open and automatic logging off, Enter when
// errors were computed, and the note on automatic logging follows the option even without a log.
TEST_F(FinalValuesDialog, KeyHelpOffersWhatTheKeysDo) {
  struct Case {
    bool logOpen, autoLog, errors;
    std::string help;
  };
  // With every piece the help is cut after 60 characters, inside "correlations".
  const Case kCases[] = {
      {true, false, true, " <F2> - save to log file; <*> - print; <Enter> - correlation"},
      {true, false, false, " <F2> - save to log file; <*> - print; <Esc> - Menu"},
      {true, true, true,
       PadRight(" <*> - print; <Enter> - correlations; <Esc> - Menu", 61) + "  (auto log is on)"},
      {false, true, false, PadRight(" <*> - print; <Esc> - Menu", 61) + "  (auto log is on)"},
      {false, false, true, " <*> - print; <Enter> - correlations; <Esc> - Menu"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.help);
    if (c.logOpen) OpenLog();
    State().Options.AutomaticLogging = c.autoLog;
    LastFit().ErrorsComputed = c.errors;
    EXPECT_FALSE(Run(""));
    EXPECT_EQ(ScreenRow(25), Row80(c.help));
    EXPECT_EQ(AttrAt(1, 25), kStatus);
    EXPECT_EQ(AttrAt(80, 25), kStatus);
    // Both the writer and the flag are reset, since the next case may need to start without a log.
    State().LogFile.reset();
    State().LogOpen = false;
  }
}

TEST_F(FinalValuesDialog, EscLeavesRows24And25Blank) {
  // The x must be read and ignored: no key is left over, and the report is still on row 4
  // afterwards.
  EXPECT_TRUE(Run("x<Esc>"));
  EXPECT_EQ(p.keyboard.Left(), 0u);
  EXPECT_EQ(ScreenRow(24), Row80(""));
  EXPECT_EQ(ScreenRow(25), Row80(""));
  EXPECT_EQ(ScreenRow(4), Row80("Simplex minimization converged after 42 iterations."));
}

TEST_F(FinalValuesDialog, AutomaticLoggingWritesTheReportsOnOpening) {
  OpenLog();
  ASSERT_TRUE(State().Options.AutomaticLogging);  // the default
  EXPECT_TRUE(Run("<Esc>"));
  // The two reports follow each other directly; the empty line at the end belongs to F2 alone.
  EXPECT_EQ(LogText(), JoinCrLf(FinalValuesFile() + CorrelationsFile()));
}

// A log on a full disk: the report is still shown, logging stops and is said to stop once.
TEST_F(FinalValuesDialog, ALogThatCannotBeWrittenStopsLoggingAndTheReportStillShows) {
  // This Linux device can be opened, but writing to it fails as on a full disk.
  State().LogFile = std::make_unique<TextWriter>("/dev/full");
  State().LogOpen = true;
  int notices = 0;
  State().LogFailed = [&notices] { ++notices; };
  // Automatic logging is on, so the failure already comes on opening. F2 then finds no open log
  // and must not raise a second notice.
  EXPECT_TRUE(Run("<F2><Esc>"));
  EXPECT_EQ(notices, 1);
  EXPECT_FALSE(State().LogOpen);
  EXPECT_EQ(ScreenRow(4), Row80("Simplex minimization converged after 42 iterations."));
  // The callback refers to a local variable and must be gone before that variable is.
  State().LogFailed = nullptr;
}

// The log fills up while the report is logged on opening: the notice has its row 25, the
// report is drawn from the top all the same, and with the log gone the key help offers no
// automatic logging any more.
TEST_F(FinalValuesDialog, ALogThatFillsUpOnOpeningLeavesTheReportInItsPlace) {
  OpenLog();
  ASSERT_TRUE(State().Options.AutomaticLogging);
  std::string notice;
  State().LogFailed = [&notice] {
    ShowAlert(" Cannot write the log file !!!  Logging stopped. ");
    // Copied inside the callback because the key help takes over row 25 later.
    notice = ScreenRow(25);
  };
  {
    const FileSizeLimit full(200);  // the final values go in part, the rest fails
    EXPECT_FALSE(Run(""));
  }
  State().LogFailed = nullptr;
  EXPECT_EQ(notice.substr(0, 49), " Cannot write the log file !!!  Logging stopped. ");
  EXPECT_FALSE(State().LogOpen);
  EXPECT_FALSE(State().Options.AutomaticLogging);
  EXPECT_EQ(ScreenRow(1), kHeader);
  EXPECT_EQ(ScreenRow(4), Row80("Simplex minimization converged after 42 iterations."));
  EXPECT_EQ(ScreenRow(13), Row80(""));
  // The padding stands for blanks where the note on automatic logging would be.
  EXPECT_EQ(ScreenRow(25),
            Row80(PadRight(" <*> - print; <Enter> - correlations; <Esc> - Menu", 61)));
}

TEST_F(FinalValuesDialog, AutomaticLoggingWithoutErrorsWritesOnlyTheFinalValues) {
  OpenLog();
  LastFit().ErrorsComputed = false;
  EXPECT_TRUE(Run("<Esc>"));
  EXPECT_EQ(LogText(), JoinCrLf(FinalValuesFile()));
}

TEST_F(FinalValuesDialog, NothingIsLoggedWithoutALogOrWithAutomaticLoggingOff) {
  EXPECT_TRUE(Run("<F2><Esc>"));  // no log: F2 does nothing either
  EXPECT_TRUE(p.speaker.tones.empty());
  OpenLog();
  LogManually();
  EXPECT_TRUE(Run("<Esc>"));
  EXPECT_EQ(LogText(), "");
}

TEST_F(FinalValuesDialog, F2WritesTheFinalValuesAndAnEmptyLineToTheLog) {
  OpenLog();
  LogManually();
  EXPECT_TRUE(Run("<F2><Esc>"));
  EXPECT_EQ(LogText(), JoinCrLf(FinalValuesFile() + std::vector<std::string>{""}));
  EXPECT_EQ(p.speaker.tones, kConfirmTones);
}

TEST_F(FinalValuesDialog, F2WorksWhileAutomaticLoggingIsOn) {
  OpenLog();
  EXPECT_TRUE(Run("<F2><Esc>"));
  // Three reports in the order written: two on opening, then the final values once more from F2
  // with its empty line.
  EXPECT_EQ(LogText(), JoinCrLf(FinalValuesFile() + CorrelationsFile() + FinalValuesFile() +
                                std::vector<std::string>{""}));
}

TEST_F(FinalValuesDialog, StarPrintsTheFinalValuesBetweenEmptyLines) {
  LastFit().CountsCalls = true;  // the printed form still counts iterations
  EXPECT_TRUE(Run("*<Esc>"));
  EXPECT_EQ(p.printer.printed, "\r\n" + JoinCrLf(FinalValuesFile()) + "\r\n");
  EXPECT_NE(p.printer.printed.find("converged after 42 iterations."), std::string::npos);
  EXPECT_EQ(p.speaker.tones, kConfirmTones);
}

TEST_F(FinalValuesDialog, PrinterNotReadyIsFault160) {
  p.printer.ready = false;
  // FAIL is reached if the dialogue returns normally. Were the star ignored, the dialogue would
  // ask for another key and KeysExhausted would end the test instead.
  p.keyboard.Type("*");
  try {
    ShowFinalValuesDialog();
    FAIL() << "no fault";
  } catch (const RunTimeFault& f) {
    EXPECT_EQ(f.code(), fault::kPrinterNotReady);
  }
}

TEST_F(FinalValuesDialog, EnterShowsTheCorrelationsWithTheirKeyHelp) {
  struct Case {
    bool logOpen, autoLog;
    std::string help;
  };
  // Here the note follows a help text padded to 60 characters, on the final values page to 61, so
  // it starts one column further left.
  const Case kCases[] = {
      {true, false, " <F2> - save to log file; <*> - print; <Esc>  -  Menu"},
      {true, true, PadRight(" <*> - print; <Esc>  -  Menu", 60) + "  (auto log is on)"},
      {false, false, " <*> - print; <Esc>  -  Menu"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.help);
    if (c.logOpen) OpenLog();
    State().Options.AutomaticLogging = c.autoLog;
    EXPECT_FALSE(Run("<Enter>"));
    EXPECT_EQ(ScreenRow(5), Row80("Correlation matrix:"));
    EXPECT_EQ(ScreenRow(25), Row80(c.help));
    State().LogFile.reset();
    State().LogOpen = false;
  }
}

TEST_F(FinalValuesDialog, EnterWithoutErrorsDoesNothing) {
  LastFit().ErrorsComputed = false;
  EXPECT_FALSE(Run("<Enter>"));
  // An empty row 5 and the column titles on row 6 show that the final values page is still up.
  EXPECT_EQ(ScreenRow(5), Row80(""));
  EXPECT_EQ(ScreenRow(6).substr(0, 24), " name              value");
}

TEST_F(FinalValuesDialog, CorrelationKeysLogPrintAndAnyOtherKeyLeaves) {
  OpenLog();
  LogManually();
  // The x ends the whole dialogue from this page, whereas on the final values page it is ignored.
  EXPECT_TRUE(Run("<Enter><F2>*x"));
  EXPECT_EQ(p.keyboard.Left(), 0u);
  EXPECT_EQ(LogText(), JoinCrLf(CorrelationsFile() + std::vector<std::string>{""}));
  EXPECT_EQ(p.printer.printed, "\r\n" + JoinCrLf(CorrelationsFile()) + "\r\n");
  // One confirmation for F2 and one for the star.
  EXPECT_EQ(p.speaker.tones, kConfirmTones + kConfirmTones);
  EXPECT_EQ(ScreenRow(5), Row80("Correlation matrix:"));  // drawn again after "*"
  EXPECT_EQ(ScreenRow(24), Row80(""));
  EXPECT_EQ(ScreenRow(25), Row80(""));
}

TEST_F(FinalValuesDialog, EscAfterTheCorrelationsReturnsToTheMenu) {
  // A single Esc is enough. If it led back to the final values, the dialogue would wait for
  // another key and Run would return false.
  EXPECT_TRUE(Run("<Enter><Esc>"));
  EXPECT_EQ(p.keyboard.Left(), 0u);
}

}  // namespace
