// A model function made ready for many evaluations with one parameter vector, without the
// fault-flag test after each one: a built-in function's computation, or a typed formula
// prepared for the parameters. Its values are those of the evaluator whenever no fault
// flag is raised, so a caller evaluates many points, tests the flags once, and only when
// one is set evaluates again through the evaluator to meet the first fault. Preparing and
// running touch no shared state (ModelStateLock guards what preparing reads), so several
// threads may use models of their own at once.
#pragma once

#include <array>
#include <mutex>

#include "model/builtin_functions.h"
#include "model/formula_code.h"
#include "state/evaluator.h"

class UncheckedModel {
 public:
  // Ready for model and p; false when model has no unchecked form, or a typed formula's
  // parameter-only part raises a fault flag.
  bool Prepare(Evaluator model, const ParamVector& p);

  Extended operator()(Extended x) {
    switch (kind_) {
      case Kind::kBody:
        return body_(x, *params_);
      case Kind::kPeak:
        return PeakValue(peaks_[0], x);
      case Kind::kTwoPeaks:
        return PeakValue(peaks_[0], x) + PeakValue(peaks_[1], x);
      case Kind::kFormula:
        break;
    }
    vars_.X = x;
    return RunPreparedFormula<1>(prepared_, {&vars_})[0];
  }

  // The values at x1 and x2, as two calls give them.
  std::array<Extended, 2> Twice(Extended x1, Extended x2) {
    if (kind_ != Kind::kFormula) return {(*this)(x1), (*this)(x2)};
    vars_.X = x1, second_.X = x2;
    return RunPreparedFormula<2>(prepared_, {&vars_, &second_});
  }

  // Leaves the formula variables as the evaluator would after its last evaluation at x
  // (X and A to D set); nothing for a built-in function.
  void LeaveVariables(Extended x) const;

 private:
  enum class Kind { kBody, kPeak, kTwoPeaks, kFormula };
  Kind kind_ = Kind::kBody;
  Evaluator body_ = nullptr;
  const ParamVector* params_ = nullptr;
  std::array<GaussPeak, 2> peaks_;
  PreparedFormula prepared_;
  ExpressionVariables vars_, second_;
};

// True when model has an unchecked form.
bool HasUncheckedForm(Evaluator model);

// Held while the shared formula state (the parsed-form cache and the formula variables)
// is read or changed by a thread that may run beside others.
std::mutex& ModelStateLock();
