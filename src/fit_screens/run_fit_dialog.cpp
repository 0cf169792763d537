#include "fit_screens/run_fit_dialog.h"

#include "display/console.h"
#include "fit/error_analysis.h"
#include "fit_screens/final_values_dialog.h"
#include "fit_screens/go_fit_menu.h"
#include "fit_screens/iteration_display.h"
#include "graphics/graph_mode.h"
#include "platform/services.h"
#include "plots/contour_plot_menu.h"
#include "state/data_set.h"
#include "ui/screen.h"

namespace {

// Clears the screen for the fit view. The graphic view ("View for fit" graphic) is the
// contour plot dialogue: its "Draw" leaves the plot on the screen and the path starts at
// the start values of the plotted parameters; its Esc abandons the fit.
void OpenFitView() {
  ProgramState& s = State();
  TextConsole& con = Con();
  con.Window(1, 1, 80, 25);
  con.SetAttr(s.ColorNormal);
  con.ClrScr();
  ResetTextWindow();
  if (!s.Options.ViewForFit) {
    ShowStatus(kTerminateText);
    return;
  }
  ContourPlotMenu();
  const ParamTable& table = Params();
  StartFitPath(s.ContourXParam, s.ContourYParam, static_cast<Single>(table.Value[s.ContourXParam]),
               static_cast<Single>(table.Value[s.ContourYParam]));
}

// The graphic view stays on the screen until a key or a second has passed.
void CloseFitView() {
  if (!State().Options.ViewForFit) return;
  HideCursor();
  ShowGraphStatus(" Press any key to show final values.");
  WaitKeyOrTimeout(1000);
  LeaveGraphics(130);
  HideCursor();
}

FitCallbacks DialogCallbacks() {
  FitCallbacks callbacks;
  callbacks.Progress = ShowFitProgress;
  callbacks.KeyPressed = [] { return KeyPressed(); };
  callbacks.BeforeMethod = OpenFitView;
  callbacks.BeforeErrors = [] { ShowStatus(kErrorsCalculatedText); };
  return callbacks;
}

void ShowMessage(const std::string& text) {
  ShowAlert(text);
  AlertPause();
}

// A note on the curvature matrix goes on row 24, where the fit view writes nothing, so the
// screen does not scroll; it stands there while the fit goes on to its end.
void ShowErrorNote(const char* text) {
  TextConsole& con = Con();
  con.GotoXY(1, 24);
  con.SetAttr(State().ColorNormal);
  con.Write(text);
  con.ClrEol();
}

void ClearEntryRow() {
  Con().GotoXY(1, 24);
  Con().ClrEol();
}

}  // namespace

std::string UnfinishedErrorText(const std::string& name, bool left) {
  return std::string(left ? " Left" : " Right") + " error of " + TrimBlanks(name) +
         " not found within " + std::to_string(kMaxSecantSteps) + " steps ! ";
}

void ReportErrorAnalysis(const FitRunReport& report) {
  const ParamTable& table = Params();
  for (int slot = 1; slot < State().CurrentRowCount; ++slot) {
    if (report.LeftUnfinished[slot]) ShowMessage(UnfinishedErrorText(table.Name[slot], true));
    if (report.RightUnfinished[slot]) ShowMessage(UnfinishedErrorText(table.Name[slot], false));
  }
  if (report.SingularCurvature) ShowErrorNote(kSingularMatrixText);
  if (report.NoMinimum) ShowErrorNote(kNoMinimumText);
}

bool RunChosenFit() {
  ProgramState& s = State();
  FitResult& result = LastFit();
  const FitRunReport report =
      RunMinimization(s, Params(), Data().FitCount, result, DialogCallbacks());
  if (report.Outcome == FitOutcome::NoFreeParameters || report.Outcome == FitOutcome::NdfBelowOne) {
    ShowMessage(FitOutcomeText(report.Outcome));
    return false;
  }
  if (report.Outcome == FitOutcome::Abandoned) return false;
  ReportErrorAnalysis(report);
  if (result.Converged) SoundSignal(3);
  CloseFitView();
  ClearEntryRow();
  return true;
}

void RunFit() {
  for (;;) {
    LastFit().CountsCalls = false;
    GoFitMenu();
    if (GoFitCancelled()) return;
    if (!RunChosenFit()) return;
    ShowFinalValuesDialog();
  }
}
