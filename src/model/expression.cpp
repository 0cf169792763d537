/*
 * Runs a formula text through its cached parsed form with a set of variables. Evaluation and
 * checking both write the parsed text back before the run, so the caller keeps that change even
 * when a fault is raised. ExpressionVars() is shared, so values set for one run remain for the
 * next.
 */
#include "model/expression.h"

#include "model/formula_cache.h"
#include "platform/fault.h"
#include "state/program_state.h"

namespace {

constexpr Extended kEntryTrialValue = 1.1L;  // X and Y while a typed formula is checked

}  // namespace

ExpressionResult EvaluateExpression(std::string& text, const ExpressionVariables& vars) {
  Formula& formula = CachedFormula(text);
  text = formula.Code.Text;
  return {RunFormula(formula, vars), formula.Code.ErrorPos};
}

ExpressionResult EvaluateExpression(std::string& text) {
  return EvaluateExpression(text, ExpressionVars());
}

ExpressionCheck CheckExpression(std::string& text, const ExpressionVariables& vars) {
  Formula& formula = CachedFormula(text);
  text = formula.Code.Text;
  ExpressionCheck check{formula.Code.ErrorPos, 0};
  // Parsing stays outside the try, so only a fault raised by the run becomes TrialFault.
  try {
    RunFormula(formula, vars);
  } catch (const RunTimeFault& f) {
    check.TrialFault = f.code();
  }
  return check;
}

void SetEntryTrialVariables() {
  ExpressionVariables& vars = ExpressionVars();
  vars.X = vars.Y = kEntryTrialValue;
}

ExpressionCheck CheckEnteredExpression(std::string& text) {
  SetEntryTrialVariables();
  return CheckExpression(text, ExpressionVars());
}

void SetModelVariables(ExpressionVariables& vars, Extended x, const ParamVector& p) {
  // Y is left alone, so a formula reading it gets the last value set, such as 1.1 after an entry
  // check.
  vars.X = x;
  vars.A = p[1];
  vars.B = p[2];
  vars.C = p[3];
  vars.D = p[4];
}

Extended HandEnteredFunction(Extended x, const ParamVector& p) {
  ExpressionVariables& vars = ExpressionVars();
  SetModelVariables(vars, x, p);
  return RunFormula(CachedFormula(State().CurrentTitle), vars);
}
