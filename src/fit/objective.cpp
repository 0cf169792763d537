#include "fit/objective.h"

#include <array>

#include "fit/chi_square_terms.h"
#include "model/unchecked_model.h"
#include "platform/fault.h"
#include "platform/math_faults.h"
#include "state/program_state.h"

namespace {

Extended PlainTerm(Extended f, const FitPoint& point) {
  return ::PlainTerm(f, point.Y, point.YError);
}

Extended XErrorTerm(Extended f1, Extended f2, const FitPoint& point) {
  return ::XErrorTerm(f1, f2, point.Y, point.YError);
}

std::array<Extended, 2> Ends(const FitPoint& point) {
  return ::IntervalEnds(point.X, point.XError);
}

// Evaluates point after point, each interval's left end first: the order that meets the
// first fault.
template <typename Model>
Extended Sum(std::span<const FitPoint> points, Model& model, bool xErrorsUsing) {
  Extended sum = 0;
  for (const FitPoint& point : points) {
    if (xErrorsUsing) {
      const auto [left, right] = Ends(point);
      const Extended f1 = model(left);
      sum += XErrorTerm(f1, model(right), point);
    } else {
      sum += PlainTerm(model(point.X), point);
    }
  }
  return sum;
}

// The same terms added in the same order, the model evaluated at two abscissae at once:
// an interval's two ends, or two points.
Extended SumInPairs(std::span<const FitPoint> points, UncheckedModel& model, bool xErrorsUsing) {
  Extended sum = 0;
  if (xErrorsUsing) {
    for (const FitPoint& point : points) {
      const auto [left, right] = Ends(point);
      const auto [f1, f2] = model.Twice(left, right);
      sum += XErrorTerm(f1, f2, point);
    }
    return sum;
  }
  std::size_t i = 0;
  for (; i + 1 < points.size(); i += 2) {
    const auto [f1, f2] = model.Twice(points[i].X, points[i + 1].X);
    sum += PlainTerm(f1, points[i]);
    sum += PlainTerm(f2, points[i + 1]);
  }
  if (i < points.size()) sum += PlainTerm(model(points[i].X), points[i]);
  return sum;
}

// Where the last evaluation of a sum over points took place.
Extended LastAbscissa(std::span<const FitPoint> points, bool xErrorsUsing) {
  const FitPoint& last = points.back();
  return xErrorsUsing ? Extended{last.X} + 0.5L * Extended{last.XError} : Extended{last.X};
}

// The sum through the unchecked form, the flags tested once at its end; false when it
// has none, a flag was raised or a fault met (the flags are then cleared).
bool UncheckedSum(std::span<const FitPoint> points, Evaluator model, bool xErrorsUsing,
                  const ParamVector& params, Extended& sum) {
  thread_local UncheckedModel fast;  // kept, so a formula's steps reuse their storage
  if (!fast.Prepare(model, params)) return false;
  ClearMathFlags();
  try {
    const volatile Extended value = SumInPairs(points, fast, xErrorsUsing);
    if (!MathFaultPending()) {
      if (!points.empty()) fast.LeaveVariables(LastAbscissa(points, xErrorsUsing));
      sum = value;
      return true;
    }
  } catch (const RunTimeFault&) {
  }
  ClearMathFlags();
  return false;
}

}  // namespace

// Evaluating point by point through the checked evaluator meets the first fault and
// raises its code; it is needed only when the unchecked sum was refused.
Extended ChiSquareOver(std::span<const FitPoint> points, Evaluator model, bool xErrorsUsing,
                       const ParamVector& params) {
  Extended sum = 0;
  if (UncheckedSum(points, model, xErrorsUsing, params, sum)) return CheckedValue(sum);
  const std::lock_guard lock(ModelStateLock());
  auto checked = [model, &params](Extended x) { return model(x, params); };
  return CheckedValue(Sum(points, checked, xErrorsUsing));
}

Extended ChiSquare(const ParamVector& params) {
  const DataSet& data = Data();
  const std::span<const FitPoint> points(
      data.FitPoints.data() + 1, static_cast<std::size_t>(data.FitCount > 0 ? data.FitCount : 0));
  return ChiSquareOver(points, State().CurrentEvaluator, State().Options.XErrorsUsing, params);
}

void NoFitHook() {}

bool ChiSquareHookThreadSafe() {
  return ChiSquareHook == ChiSquare && HasUncheckedForm(State().CurrentEvaluator);
}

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
