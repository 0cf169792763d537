/*
 * Shows the data points with the fit range and lets the keys move either bound. ShowDataRange
 * resets the draw window, scales the points into PlotScratch(), builds the plot and then stays in
 * the key loop until Esc. Each accepted step goes straight into State().FitRange, so leaving does
 * not undo it. The moving marker is made by inverting pixels, so every move must be enclosed by
 * two calls of ToggleBoundMarker.
 */
#include "plots/data_range.h"

#include <span>

#include "display/graph.h"
#include "graphics/axes.h"
#include "graphics/graph_mode.h"
#include "graphics/primitives.h"
#include "graphics/world_window.h"
#include "plots/plot_data.h"
#include "plots/plot_world.h"
#include "ui/keys.h"
#include "ui/screen.h"

namespace {

const char* const kRangeKeyHelp =
    " <Home>,<End> - left,right bound;  <Shift>,<Ctrl><arrows> - move;  <Esc>-menu";
constexpr Byte KeyCtrlLeft = 243, KeyCtrlRight = 244;
constexpr Byte KeyShiftLeft = '4', KeyShiftRight = '6';  // the keypad arrows with Shift
constexpr Byte KeyCtrlD = 4, KeyCtrlF = 6;
constexpr int kMarkerSpacing = 4;

// A dashed line at a range bound that lies inside the draw window.
void DrawEntryBounds() {
  const PlotBuffers& b = PlotScratch();
  GraphicsCanvas& g = Graph();
  // The colour is saved and the solid style set again at the end, so that later drawing is
  // unaffected.
  const int saved = g.GetColor();
  g.SetLineStyle(bgi::DashedLn, 0, bgi::NormWidth);
  g.SetColor(State().GraphColor6);
  const auto bottom = static_cast<Single>(b.ScaledDrawWindow.YLow);
  const auto top = static_cast<Single>(b.ScaledDrawWindow.YHigh);
  // A bound on the window's edge gets no line, as it would coincide with the edge.
  if (b.ScaledFitRange.XLow > b.ScaledDrawWindow.XLow) {
    const auto x = static_cast<Single>(b.ScaledFitRange.XLow);
    DrawLineWorld(x, bottom, x, top);
  }
  if (b.ScaledFitRange.XHigh < b.ScaledDrawWindow.XHigh) {
    const auto x = static_cast<Single>(b.ScaledFitRange.XHigh);
    DrawLineWorld(x, bottom, x, top);
  }
  g.SetLineStyle(bgi::SolidLn, 0, bgi::NormWidth);
  g.SetColor(saved);
}

void ShowAllPoints() {
  PlotBuffers& b = PlotScratch();
  const DataSet& data = Data();
  // The points count from 1 in both arrays; slot 0 is not filled.
  for (int i = 1; i <= data.Count; ++i)
    b.DisplayPoints[static_cast<std::size_t>(i)] = data.Points[static_cast<std::size_t>(i)];
  b.DisplayCount = data.Count;
  // Comes last because the scaling has to see the new points and their count.
  ScaleDisplayData();
}

void MoveBoundsUntilEsc(const RangeSteps& steps) {
  ProgramState& s = State();
  RangeBound moved = RangeBound::kLeft;
  for (;;) {
    const Byte key = ReadKeyCode();
    if (key == KeyEsc) return;
    if (key == KeyHome) {
      moved = RangeBound::kLeft;
    } else if (key == KeyEnd) {
      moved = RangeBound::kRight;
    } else {
      // The first call erases the marker at the old place, the second draws it at the new one. For
      // a key that moves nothing the two cancel out.
      ToggleBoundMarker(moved);
      MoveBound(s.FitRange, s.DataExtent, moved, StepForKey(key, steps));
      ToggleBoundMarker(moved);
    }
  }
}

}  // namespace

// An x extent of 50 gives steps of 5, 0.5, 0.05 and 0.005.
RangeSteps StepsFor(const Rect4& extent) {
  const Extended range = extent.XHigh - extent.XLow;
  return {range / 10, range / 100, range / 1000, range / 10000};
}

