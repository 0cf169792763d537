#include "plots/draw_fit.h"

#include <span>

#include "display/graph.h"
#include "function_screens/param_file_dialogs.h"
#include "graphics/axes.h"
#include "graphics/graph_mode.h"
#include "graphics/primitives.h"
#include "graphics/world_window.h"
#include "hardcopy/graphics_dump.h"
#include "model/function_catalogue.h"
#include "model/function_selection.h"
#include "plots/plot_data.h"
#include "plots/plot_world.h"
#include "state/param_table.h"
#include "state/program_state.h"
#include "ui/keys.h"
#include "ui/screen.h"

namespace {

// Puts the remembered function and curve colour back when the plot ends, however it
// ends: the extra curves switch the current function without reset and draw in their own
// colours, which must not become the fitted curve's colour of later plots.
class CurrentFunctionGuard {
 public:
  CurrentFunctionGuard() : function_(State().CurrentFunction), color_(State().GraphColor3) {}
  ~CurrentFunctionGuard() {
    RestoreColor();
    Restore();
  }
  CurrentFunctionGuard(const CurrentFunctionGuard&) = delete;
  CurrentFunctionGuard& operator=(const CurrentFunctionGuard&) = delete;
  void Restore() const {
    if (State().CurrentFunction != function_) MakeFunctionCurrent(function_, false);
  }
  void RestoreColor() const { State().GraphColor3 = color_; }

