#include "fit/profile_errors.h"

#include <cmath>
#include <optional>

#include "fit/error_analysis.h"
#include "fit/jacobian.h"
#include "platform/fault.h"

namespace {

constexpr Extended kChiSquareRise = 1.0L;

// The chi-square minimised over every element but p, with p held at a value; others
// holds the full point of the last profile point and starts the next minimisation.
class Profile {
 public:
  Profile(const LeastSquaresProblem& problem, int p, const PackedVector& best, int limit)
      : problem_(problem), p_(p), point_(best), limit_(limit) {
    const int n = problem.FreeCount;
    for (int k = 1, j = 1; k <= n; ++k) {
      if (k == p) continue;
      other_[j] = k;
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
    PackedVector full = point_;
    full[p_] = value;
    try {
      if (n == 1) {
        ResidualVector r;
        problem_.Residuals(full, r);
        Extended sum = 0;
        for (const Extended e : r) sum += e * e;
        return sum;
      }
      reduced_.Residuals = [this, full](const PackedVector& y, ResidualVector& r) {
        PackedVector point = full;
        for (int j = 1; j < problem_.FreeCount; ++j) point[other_[j]] = y[j];
        problem_.Residuals(point, r);
      };
      PackedVector y{};
      for (int j = 1; j < n; ++j) y[j] = full[other_[j]];
      bool stop = false;
      const LeastSquaresOutcome outcome = MinimizeLeastSquares(reduced_, y, limit_, nullptr, stop);
      if (!outcome.Converged) return std::nullopt;
      for (int j = 1; j < n; ++j) point_[other_[j]] = y[j];
      return y[n];
    } catch (const RunTimeFault& f) {
      if (f.code() == fault::kBreak) throw;
      return std::nullopt;
    }
  }

 private:
  const LeastSquaresProblem& problem_;
  int p_;
  PackedVector point_;
  int limit_;
  LeastSquaresProblem reduced_;
  std::array<int, kParamSlots + 1> other_{};
};

// The distance along direction (+1 or -1) at which the profile reaches target.
std::optional<Extended> ProfileSide(Profile& profile, const LeastSquaresProblem& problem, int p,
                                    const PackedVector& best, Extended first, int direction,
                                    Extended target, Extended tol) {
  const Extended bound = direction > 0 ? problem.Upper[p] : problem.Lower[p];
  const Extended room = std::fabs(bound - best[p]);
  Extended t0 = 0, f0 = best[problem.FreeCount + 1] - target;
  Extended t1 = first;
  Extended f1 = 0;
  for (int doubling = 0;; ++doubling) {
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
    const Extended t = t1 - f1 * (t1 - t0) / (f1 - f0);
    const auto chi = profile.At(best[p] + direction * t);
    if (!chi) return std::nullopt;
    const Extended f = *chi - target;
    if (std::fabs(f) < tol) return t;
    if (f < 0) {
      t0 = t;
      f0 = f;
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

}  // namespace

ProfileErrorResult ProfileErrors(const LeastSquaresProblem& problem, const PackedVector& best,
                                 const PackedVector& firstDistance, Extended chiAccuracy,
                                 int limit) {
  ProfileErrorResult result;
  const int n = problem.FreeCount;
  const Extended target = best[n + 1] + kChiSquareRise;
  const Extended tol = SecantTolerance(chiAccuracy, target);
  for (int p = 1; p <= n; ++p) {
    Extended first = std::fabs(firstDistance[p]);
    if (!(first > 0) || !std::isfinite(first))
      first = 1e3L * DifferenceStep(best[p], problem.Steps[p]);
    for (const int direction : {-1, 1}) {
      Profile profile(problem, p, best, limit);
      const auto distance = ProfileSide(profile, problem, p, best, first, direction, target, tol);
      if (!distance) continue;
      (direction < 0 ? result.Left : result.Right)[p] = *distance;
      (direction < 0 ? result.LeftFound : result.RightFound)[p] = true;
    }
  }
  return result;
}
