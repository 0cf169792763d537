/*
 * Finds how far each parameter can move to either side of the best point before chi-square,
 * minimised again over the other parameters, has risen by kChiSquareRise. ProfilesAt sets the
 * target and runs ProfileSide once per parameter and direction; that brackets the crossing by
 * doubling the distance, then closes in on it. Each chi-square it needs comes from Profile::At,
 * which remembers where the others settled, so the order of calls affects the starting points.
 */
#include "fit/profile_errors.h"

#include <cmath>
#include <optional>
#include <vector>

#include "fit/error_analysis.h"
#include "fit/jacobian.h"
#include "platform/fault.h"

namespace {

constexpr Extended kChiSquareRise = 1.0L;

// A re-minimisation without progress reports, in either space.
LeastSquaresOutcome MinimizeQuietly(const LeastSquaresProblem& problem, PackedVector& x,
                                    int limit) {
  bool stop = false;
  return MinimizeLeastSquares(problem, x, limit, nullptr, stop);
}

LeastSquaresOutcome MinimizeQuietly(const WideLeastSquaresProblem& problem, WideVector& x,
                                    int limit) {
  return MinimizeLeastSquares(problem, x, limit);
}

// The chi-square minimised over every element but p, with p held at a value; others
// holds the full point of the last profile point and starts the next minimisation.
template <typename V>
class Profile {
 public:
  // The problem is held by reference and must outlive this object. The callbacks that At stores in
  // reduced_ capture this, so a copied or moved Profile would still call into the old one.
  Profile(const BasicLeastSquaresProblem<V>& problem, int p, const V& best, int limit)
      : problem_(problem), p_(p), point_(best), limit_(limit) {
    const int n = problem.FreeCount;
    other_.assign(static_cast<std::size_t>(n) + 1, 0);
    reduced_.Steps = reduced_.Lower = reduced_.Upper = SpaceFor<V>::NewVector(n - 1);
    // k walks the full elements and j the reduced ones, falling one behind after p: with n = 3 and
    // p = 2, other_ maps 1 to 1 and 2 to 3.
    for (int k = 1, j = 1; k <= n; ++k) {
      if (k == p) continue;
      other_[static_cast<std::size_t>(j)] = k;
      reduced_.Steps[j] = problem.Steps[k];
      reduced_.Lower[j] = problem.Lower[k];
      reduced_.Upper[j] = problem.Upper[k];
      ++j;
    }
    reduced_.FreeCount = n - 1;
    reduced_.Tolerances = problem.Tolerances;
  }

  // The profile chi-square at value, or none when the model faults or the minimisation
  // does not settle.
  std::optional<Extended> At(Extended value) {
    const int n = problem_.FreeCount;
    V full = point_;
    full[p_] = value;
    try {
      // With a single parameter nothing is left to minimise, so the squared residuals are summed
      // directly.
      if (n == 1) {
        ResidualVector r;
        problem_.Residuals(full, r);
        Extended sum = 0;
        for (const Extended e : r) sum += e * e;
        return sum;
      }
      // full is captured by value because the callback stays in reduced_ after this call returns;
      // each call replaces it with one holding the new value of p.
      reduced_.Residuals = [this, full](const V& y, ResidualVector& r) {
        V point = full;
        for (int j = 1; j < problem_.FreeCount; ++j) point[Other(j)] = y[j];
        problem_.Residuals(point, r);
      };
      if (problem_.Jacobian) {
        reduced_.Jacobian = [this, full](const V& y, ResidualJacobian& jacobian) {
          V point = full;
          for (int j = 1; j < problem_.FreeCount; ++j) point[Other(j)] = y[j];
          ResidualJacobian all;
          problem_.Jacobian(point, all);
          std::vector<int> columns;
          // Jacobian columns count from 0 and elements from 1; for n = 3 and p = 2 columns 0 and 2
          // are kept.
          for (int j = 1; j < problem_.FreeCount; ++j) columns.push_back(Other(j) - 1);
          jacobian = JacobianColumns(all, columns);
        };
      }
      V y = SpaceFor<V>::NewVector(n - 1);
      for (int j = 1; j < n; ++j) y[j] = full[Other(j)];
      const LeastSquaresOutcome outcome = MinimizeQuietly(reduced_, y, limit_);
      if (!outcome.Converged) return std::nullopt;
      // Reached only after convergence, so a failed minimisation leaves the previous starting
      // point intact.
      for (int j = 1; j < n; ++j) point_[Other(j)] = y[j];
      // The reduced problem has n - 1 parameters, which puts its chi-square in element n.
      return y[n];
    } catch (const RunTimeFault& f) {
      // A break must end the whole calculation; other faults only make this profile point
      // unavailable.
      if (f.code() == fault::kBreak) throw;
      return std::nullopt;
    }
  }

 private:
  int Other(int j) const { return other_[static_cast<std::size_t>(j)]; }