 private:
  Integer function_;
  Integer color_;
};

// The catalogue entry of a letter in either case, or 0 when it names none.
int FunctionOfLetter(char letter) {
  const int f = UpCase(static_cast<Byte>(letter)) - 64;
  return f >= 1 && f <= kCatalogueSize ? f : 0;
}

void ReportMissingFunction(char letter) {
  Graph().RestoreCrtMode();
  ShowStatus(" Function '" + std::string(1, letter) + "' do not exist !!! ");
  SoundSignal(2);
  WaitKeyOrTimeout(1000);
}

void DrawCurve(const ParamVector& params) {
  ComputeCurve(params);
  ScaleCurve();
  DrawPolyline(std::span<const PlotPoint>(PlotScratch().ScaledCurve), 1, CurveLength());
}

void DrawCurveInColor(const ParamVector& params, int k) {
  ComputeCurve(params);
  ScaleCurve();
  State().GraphColor3 = GraphTableColor(k % 6 + 3);
  DrawPolyline(std::span<const PlotPoint>(PlotScratch().ScaledCurve), 1, CurveLength());
}

// The sub-function curves; false after a letter that names no function.
bool DrawSubFunctions() {
  const std::string letters = State().SubFunctionLetters;
  for (std::size_t k = 1; k <= letters.size(); ++k) {
    const int f = FunctionOfLetter(letters[k - 1]);
    if (f == 0) {
      ReportMissingFunction(letters[k - 1]);
      return false;
    }
    MakeFunctionCurrent(f, false);
    DrawCurveInColor(Params().Value, static_cast<int>(k));
  }
  return true;
}

enum class MoreResult { kDrawn, kBadLetter, kBadFile };

// The additional functions with values from their files; text mode is back on after a
// letter that names no function or a file that cannot be used. The file is read as
// written for its own function, so all of that function's values are taken.
MoreResult DrawMoreFunctions() {
  ProgramState& s = State();
  const std::string letters = s.MoreFunctionLetters;
  for (std::size_t k = 1; k <= letters.size() && k <= kMoreFunctions; ++k) {
    if (s.MoreFunctionFiles[k].empty()) continue;
    const int f = FunctionOfLetter(letters[k - 1]);
    if (f == 0) {
      ReportMissingFunction(letters[k - 1]);
      return MoreResult::kBadLetter;
    }
    MakeFunctionCurrent(f, false);
    if (!ReadMoreFunctionParams(s.MoreFunctionFiles[k], letters[k - 1], s.CurrentTitle,
                                Catalogue()[static_cast<std::size_t>(f)].RowCount,
                                s.MoreFunctionParams[k])) {
      return MoreResult::kBadFile;
    }
    DrawCurveInColor(s.MoreFunctionParams[k], static_cast<int>(k));
  }
  return MoreResult::kDrawn;
}

void DrawFitRangeBounds() {
  const ProgramState& s = State();
  GraphicsCanvas& g = Graph();
  const int color = g.GetColor();
  g.SetLineStyle(bgi::DottedLn, 0, bgi::NormWidth);
  g.SetColor(s.GraphColor6);
  const Rect4& w = PlotScratch().ScaledDrawWindow;
  const Rect4& r = PlotScratch().ScaledFitRange;
  const auto bound = [&w](Extended x) {
    DrawLineWorld(static_cast<Single>(x), static_cast<Single>(w.YLow), static_cast<Single>(x),
                  static_cast<Single>(w.YHigh));
  };
  if (r.XLow > w.XLow) bound(r.XLow);
  if (r.XHigh < w.XHigh) bound(r.XHigh);
  g.SetLineStyle(bgi::SolidLn, 0, bgi::NormWidth);
  g.SetColor(color);
}

void DrawDataAndFit() {
  const ProgramState& s = State();
  const PlotBuffers& b = PlotScratch();
  const Rect4& w = b.ScaledDrawWindow;
  EnterGraphics();
  DefineWorld(3, static_cast<Single>(w.XLow), static_cast<Single>(w.YLow),
              static_cast<Single>(w.XHigh), static_cast<Single>(w.YHigh));
  SelectWorld(3);
  SelectWindow(1);
  DrawTitle("   " + PadRight(s.Title, 55) + DateTimeText());
  DrawAxes();
  DrawErrorBars(std::span<const RawPoint>(b.DisplayPoints), 1, b.DisplayCount);
  DrawCurve(Params().Value);
}

// The caption stands on the printed page only when it says more than "Y vs X".
void PrintPlot() {
  GraphicsCanvas& g = Graph();
  g.SetTextJustify(bgi::CenterText, bgi::BottomText);
  ClearGraphStatus();
  g.SetColor(State().GraphColor5);
  if (ScalesNamed()) {
    g.SetTextStyle(bgi::DefaultFont, bgi::HorizDir, 1);
    g.OutTextXY(g.GetMaxX() / 2, g.GetMaxY(), ScaleCaption());
  }
  DumpGraphics(State().Options.PrinterType, State().GraphDriver == bgi::kHercMono ? 1 : 0);
}

void PlotKeyLoop() {
  const std::string help =
      PadRight(ScaleCaption(), Graph().GetMaxX() / 9 - 20) + "<*>-print   <Esc>-menu";
  for (;;) {
    ShowGraphStatus(help);
    const Byte key = UpCase(ReadKeyCode());
    if (key == KeyEsc) return;
    if (key == '*') PrintPlot();
  }
}

}  // namespace

std::string ScaleCaption() {
  const ProgramState& s = State();
  return " " + TrimBlanks(s.YScaleText) + "  vs  " + TrimBlanks(s.XScaleText);
}

bool ScalesNamed() {
  const ProgramState& s = State();
  return TrimBlanks(s.YScaleText) != "Y" || TrimBlanks(s.XScaleText) != "X";
}

void DrawFit() {
  SelectDisplayPoints();
  ScaleDisplayData();
  const Rect4& w = PlotScratch().ScaledDrawWindow;
  if (RefuseEmptyWorld({static_cast<Single>(w.XLow), static_cast<Single>(w.YLow),
                        static_cast<Single>(w.XHigh), static_cast<Single>(w.YHigh)})) {
    return;
  }
  SoundSignal(0);
  DrawDataAndFit();
  const CurrentFunctionGuard guard;
  if (!DrawSubFunctions()) return;
  const MoreResult more = DrawMoreFunctions();
  if (more == MoreResult::kBadLetter) return;
  guard.RestoreColor();
  guard.Restore();
  if (more == MoreResult::kBadFile) {
    LeaveGraphics(130);
    return;
  }
  DrawFitRangeBounds();
  PlotKeyLoop();
  LeaveGraphics(130);
}
