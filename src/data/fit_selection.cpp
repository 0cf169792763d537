/*
 * Derives the fit points from the held points. The form with arguments changes only the data set;
 * the one without also sets Ndf, so it depends on the current parameter table and row count.
 */
#include "data/fit_selection.h"

namespace {

bool Inside(const Rect4& range, const RawPoint& p) {
  const Extended x = p.X, y = p.Y;
  return range.XLow <= x && x <= range.XHigh && range.YLow <= y && y <= range.YHigh;
}

}  // namespace

Integer SelectFitPoints(DataSet& data, const Rect4& range) {
  int k = 0;
  for (int i = 1; i <= data.Count; ++i) {
    const RawPoint& p = data.Points[i];
    // Written on the bounds, this drops points whose y error is zero or negative.
    if (!Inside(range, p) || !(p.YHigh > p.YLow)) continue;
    const Extended xError = static_cast<Extended>(p.XHigh) - p.X;
    const Extended yError = static_cast<Extended>(p.YHigh) - p.Y;
    data.FitPoints[++k] =
        FitPoint{p.X, p.Y, static_cast<Single>(xError), static_cast<Single>(yError)};
  }
  data.FitCount = static_cast<Integer>(k);
  return data.FitCount;
}

Integer FreeParameterCount(const ParamTable& table, Integer rowCount) {
  Integer free = 0;
  for (int i = 1; i <= rowCount - 1 && i <= kParamSlots; ++i) {
    if (table.Free[i]) ++free;
  }
  return free;
}

void SelectFitPoints() {
  ProgramState& s = State();
  const Integer count = SelectFitPoints(Data(), s.FitRange);
  // 20 fit points and 3 free parameters give 17; the result can be zero or negative.
  s.Ndf = static_cast<Integer>(count - FreeParameterCount(Params(), s.CurrentRowCount));
}
