/*
 * The shared set is a function-local static, built on first call.
 */
#include "model/expression_variables.h"

ExpressionVariables& ExpressionVars() {
  static ExpressionVariables vars;
  return vars;
}
