/*
 * Turns two chosen parameters into a chi-square contour plot, from proposed limits to the finished
 * screen. ProposeContourView supplies edges and levels that the dialogue may edit; DrawContourPlot
 * takes them back, fills the grid while still in text mode and only then switches to graphics. The
 * caption has to follow the contours, because the tracing settles the levels that the caption
 * names. The parameter choice, cell count, colours and fit flag come from State().
 */
#include "plots/contour_plot.h"

#include <cmath>
#include <cstdio>

#include "display/console.h"
#include "display/graph.h"
#include "fit/objective.h"
#include "graphics/axes.h"
#include "graphics/graph_mode.h"
#include "graphics/primitives.h"
#include "graphics/world_window.h"
#include "hardcopy/graphics_dump.h"
#include "platform/services.h"
#include "plots/grid_fill.h"
#include "plots/plot_world.h"
#include "state/program_state.h"
#include "text/format.h"
#include "ui/keys.h"
#include "ui/screen.h"

namespace {

constexpr int kCountDownColumn = 20;
constexpr Extended kFitViewWidening = 10, kPlainWidening = 0.5L;
constexpr Extended kLevelSpan = 30;  // above the chi-square minimum
const char* const kPlotKeys = " <*> - print       <Esc> - menu ";

// Takes the first spread available: 3 times MaxError, else 5 times the separate left and right
// errors, else a width made from the start step.
void ProposeEdges(const ParamTable& t, int p, const FitResult& fit, Extended widening,
                  ContourView& view) {
  const Extended v = t.Value[p];
  Extended low = 0, high = 0;
  if (fit.Converged && fit.ErrorsComputed) {
    low = v - 3 * t.MaxError[p], high = v + 3 * t.MaxError[p];
  } else if (fit.Converged) {
    low = v - 5 * t.LeftError[p], high = v + 5 * t.RightError[p];
  } else {
    // A positive step is an absolute width, a negative one a fraction of the value. With v = 4, s
    // = -0.1 and widening 10, half is |10 * -0.1 * 4| / 2 = 2, so the edges are 2 and 6. At v = 0
    // a fraction would give no width, so the step is then used as it stands.
    const Extended s = t.StartStep[p];
    const Extended half =
        (s > 0 || v == 0) ? std::fabs(widening * s) : std::fabs(widening * s * v) / 2;
    low = v - half, high = v + half;
  }
  view.LowEdge[p] = low < t.LowerBound[p] ? t.LowerBound[p] : low;
  view.HighEdge[p] = high > t.UpperBound[p] ? t.UpperBound[p] : high;
}

// The fixed width lets a shorter number overwrite the whole of a longer one in the count-down.
std::string Count5(int value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%5d", value);
  return buffer;
}

// The world runs from the low to the high edges of the two plotted parameters.
void DrawFrameAndContours(const ContourView& view, int x, int y, int n, const ContourGrid& grid,
                          Extended& first, Extended& highest, Extended& step) {
  EnterGraphics();
  DefineWorld(1, static_cast<Single>(view.LowEdge[x]), static_cast<Single>(view.LowEdge[y]),
              static_cast<Single>(view.HighEdge[x]), static_cast<Single>(view.HighEdge[y]));
  // PrepareContours takes its coordinates from the selected world, so this must come before it.
  SelectWorld(1);
  SelectWindow(1);
  DrawTitle(" ");
  DrawAxes();
  PrepareContours(grid, 0, 0, n, n, first, highest, step);
}

void WaitForPlotKeys() {
  ShowGraphStatus(kPlotKeys);
  for (;;) {
    const Byte key = UpCase(ReadKeyCode());
    if (key == '*') {
      // The key line is removed before the dump and put back after it, so that it is not part of
      // the picture.
      ClearGraphStatus();
      DumpGraphics(State().Options.PrinterType, State().GraphDriver == bgi::kHercMono ? 1 : 0);
      SoundSignal(4);
      ShowGraphStatus(kPlotKeys);
    } else if (key == KeyEsc) {
      LeaveGraphics(130);
      return;
    }
  }
}

}  // namespace

