/*
 * Computes chi-square, residuals and residual derivatives of a compiled model over a data table.
 * The model first fills a buffer with its values, on several threads where the estimated time pays
 * for them, and the calling thread then goes through that buffer in point order. OverRanges does
 * the sharing; when it returns false, its caller repeats the whole pass serially. The buffers are
 * thread_local, so calling threads do not share them.
 */
#include "fit/formula_objective.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "fit/chi_square_terms.h"
#include "platform/fault.h"
#include "platform/parallel_tasks.h"

namespace {

// Ranges start at multiples of this, so a shared pass cuts the points at the same places as a
// serial one.
constexpr std::size_t kRangeMultiple = 64;  // the model's chunk of points

double PassSeconds(std::size_t points, const BatchModel& model) {
  return kFormulaStepSeconds * static_cast<double>(points) *
         static_cast<double>(model.Code().VaryingSteps.size() + 1);
}

int PassThreads(std::size_t points, const BatchModel& model, int available) {
  if (available < 2 || InTaskThread()) return 1;
  const double serial = PassSeconds(points, model);
  // One thread at most per full chunk: 200 points allow 3 however many are available. Below 64
  // points this is 0, and the max below keeps the result at 1 or more.
  const int most = static_cast<int>(
      std::min<std::size_t>(static_cast<std::size_t>(available), points / kRangeMultiple));
  return std::max(1, ThreadsWorthStarting(
                         serial, [serial](int t) { return serial / t; }, most));
}

// pass(points of a range, first, count) over ranges of the points on the threads worth
// using; false when that is one thread or a range faulted: the caller then runs the whole
// pass itself.
template <typename Pass>
bool OverRanges(const BatchModel& model, const BatchPoints& points, int available, Pass pass) {
  const int threads = PassThreads(points.Count, model, available);
  if (threads < 2) return false;
  // Rounded up to cover the points, then to whole chunks, which can leave fewer ranges than
  // threads: 200 points on 3 threads give 67, then 128, so 2 ranges of 128 and 72 points.
  std::size_t per = (points.Count + threads - 1) / static_cast<std::size_t>(threads);
  per = (per + kRangeMultiple - 1) / kRangeMultiple * kRangeMultiple;
  const int ranges = static_cast<int>((points.Count + per - 1) / per);
  std::atomic<bool> faulted = false;
  RunTasks(ranges, ranges, [&](int k) {
    const std::size_t first = static_cast<std::size_t>(k) * per;
    const std::size_t count = std::min(per, points.Count - first);
    // Each task shifts its own copy of the column pointers, since the original list is shared;
    // element 0 of a range is then point first of the table.
    std::vector<const Extended*> columns(points.Columns.begin(), points.Columns.end());
    for (const Extended*& c : columns) c += first;
    try {
      pass(BatchPoints{count, columns}, first, count);
    } catch (...) {
      // The exception must not leave the task, and its kind is dropped: another range may hold an
      // earlier fault, which the serial repeat will meet first.
      faulted = true;
    }
  });
  return !faulted;
}

void Values(const BatchModel& model, std::span<const Extended> params, const BatchPoints& points,
            std::span<Extended> values, int threads) {
  const bool shared = OverRanges(model, points, threads,
                                 [&](const BatchPoints& range, std::size_t first, std::size_t n) {
                                   model.Values(params, range, values.subspan(first, n));
                                 });
  if (!shared) model.Values(params, points, values);
}

// The model's values at the table's points; with x errors two per point, the left end of
// the interval then the right one, the other x columns as they are.
const std::vector<Extended>& ModelValues(const DataTable& table, const BatchModel& model,
                                         bool xErrorsUsing, std::span<const Extended> params,
                                         int threads) {
  // The returned reference is to this buffer, so its contents hold only until the next call on the
  // same thread.
  thread_local std::vector<Extended> values;
  thread_local std::vector<std::vector<Extended>> ends;
  const std::size_t n = table.Count(), columns = static_cast<std::size_t>(model.VariableCount());
  std::vector<const Extended*> x(columns);
  if (!xErrorsUsing) {
    for (std::size_t j = 0; j < columns; ++j) x[j] = table.X[j].data();
    values.resize(n);
    Values(model, params, {n, x}, values, threads);
    return values;
  }
  ends.resize(columns);
  for (std::size_t j = 0; j < columns; ++j) {
    ends[j].resize(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
      // Only the first x column has an error; the others get 0. Point 3 fills elements 6 and 7,
      // the layout by which Residual and FormulaChiSquare read the values back.
      const auto [left, right] = IntervalEnds(table.X[j][i], j == 0 ? table.XError[i] : 0);
      ends[j][2 * i] = left;
      ends[j][2 * i + 1] = right;
    }
    x[j] = ends[j].data();
  }
  values.resize(2 * n);
  Values(model, params, {2 * n, x}, values, threads);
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
                          std::span<const Extended> params, int threads) {
  const std::vector<Extended>& f = ModelValues(table, model, xErrorsUsing, params, threads);
  Extended sum = 0;
  for (std::size_t i = 0; i < table.Count(); ++i)
    sum += xErrorsUsing ? XErrorTerm(f[2 * i], f[2 * i + 1], table.Y[i], table.YError[i])
                        : PlainTerm(f[i], table.Y[i], table.YError[i]);
  // One check covers every term, since a sum that has become infinite or NaN cannot turn finite
  // again.
  return CheckedValue(sum);
}

void FormulaResiduals(const DataTable& table, const BatchModel& model, bool xErrorsUsing,
                      std::span<const Extended> params, ResidualVector& residuals, int threads) {
  const std::vector<Extended>& f = ModelValues(table, model, xErrorsUsing, params, threads);
  residuals.resize(table.Count());
  for (std::size_t i = 0; i < table.Count(); ++i)
    residuals[i] = CheckedValue(Residual(table, i, f, xErrorsUsing));
}

void FormulaJacobian(const DataTable& table, const BatchModel& model,
                     std::span<const Extended> params, ResidualJacobian& jacobian, int threads) {
  thread_local std::vector<Extended> values;
  const std::size_t n = table.Count(), columns = model.ParameterCount();
  std::vector<const Extended*> x(static_cast<std::size_t>(model.VariableCount()));
  for (std::size_t j = 0; j < x.size(); ++j) x[j] = table.X[j].data();
  values.resize(n);
  jacobian.Rows = static_cast<int>(n);
  jacobian.Columns = static_cast<int>(columns);
  jacobian.Values.resize(n * columns);
  // Spans taken here: in the threads' tasks the thread_local names are the threads' own.
  const std::span<Extended> all(values), rows(jacobian.Values);
  const bool shared = OverRanges(
      model, {n, x}, threads, [&](const BatchPoints& range, std::size_t first, std::size_t count) {
        // Derivatives lie row by row, one row per point: with 4 parameters a range from point 128
        // starts at element 512.
        model.ValuesAndDerivatives(params, range, all.subspan(first, count),
                                   rows.subspan(first * columns, count * columns));
      });
  if (!shared) model.ValuesAndDerivatives(params, {n, x}, values, jacobian.Values);
  // The measured value does not depend on the parameters, so a residual's derivative is the
  // model's divided by the point's error: 6 with an error of 2 gives 3.
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t k = 0; k < columns; ++k) jacobian.Values[i * columns + k] /= table.YError[i];
}

double FormulaPassSeconds(const DataTable& table, const BatchModel& model, bool xErrorsUsing) {
  // With x errors the model is computed at both ends of each interval, hence twice the points.
  return PassSeconds(table.Count() * (xErrorsUsing ? 2 : 1), model);
}

int FormulaPassThreads(const DataTable& table, const BatchModel& model, bool xErrorsUsing,
                       int available) {
  return PassThreads(table.Count() * (xErrorsUsing ? 2 : 1), model, available);
}
