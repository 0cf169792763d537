/*
 * Turns data points and a sampled function into plotting coordinates, held in one shared set of
 * buffers. Data go through SelectDisplayPoints and then ScaleDisplayData; the curve goes through
 * ComputeCurve and then ScaleCurve. Each later step reads what the earlier one left, so the order
 * matters. The scale formulas take their argument from the shared expression variables X and Y,
 * which keep the last value set.
 */
#include "plots/plot_data.h"

#include <algorithm>
#include <span>
#include <string>

#include "model/expression.h"
#include "state/program_state.h"
#include "ui/screen.h"

namespace {

// Each use reads the formula from its text; whatever value the evaluator gives is used.
Extended Evaluate(const std::string& formula) {
  // The evaluator gets a copy, so the stored scale formula cannot change here.
  std::string text = formula;
  return EvaluateExpression(text).Value;
}

Single ScaledX(Single v) { return static_cast<Single>(ScaleX(v)); }
Single ScaledY(Single v) { return static_cast<Single>(ScaleY(v)); }

void ScalePoint(RawPoint& p) {
  p.X = ScaledX(p.X);
  p.XLow = ScaledX(p.XLow);
  p.XHigh = ScaledX(p.XHigh);
  p.Y = ScaledY(p.Y);
  p.YLow = ScaledY(p.YLow);
  p.YHigh = ScaledY(p.YHigh);
}

}  // namespace

Extended ScaleX(Extended v) {
  ExpressionVars().X = v;
  return Evaluate(State().XScaleText);
}

Extended ScaleY(Extended v) {
  ExpressionVars().Y = v;
  return Evaluate(State().YScaleText);
}

PlotBuffers& PlotScratch() {
  static PlotBuffers buffers;
  return buffers;
}

// The y edges play no part. Kept points are packed from index 1: with a window of 2 to 5, x values
// 1, 2, 4 and 6 give DisplayCount 2.
void SelectDisplayPoints() {
  const ProgramState& s = State();
  PlotBuffers& b = PlotScratch();
  const DataSet& data = Data();
  int n = 0;
  for (int i = 1; i <= data.Count; ++i) {
    const RawPoint& p = data.Points[static_cast<std::size_t>(i)];
    if (s.DrawWindow.XLow <= p.X && p.X <= s.DrawWindow.XHigh) {
      b.DisplayPoints[static_cast<std::size_t>(++n)] = p;
    }
  }
  b.DisplayCount = n;
}

// The points are scaled in place, so a second call without a fresh SelectDisplayPoints would put
// them through the formulas twice.
void ScaleDisplayData() {
  ShowStatus(" Scaling data ...");
  PlotBuffers& b = PlotScratch();
  for (int i = 1; i <= b.DisplayCount; ++i)
    ScalePoint(b.DisplayPoints[static_cast<std::size_t>(i)]);
  // All X' values first, then the Y' ones: a Y' formula that names X sees the last x.
  const Rect4& w = State().DrawWindow;
  const Rect4& r = State().FitRange;
  b.ScaledDrawWindow.XLow = ScaleX(w.XLow);
  b.ScaledDrawWindow.XHigh = ScaleX(w.XHigh);
  b.ScaledFitRange.XLow = ScaleX(r.XLow);
  b.ScaledFitRange.XHigh = ScaleX(r.XHigh);
  b.ScaledDrawWindow.YLow = ScaleY(w.YLow);
  b.ScaledDrawWindow.YHigh = ScaleY(w.YHigh);
  b.ScaledFitRange.YLow = ScaleY(r.YLow);
  b.ScaledFitRange.YHigh = ScaleY(r.YHigh);
}

int CurveLength() {
  const Integer n = State().CurvePoints;
  return n < 2 ? 0 : std::min<int>(n, kMaxCurveBuffer);
}

void ComputeCurve(const ParamVector& params) {
  const ProgramState& s = State();
  PlotBuffers& b = PlotScratch();
  const int n = CurveLength();
  if (n == 0) return;
  FillAbscissae(std::span<PlotPoint>(b.CurveBuffer), 1, n, static_cast<Single>(s.DrawWindow.XLow),
                static_cast<Single>(s.DrawWindow.XHigh));
  for (int i = 1; i <= n; ++i) {
    PlotPoint& p = b.CurveBuffer[static_cast<std::size_t>(i)];
    Extended y = s.CurrentEvaluator(p.x, params);
    // The limits are applied before narrowing to Single, so a value such as 1e300 lands on the
    // window edge instead of exceeding what a Single holds.
    if (y < s.DrawWindow.YLow) y = s.DrawWindow.YLow;
    if (y > s.DrawWindow.YHigh) y = s.DrawWindow.YHigh;
    p.y = static_cast<Single>(y);
  }
}

void ScaleCurve() {
  PlotBuffers& b = PlotScratch();
  const int n = CurveLength();
  for (int i = 1; i <= n; ++i) {
    const PlotPoint& p = b.CurveBuffer[static_cast<std::size_t>(i)];
    // Braced initialisers run left to right, so X is already p.x when the Y' formula is evaluated.
    b.ScaledCurve[static_cast<std::size_t>(i)] = {ScaledX(p.x), ScaledY(p.y)};
  }
}