ContourView ProposeContourView(const ParamTable& table, Integer rowCount, const FitResult& fit,
                               Integer ndf, bool fitRunning) {
  ContourView view;
  const Extended widening = fitRunning ? kFitViewWidening : kPlainWidening;
  // The row at rowCount holds the chi-square minimum, not a parameter, so the loop stops before
  // it.
  for (int p = 1; p < rowCount; ++p) ProposeEdges(table, p, fit, widening, view);
  // A step of 0 makes PrepareContours choose one; level bounds left at 0 likewise ask for the
  // grid's own range.
  view.ContourStep = ndf > 0 ? 1 : 0;
  if (fit.Converged) {
    view.FirstContour = table.Value[rowCount];
    view.HighestContour = view.FirstContour + kLevelSpan;
  }
  return view;
}

void FillContourGrid(const ParamVector& values, int xSlot, int ySlot, int n, const ContourAxis& xs,
                     const ContourAxis& ys, ContourGrid& grid) {
  GridFill fill;
  fill.N = n;
  // Each cell changes its own copy of the values, so rows computed on different threads do not
  // disturb each other.
  fill.Cell = [&](int p, int q) {
    ParamVector copy = values;
    copy[xSlot] = xs[p];
    copy[ySlot] = ys[q];
    grid[p][q] = ChiSquareHook(copy);
  };
  fill.Shown = [](int p, int q) {
    Con().GotoXY(kCountDownColumn, 25);
    Con().Write(Count5(p) + Count5(q));
  };
  fill.Poll = [] { KeyPressed(); };
  FillGridInParallel(fill, ChiSquareHookThreadSafe() ? GridFillThreads(n + 1) : 0);
}

std::string ContourCaption(const std::string& yName, const std::string& xName, Extended first,
                           Extended highest, Extended step) {
  return TrimBlanks(yName) + " vs " + TrimBlanks(xName) + "    contours from " +
         TrimBlanks(FormatReal(first)) + " to " + TrimBlanks(FormatReal(highest)) + " step " +
         TrimBlanks(FormatReal(step));
}

bool DrawContourPlot(const ContourView& view) {
  ProgramState& s = State();
  const ParamTable& t = Params();
  const int n = s.ContourPoints, x = s.ContourXParam, y = s.ContourYParam;
  // Tested as Single because DefineWorld receives that type: edges that differ as Extended can
  // become equal in it.
  if (RefuseEmptyWorld({static_cast<Single>(view.LowEdge[x]), static_cast<Single>(view.LowEdge[y]),
                        static_cast<Single>(view.HighEdge[x]),
                        static_cast<Single>(view.HighEdge[y])})) {
    return false;
  }
  ShowStatus(" PLEASE wait... ");
  Con().SetAttr(s.ColorStatus);
  // These are copies because PrepareContours writes back what it used. The view keeps its zeros,
  // so the next drawing is automatic again.
  Extended first = view.FirstContour, highest = view.HighestContour, step = view.ContourStep;
  ContourAxis xs{}, ys{};
  // n cells need n + 1 positions: from 2 to 6 with n = 4 they are 2, 3, 4, 5, 6. n must be at
  // least 1 for the division and at most 61 for the arrays.
  for (int p = 0; p <= n; ++p) {
    xs[p] = view.LowEdge[x] + (view.HighEdge[x] - view.LowEdge[x]) * p / n;
    ys[p] = view.LowEdge[y] + (view.HighEdge[y] - view.LowEdge[y]) * p / n;
  }
  // Static storage keeps this large array off the stack. Positions beyond n may still hold values
  // of an earlier plot.
  static ContourGrid grid;
  FillContourGrid(t.Value, x, y, n, xs, ys, grid);
  Con().SetAttr(s.ColorNormal);
  SoundSignal(0);

  DrawFrameAndContours(view, x, y, n, grid, first, highest, step);
  GraphicsCanvas& g = Graph();
  g.SetTextJustify(bgi::CenterText, bgi::TopText);
  g.SetTextStyle(bgi::DefaultFont, bgi::HorizDir, 1);
  g.SetColor(s.GraphColor5);
  g.OutTextXY(g.GetMaxX() / 2, 1, ContourCaption(t.Name[y], t.Name[x], first, highest, step));
  PutPixelWorld(static_cast<Single>(t.Value[x]), static_cast<Single>(t.Value[y]), s.GraphColor7);
  SoundSignal(3);
  if (s.FitRunning) {
    g.SetColor(s.GraphColor2);
    return true;
  }
  WaitForPlotKeys();
  return true;
}
