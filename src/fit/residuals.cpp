/*
 * Evaluates the model point by point and turns each value into a residual, with or without x
 * errors. CurrentResiduals feeds the program state's points, evaluator and option into
 * ResidualsOver, while MakePackedResiduals adapts a full-vector residual function to callers that
 * hold just the free parameters.
 */
#include "fit/residuals.h"

#include "fit/chi_square_terms.h"
#include "platform/fault.h"
#include "state/program_state.h"

namespace {

Extended PlainResidual(Evaluator model, const FitPoint& point, const ParamVector& params) {
  return ::PlainResidual(model(point.X, params), point.Y, point.YError);
}

// The same order of evaluation as the chi-square's x-error term: the lower end first.
Extended XErrorResidual(Evaluator model, const FitPoint& point, const ParamVector& params) {
  const auto [left, right] = IntervalEnds(point.X, point.XError);
  const Extended f1 = model(left, params);
  return ::XErrorResidual(f1, model(right, params), point.Y, point.YError);
}

}  // namespace

void ResidualsOver(std::span<const FitPoint> points, Evaluator model, bool xErrorsUsing,
                   const ParamVector& params, ResidualVector& residuals) {
  residuals.resize(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Extended r = xErrorsUsing ? XErrorResidual(model, points[i], params)
                                    : PlainResidual(model, points[i], params);
    residuals[i] = CheckedValue(r);
  }
}

void CurrentResiduals(const ParamVector& params, ResidualVector& residuals) {
  const DataSet& data = Data();
  // Fit points count from 1, so element 0 is skipped. A negative FitCount must become 0 before the
  // cast: -1 would turn into the largest size_t.
  const std::span<const FitPoint> points(
      data.FitPoints.data() + 1, static_cast<std::size_t>(data.FitCount > 0 ? data.FitCount : 0));
  ResidualsOver(points, State().CurrentEvaluator, State().Options.XErrorsUsing, params, residuals);
}

PackedResiduals MakePackedResiduals(const ParamVector& base, const PackMap& map,
                                    FullResiduals residuals) {
  // Base and map are captured by value, so later changes to the caller's table do not reach the
  // fixed slots.
  return [base, map, residuals = std::move(residuals)](const PackedVector& packed,
                                                       ResidualVector& out) {
    ParamVector full = base;
    UnpackFree(map, packed, full);
    residuals(full, out);
  };
}