Extended StepForKey(Byte key, const RangeSteps& steps) {
  switch (key) {
    case KeyLeft:
      return -steps.hundredth;
    case KeyRight:
      return steps.hundredth;
    case KeyCtrlLeft:
      return -steps.tenth;
    case KeyCtrlRight:
      return steps.tenth;
    case KeyShiftLeft:
      return -steps.thousandth;
    case KeyShiftRight:
      return steps.thousandth;
    case KeyCtrlD:
      return -steps.tenThousandth;
    case KeyCtrlF:
      return steps.tenThousandth;
    default:
      return 0;
  }
}

// A step that would go too far is dropped, not shortened: with extent 0 to 10 and the left bound
// at 9.5, a step of 1 leaves 9.5. Only the limit ahead is tested, so a bound outside the extent
// can be stepped back: -2 plus 1 gives -1. A step of 0 fails both conditions.
void MoveBound(Rect4& range, const Rect4& extent, RangeBound bound, Extended step) {
  if (bound == RangeBound::kLeft) {
    const Extended moved = range.XLow + step;
    if ((step > 0 && moved < extent.XHigh) || (step < 0 && moved >= extent.XLow))
      range.XLow = moved;
  } else {
    const Extended moved = range.XHigh + step;
    if ((step > 0 && moved <= extent.XHigh) || (step < 0 && moved > extent.XLow))
      range.XHigh = moved;
  }
}

void ToggleBoundMarker(RangeBound bound) {
  const ProgramState& s = State();
  Rect4& scaled = PlotScratch().ScaledFitRange;
  int sx = 0;
  if (bound == RangeBound::kLeft) {
    if (!(s.DrawWindow.XLow < s.FitRange.XLow)) return;
    // The stored scaled bound is refreshed here because MoveBound changes only the unscaled range.
    scaled.XLow = ScaleX(s.FitRange.XLow);
    sx = WindowX(static_cast<Single>(scaled.XLow));
  } else {
    if (!(s.FitRange.XHigh < s.DrawWindow.XHigh)) return;
    scaled.XHigh = ScaleX(s.FitRange.XHigh);
    sx = WindowX(static_cast<Single>(scaled.XHigh));
  }
  GraphicsCanvas& g = Graph();
  const WindowRect& w = WorldWindows().window;
  int y = w.py1;
  do {
    // Inversion within the colour bits undoes itself: with a highest colour of 15, pixel 3 becomes
    // 12 and then 3 again.
    g.PutPixel(sx, y, ~g.GetPixel(sx, y) & g.GetMaxColor());
    y += kMarkerSpacing;
  } while (y < w.py2);
}

void ShowDataRange() {
  ProgramState& s = State();
  // Must precede the scaling and the markers, which are placed relative to this window.
  s.DrawWindow = s.DataExtent;
  const RangeSteps steps = StepsFor(s.DataExtent);
  ShowAllPoints();
  EnterGraphics();
  const PlotBuffers& b = PlotScratch();
  const Rect4& window = b.ScaledDrawWindow;
  DefineNonEmptyWorld(2, {static_cast<Single>(window.XLow), static_cast<Single>(window.YLow),
                          static_cast<Single>(window.XHigh), static_cast<Single>(window.YHigh)});
  SelectWindow(1);
  DrawTitle("   " + PadRight(s.Title, 55) + DateTimeText());
  DrawAxes();
  DrawErrorBars(std::span<const RawPoint>(b.DisplayPoints), 1, b.DisplayCount);
  DrawEntryBounds();
  // Both markers are switched on before the loop, because its first toggle of a bound is meant to
  // erase.
  ToggleBoundMarker(RangeBound::kRight);
  ToggleBoundMarker(RangeBound::kLeft);
  ShowGraphStatus(kRangeKeyHelp);
  MoveBoundsUntilEsc(steps);
  LeaveGraphics(130);
}
