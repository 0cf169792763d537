#include "fit/formula_objective.h"

#include <vector>

#include "fit/chi_square_terms.h"
#include "platform/fault.h"

namespace {

// The model's values at the table's points; with x errors two per point, the left end of
// the interval then the right one, the other x columns as they are.
const std::vector<Extended>& ModelValues(const DataTable& table, const BatchModel& model,
                                         bool xErrorsUsing, std::span<const Extended> params) {
  thread_local std::vector<Extended> values;
  thread_local std::vector<std::vector<Extended>> ends;
  const std::size_t n = table.Count(), columns = static_cast<std::size_t>(model.VariableCount());
  std::vector<const Extended*> x(columns);
  if (!xErrorsUsing) {
    for (std::size_t j = 0; j < columns; ++j) x[j] = table.X[j].data();
    values.resize(n);
    model.Values(params, {n, x}, values);
    return values;
  }
  ends.resize(columns);
  for (std::size_t j = 0; j < columns; ++j) {
    ends[j].resize(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
      const auto [left, right] = IntervalEnds(table.X[j][i], j == 0 ? table.XError[i] : 0);
      ends[j][2 * i] = left;
      ends[j][2 * i + 1] = right;
    }
    x[j] = ends[j].data();
  }
  values.resize(2 * n);
  model.Values(params, {2 * n, x}, values);
  return values;
}

// The residual of point i, whose model value is f, or f1 and f2 at the interval's ends.
Extended Residual(const DataTable& table, std::size_t i, const std::vector<Extended>& f,
                  bool xErrorsUsing) {
  if (!xErrorsUsing) return PlainResidual(f[i], table.Y[i], table.YError[i]);
  return XErrorResidual(f[2 * i], f[2 * i + 1], table.Y[i], table.YError[i]);
}

}  // namespace

Extended FormulaChiSquare(const DataTable& table, const BatchModel& model, bool xErrorsUsing,
                          std::span<const Extended> params) {
  const std::vector<Extended>& f = ModelValues(table, model, xErrorsUsing, params);
  Extended sum = 0;
  for (std::size_t i = 0; i < table.Count(); ++i)
    sum += xErrorsUsing ? XErrorTerm(f[2 * i], f[2 * i + 1], table.Y[i], table.YError[i])
                        : PlainTerm(f[i], table.Y[i], table.YError[i]);
  return CheckedValue(sum);
}

void FormulaResiduals(const DataTable& table, const BatchModel& model, bool xErrorsUsing,
                      std::span<const Extended> params, ResidualVector& residuals) {
  const std::vector<Extended>& f = ModelValues(table, model, xErrorsUsing, params);
  residuals.resize(table.Count());
  for (std::size_t i = 0; i < table.Count(); ++i)
    residuals[i] = CheckedValue(Residual(table, i, f, xErrorsUsing));
}

void FormulaJacobian(const DataTable& table, const BatchModel& model,
                     std::span<const Extended> params, ResidualJacobian& jacobian) {
  thread_local std::vector<Extended> values;
  const std::size_t n = table.Count(), columns = model.ParameterCount();
  std::vector<const Extended*> x(static_cast<std::size_t>(model.VariableCount()));
  for (std::size_t j = 0; j < x.size(); ++j) x[j] = table.X[j].data();
  values.resize(n);
  jacobian.Rows = static_cast<int>(n);
  jacobian.Columns = static_cast<int>(columns);
  jacobian.Values.resize(n * columns);
  model.ValuesAndDerivatives(params, {n, x}, values, jacobian.Values);
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t k = 0; k < columns; ++k) jacobian.Values[i * columns + k] /= table.YError[i];
}
