#include "fit/table_objective.h"

#include <array>
#include <mutex>

#include "fit/chi_square_terms.h"
#include "model/unchecked_model.h"
#include "platform/fault.h"
#include "platform/math_faults.h"

namespace {

struct TablePoint {
  Extended x, y, xError, yError;
};

TablePoint PointAt(const DataTable& table, std::size_t i) {
  return {table.X[0][i], table.Y[i], table.XError[i], table.YError[i]};
}

std::array<Extended, 2> Ends(const TablePoint& p) { return ::IntervalEnds(p.x, p.xError); }

Extended PlainResidual(Extended f, const TablePoint& p) {
  return ::PlainResidual(f, p.y, p.yError);
}

Extended XErrorResidual(Extended f1, Extended f2, const TablePoint& p) {
  return ::XErrorResidual(f1, f2, p.y, p.yError);
}

Extended PlainTerm(Extended f, const TablePoint& p) { return ::PlainTerm(f, p.y, p.yError); }

Extended XErrorTerm(Extended f1, Extended f2, const TablePoint& p) {
  return ::XErrorTerm(f1, f2, p.y, p.yError);
}

// Hands each point in order to plain(i, f) or, with x errors, withX(i, f1, f2), with the
// model's values there; each interval's left end is evaluated first.
template <typename Model, typename Plain, typename WithX>
void Visit(const DataTable& table, Model& model, bool xErrorsUsing, Plain plain, WithX withX) {
  for (std::size_t i = 0; i < table.Count(); ++i) {
    const TablePoint p = PointAt(table, i);
    if (xErrorsUsing) {
      const auto [left, right] = Ends(p);
      const Extended f1 = model(left);
      withX(i, f1, model(right));
    } else {
      plain(i, model(p.x));
    }
  }
}

// The same visits in the same order, the model evaluated at two abscissae at once.
template <typename Plain, typename WithX>
void VisitInPairs(const DataTable& table, UncheckedModel& model, bool xErrorsUsing, Plain plain,
                  WithX withX) {
  const std::size_t n = table.Count();
  if (xErrorsUsing) {
    for (std::size_t i = 0; i < n; ++i) {
      const auto [left, right] = Ends(PointAt(table, i));
      const auto [f1, f2] = model.Twice(left, right);
      withX(i, f1, f2);
    }
    return;
  }
  const std::vector<Extended>& x = table.X[0];
  std::size_t i = 0;
  for (; i + 1 < n; i += 2) {
    const auto [f1, f2] = model.Twice(x[i], x[i + 1]);
    plain(i, f1);
    plain(i + 1, f2);
  }
  if (i < n) plain(i, model(x[i]));
}

Extended LastAbscissa(const DataTable& table, bool xErrorsUsing) {
  const TablePoint last = PointAt(table, table.Count() - 1);
  return xErrorsUsing ? Ends(last)[1] : last.x;
}

// Runs pass(model) through the model's unchecked form and tests the flags once at its end;
// false when the model has none, a flag was raised or a fault met (the flags are then
// cleared), and the evaluation is to be done again point by point.
template <typename Pass>
bool UncheckedPass(const DataTable& table, Evaluator model, bool xErrorsUsing,
                   const ParamVector& params, Pass pass) {
  thread_local UncheckedModel fast;  // kept, so a formula's steps reuse their storage
  if (!fast.Prepare(model, params)) return false;
  ClearMathFlags();
  try {
    pass(fast);
    if (!MathFaultPending()) {
      if (table.Count() > 0) fast.LeaveVariables(LastAbscissa(table, xErrorsUsing));
      return true;
    }
  } catch (const RunTimeFault&) {
  }
  ClearMathFlags();
  return false;
}

// The point-by-point evaluation, through the checked evaluator.
template <typename Plain, typename WithX>
void CheckedPass(const DataTable& table, Evaluator model, bool xErrorsUsing,
                 const ParamVector& params, Plain plain, WithX withX) {
  const std::lock_guard lock(ModelStateLock());
  auto checked = [model, &params](Extended x) { return model(x, params); };
  Visit(table, checked, xErrorsUsing, plain, withX);
}

}  // namespace

Extended TableChiSquare(const DataTable& table, Evaluator model, bool xErrorsUsing,
                        const ParamVector& params) {
  Extended sum = 0;
  auto plain = [&](std::size_t i, Extended f) { sum += PlainTerm(f, PointAt(table, i)); };
  auto withX = [&](std::size_t i, Extended f1, Extended f2) {
    sum += XErrorTerm(f1, f2, PointAt(table, i));
  };
  volatile Extended result = 0;  // stored before the flags are tested
  const bool fast = UncheckedPass(table, model, xErrorsUsing, params, [&](UncheckedModel& m) {
    VisitInPairs(table, m, xErrorsUsing, plain, withX);
    result = sum;
  });
  if (fast) return CheckedValue(result);
  sum = 0;
  CheckedPass(table, model, xErrorsUsing, params, plain, withX);
  return CheckedValue(sum);
}

void TableResiduals(const DataTable& table, Evaluator model, bool xErrorsUsing,
                    const ParamVector& params, ResidualVector& residuals) {
  residuals.resize(table.Count());
  auto plain = [&](std::size_t i, Extended f) {
    residuals[i] = CheckedValue(PlainResidual(f, PointAt(table, i)));
  };
  auto withX = [&](std::size_t i, Extended f1, Extended f2) {
    residuals[i] = CheckedValue(XErrorResidual(f1, f2, PointAt(table, i)));
  };
  const bool fast = UncheckedPass(table, model, xErrorsUsing, params, [&](UncheckedModel& m) {
    VisitInPairs(table, m, xErrorsUsing, plain, withX);
  });
  if (!fast) CheckedPass(table, model, xErrorsUsing, params, plain, withX);
}
