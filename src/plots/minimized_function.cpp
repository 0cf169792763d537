/*
 * Samples chi-square along one parameter and shows the curve on a graphics screen until Esc.
 * DrawMinimizedFunction takes the samples while text mode is still on, so that a countdown can be
 * shown, turns them into logarithms if the scale asks for it, and then enters graphics. There the
 * world is fitted to the points before the axes, curve and value mark are drawn, since all of them
 * are placed by it. The starting edges come from a separate function that reads the parameter
 * table and the last fit and draws nothing.
 */
#include "plots/minimized_function.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "display/console.h"
#include "display/graph.h"
#include "graphics/axes.h"
#include "graphics/graph_mode.h"
#include "graphics/primitives.h"
#include "graphics/world_window.h"
#include "hardcopy/graphics_dump.h"
#include "platform/services.h"
#include "plots/plot_world.h"
#include "state/program_state.h"
#include "ui/keys.h"
#include "ui/screen.h"

namespace {

const char* const kPlotKeyHelp = " <*> - print       <Esc> - menu ";
constexpr int kCountdownColumn = 20;
constexpr int kMarkBelow = 4, kMarkLength = 20;  // pixels below the point, whole length

// Half the start step, a negative step being a fraction of a non-zero value.
Extended HalfStep(Extended value, Extended step) {
  // A step of 0.5 gives 0.25 whatever the value; a step of -0.1 at value 20 gives 1. At value 0 a
  // relative step would give no width, so its size is used as it is: 0.05.
  if (step > 0 || value == 0) return std::fabs(step) / 2;
  return std::fabs(step * value) / 2;
}

// The fixed width of five makes a shorter number overwrite all digits of the longer one before it,
// as when 100 becomes 99.
void WriteCountdown(int left) {
  char text[16];
  std::snprintf(text, sizeof text, "%5d", left);
  WriteAt(kCountdownColumn, 25, text, State().ColorStatus);
}

// World 1 around the curve, or around the edges when no point is left to draw.
void DefinePlotWorld(std::span<const PlotPoint> curve, int count, const PlotEdges& edges, int p) {
  // With no points there are no extents to take, so x spans the chosen edges and y runs from 0 to
  // 1, which still lets the axes be drawn.
  if (count >= 1) {
    WorldFromPoints(1, curve, 1, count);
    DefineNonEmptyWorld(1, WorldWindows().worlds[1]);
  } else {
    DefineNonEmptyWorld(
        1, {static_cast<Single>(edges.Left[p]), 0.0f, static_cast<Single>(edges.Right[p]), 1.0f});
  }
  SelectWindow(1);
}

// Computes chi-square afresh at the current values, as the samples need not include that x.
// Without an ordinate on the logarithmic scale no mark is drawn.
void DrawValueMark(int p) {
  ProgramState& s = State();
  const Extended value = Params().Value[p];
  const std::optional<Single> y = MarkOrdinate(ChiSquareHook(Params().Value), s.PlotLinearScale);
  if (!y) return;
  GraphicsCanvas& g = Graph();
  g.SetColor(s.GraphColor7);
  MoveToWorld(static_cast<Single>(value), *y);
  // Pixel y grows downwards: the line starts 4 pixels below the point and ends 16 above it.
  g.MoveRel(0, kMarkBelow);
  g.LineRel(0, -kMarkLength);
}

void PlotKeyLoop() {
  ShowGraphStatus(kPlotKeyHelp);
  for (;;) {
    const Byte key = UpCase(ReadChar());
    if (key == KeyEsc) {
      LeaveGraphics(130);
      return;
    }
    if (key == '*') {
      // The key help is cleared first so that it is not on the printed page, and shown again
      // afterwards.
      ClearGraphStatus();
      DumpGraphics(State().Options.PrinterType, State().GraphDriver == bgi::kHercMono ? 1 : 0);
      SoundSignal(4);
      ShowGraphStatus(kPlotKeyHelp);
    }
  }
}

}  // namespace

PlotEdges InitialPlotEdges(const ParamTable& table, const FitResult& fit, int rowCount) {
  PlotEdges edges;
  for (int i = 1; i < rowCount; ++i) {
    const Extended value = table.Value[i];
    Extended& left = edges.Left[i];
    Extended& right = edges.Right[i];
    if (fit.Converged && fit.ErrorsComputed) {
      left = value - 3 * table.MaxError[i];
      right = value + 3 * table.MaxError[i];
    } else if (fit.Converged) {
      left = value - 5 * table.LeftError[i];
      right = value + 5 * table.RightError[i];
    } else {
      const Extended w = HalfStep(value, table.StartStep[i]);
      left = value - w;
      right = value + w;
    }
    // A left edge of -0.5 with a lower bound of 0 becomes 0; the other edge is not moved to make
    // up for it.
    if (left < table.LowerBound[i]) left = table.LowerBound[i];
    if (right > table.UpperBound[i]) right = table.UpperBound[i];
  }
  return edges;
}

// The curve needs n + 1 elements, as element 0 is not used. The values arrive as a copy, so
// overwriting slot p leaves the caller's parameters as they were.
void SampleChiSquare(std::span<PlotPoint> curve, int n, int p, Extended left, Extended right,
                     ParamVector values, ChiSquareFunction chiSquare,
                     const std::function<void(int left)>& onPoint) {
  FillAbscissae(curve, 1, n, static_cast<Single>(left), static_cast<Single>(right));
  for (int j = 1; j <= n; ++j) {
    if (onPoint) onPoint(n - j);
    PlotPoint& point = curve[static_cast<std::size_t>(j)];
    // The single-precision x that will be plotted is also the one evaluated, so each ordinate
    // belongs exactly to its abscissa.
    values[static_cast<std::size_t>(p)] = point.x;
    point.y = static_cast<Single>(chiSquare(values));
  }
}

// On the logarithmic scale a chi-square of 1 stands at 0; zero or a negative value has no
// logarithm and gives no ordinate.
std::optional<Single> MarkOrdinate(Extended chiSquare, bool linearScale) {
  if (linearScale) return static_cast<Single>(chiSquare);
  if (chiSquare <= 0) return std::nullopt;
  return static_cast<Single>(std::log(chiSquare));
}

void DrawMinimizedFunction(const PlotEdges& edges) {
  ProgramState& s = State();
  const int p = s.PlotParameter;
  int first = 1, count = s.PlotPointCount;
  ShowStatus(" PLEASE wait... ");
  Con().SetAttr(s.ColorStatus);
  // One element more than the points because they are numbered from 1; a negative count is taken
  // as 0.
  std::vector<PlotPoint> curve(static_cast<std::size_t>(count > 0 ? count : 0) + 1);
  SampleChiSquare(curve, count, p, edges.Left[p], edges.Right[p], Params().Value, ChiSquareHook,
                  WriteCountdown);
  Con().SetAttr(s.ColorNormal);
  if (!s.PlotLinearScale) {
    // Works in place and may lower count, so everything drawn below uses the new count and not the
    // setting read at the start.
    LogOrdinates(curve, curve, first, count);
    // The setting follows the points kept, but never below the two a curve needs.
    if (count >= 2) s.PlotPointCount = static_cast<Integer>(count);
  }
  SoundSignal(0);
  EnterGraphics();
  DefinePlotWorld(curve, count, edges, p);
  DrawTitle("minimized function  vs  " + TrimBlanks(Params().Name[static_cast<std::size_t>(p)]));
  DrawAxes();
  DrawPolyline(curve, 1, count);
  DrawValueMark(p);
  PlotKeyLoop();
}