  const BasicLeastSquaresProblem<V>& problem_;
  int p_;
  V point_;
  int limit_;
  BasicLeastSquaresProblem<V> reduced_;
  std::vector<int> other_;  // the element of the full point of each reduced one
};

// The distance along direction (+1 or -1) at which the profile reaches target.
template <typename V>
std::optional<Extended> ProfileSide(Profile<V>& profile, const BasicLeastSquaresProblem<V>& problem,
                                    int p, const V& best, Extended first, int direction,
                                    Extended target, Extended tol) {
  const Extended bound = direction > 0 ? problem.Upper[p] : problem.Lower[p];
  const Extended room = std::fabs(bound - best[p]);
  Extended t0 = 0, f0 = best[problem.FreeCount + 1] - target;
  Extended t1 = first;
  Extended f1 = 0;
  for (int doubling = 0;; ++doubling) {
    // A t0 at the bound means chi-square was still below target there, so this side has no
    // crossing. With first = 1 and room = 3 the distances tried are 1, 2 and 3, the last cut from
    // 4.
    if (doubling > kProfileDoublings || t0 >= room) return std::nullopt;
    if (t1 > room) t1 = room;
    const auto chi = profile.At(best[p] + direction * t1);
    if (!chi) return std::nullopt;
    f1 = *chi - target;
    if (f1 >= 0) break;
    t0 = t1;
    f0 = f1;
    t1 *= 2;
  }
  // Regula falsi with the Illinois change: an end kept twice running has its value halved.
  int lastMoved = 0;  // -1: the inner end moved last, +1: the outer end
  if (std::fabs(f1) < tol) return t1;
  for (int step = 0; step < kProfileSteps; ++step) {
    // The bracket keeps f0 below 0 and f1 at or above it, so the divisor is positive. If
    // chi-square rises as t squared / 4, ends at 1.5 (f0 = -0.4375) and 3 (f1 = 1.25) give t =
    // 1.889; the true crossing is 2.
    const Extended t = t1 - f1 * (t1 - t0) / (f1 - f0);
    const auto chi = profile.At(best[p] + direction * t);
    if (!chi) return std::nullopt;
    const Extended f = *chi - target;
    if (std::fabs(f) < tol) return t;
    if (f < 0) {
      t0 = t;
      f0 = f;
      // The smaller f1 pulls the next t towards the outer end, which might otherwise stay put
      // while the inner one creeps. Halving keeps the sign, so the bracket still holds.
      if (lastMoved < 0) f1 /= 2;
      lastMoved = -1;
    } else {
      t1 = t;
      f1 = f;
      if (lastMoved > 0) f0 /= 2;
      lastMoved = 1;
    }
  }
  return std::nullopt;
}

template <typename V>
BasicProfileErrorResult<V> ProfilesAt(const BasicLeastSquaresProblem<V>& problem, const V& best,
                                      const V& firstDistance, Extended chiAccuracy, int limit) {
  const int n = problem.FreeCount;
  BasicProfileErrorResult<V> result{SpaceFor<V>::NewVector(n), SpaceFor<V>::NewVector(n),
                                    SpaceFor<V>::NewFlags(n), SpaceFor<V>::NewFlags(n)};
  const Extended target = best[n + 1] + kChiSquareRise;
  const Extended tol = SecantTolerance(chiAccuracy, target);
  for (int p = 1; p <= n; ++p) {
    Extended first = std::fabs(firstDistance[p]);
    // Written as a negated test so that a NaN distance also takes the fallback.
    if (!(first > 0) || !std::isfinite(first))
      first = 1e3L * DifferenceStep(best[p], problem.Steps[p]);
    for (const int direction : {-1, 1}) {
      // A fresh Profile for each side starts from the best point again, not from where the other
      // side's walk ended.
      Profile<V> profile(problem, p, best, limit);
      const auto distance = ProfileSide(profile, problem, p, best, first, direction, target, tol);
      // A side without a crossing is skipped without setting its flag, so a distance counts only
      // where its flag is true.
      if (!distance) continue;
      (direction < 0 ? result.Left : result.Right)[p] = *distance;
      (direction < 0 ? result.LeftFound : result.RightFound)[p] = true;
    }
  }
  return result;
}

}  // namespace

// The chi-square in element n + 1 of best must belong to that point, since the target is measured
// from it.
ProfileErrorResult ProfileErrors(const LeastSquaresProblem& problem, const PackedVector& best,
                                 const PackedVector& firstDistance, Extended chiAccuracy,
                                 int limit) {
  return ProfilesAt(problem, best, firstDistance, chiAccuracy, limit);
}

WideProfileErrorResult ProfileErrors(const WideLeastSquaresProblem& problem, const WideVector& best,
                                     const WideVector& firstDistance, Extended chiAccuracy,
                                     int limit) {
  return ProfilesAt(problem, best, firstDistance, chiAccuracy, limit);
}
