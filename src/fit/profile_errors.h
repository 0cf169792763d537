// Profile errors: for each free parameter, the distances down and up from the minimum to
// where the profile chi-square (the minimum over the other free parameters, this one
// held) reaches the minimum + 1. Unlike the conditional left and right errors, which hold
// the others at their best values, they follow correlations. Each side walks out from a
// first distance (the conditional error), doubling it until the rise is passed (at most
// kProfileDoublings times), then finds the crossing by regula falsi to the tolerance
// SecantTolerance gives (at most kProfileSteps steps); each profile point re-minimises the
// others by Levenberg-Marquardt from the previous point's values. A side that reaches a
// bound before the rise, meets a model fault or does not settle has no error.
#pragma once

#include <array>

#include "fit/levenberg_marquardt.h"

constexpr int kProfileDoublings = 40;
constexpr int kProfileSteps = 60;

template <typename V>
struct BasicProfileErrorResult {
  V Left{}, Right{};  // elements 1..n
  FlagsFor<V> LeftFound{}, RightFound{};
};
using ProfileErrorResult = BasicProfileErrorResult<PackedVector>;
using WideProfileErrorResult = BasicProfileErrorResult<WideVector>;

// best: the minimum (element n + 1 its sum of squares); firstDistance: per element, where
// each side's walk begins; chiAccuracy as the chi-square row stores it; limit: the
// iterations of each re-minimisation.
ProfileErrorResult ProfileErrors(const LeastSquaresProblem& problem, const PackedVector& best,
                                 const PackedVector& firstDistance, Extended chiAccuracy,
                                 int limit);
WideProfileErrorResult ProfileErrors(const WideLeastSquaresProblem& problem, const WideVector& best,
                                     const WideVector& firstDistance, Extended chiAccuracy,
                                     int limit);
