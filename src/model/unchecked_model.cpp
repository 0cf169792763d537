/*
 * Readies a model for repeated evaluation, trying Gaussian peaks first, then a built-in body, then
 * the typed formula, whose shared state is read under a lock.
 */
#include "model/unchecked_model.h"

#include "model/expression.h"
#include "model/formula_cache.h"
#include "state/program_state.h"

bool UncheckedModel::Prepare(Evaluator model, const ParamVector& p) {
  // Only the address is kept, so p must outlive the evaluations.
  params_ = &p;
  switch (GaussPeaksOf(model, p, peaks_)) {
    case 1:
      kind_ = Kind::kPeak;
      return true;
    case 2:
      kind_ = Kind::kTwoPeaks;
      return true;
  }
  body_ = UncheckedBuiltIn(model);
  kind_ = Kind::kBody;
  if (body_) return true;
  // On this false body_ is null, so the object must not be evaluated.
  if (model != HandEnteredFunction) return false;
  kind_ = Kind::kFormula;
  const std::lock_guard lock(ModelStateLock());
  vars_ = ExpressionVars();
  SetModelVariables(vars_, 0, p);
  // The second set lets Twice hold two X values at once.
  second_ = vars_;
  return PrepareFormula(CachedFormula(State().CurrentTitle).Code, vars_, prepared_);
}

void UncheckedModel::LeaveVariables(Extended x) const {
  if (kind_ != Kind::kFormula) return;
  const std::lock_guard lock(ModelStateLock());
  SetModelVariables(ExpressionVars(), x, *params_);
}

bool HasUncheckedForm(Evaluator model) {
  return model == HandEnteredFunction || UncheckedBuiltIn(model) != nullptr;
}

std::mutex& ModelStateLock() {
  static std::mutex lock;
  return lock;
}
