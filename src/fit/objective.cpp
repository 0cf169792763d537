#include "fit/objective.h"

#include "platform/fault.h"
#include "state/program_state.h"

namespace {

Extended PlainTerm(Evaluator model, const FitPoint& point, const ParamVector& params) {
  const Extended r = (model(point.X, params) - Extended{point.Y}) / Extended{point.YError};
  return r * r;
}

// The model value is the mean over the ends of the x-error interval; the squared
// difference of the ends adds to the variance.
Extended XErrorTerm(Evaluator model, const FitPoint& point, const ParamVector& params) {
  const Extended x = point.X, halfWidth = 0.5L * Extended{point.XError};
  const Extended f1 = model(x - halfWidth, params);
  const Extended f2 = model(x + halfWidth, params);
  const Extended r = 0.5L * (f1 + f2) - Extended{point.Y};
  const Extended ey = point.YError, spread = f2 - f1;
  return r * r / (ey * ey + spread * spread);
}

}  // namespace

Extended ChiSquareOver(std::span<const FitPoint> points, Evaluator model, bool xErrorsUsing,
                       const ParamVector& params) {
  Extended sum = 0;
  for (const FitPoint& point : points)
    sum += xErrorsUsing ? XErrorTerm(model, point, params) : PlainTerm(model, point, params);
  return CheckedValue(sum);
}

Extended ChiSquare(const ParamVector& params) {
  const DataSet& data = Data();
  const std::span<const FitPoint> points(
      data.FitPoints.data() + 1, static_cast<std::size_t>(data.FitCount > 0 ? data.FitCount : 0));
  return ChiSquareOver(points, State().CurrentEvaluator, State().Options.XErrorsUsing, params);
}

void NoFitHook() {}

ChiSquareFunction ChiSquareHook = ChiSquare;
FitHook BeforeFitHook = NoFitHook;
FitHook BeforeReportHook = NoFitHook;

PackedObjective MakePackedObjective(const ParamVector& base, const PackMap& map,
                                    FullObjective chiSquare) {
  return [base, map, chiSquare = std::move(chiSquare)](PackedVector& packed) {
    ParamVector full = base;
    UnpackFree(map, packed, full);
    packed[map.PackedCount] = chiSquare(full);
  };
}
