// A reference reader of the formula language: it computes while it reads the text, one
// operation at a time, and raises each arithmetic fault at once. Tests and the formula fuzz
// target compare the parsed form with it; the formula benchmark times it as the cost of
// reading the text at every evaluation.
#pragma once

#include <string>

#include "model/expression_variables.h"
#include "platform/types.h"

struct FormulaReading {
  Extended value = 0;
  Word errorPos = 0;  // 0 when the whole text was read
  Word fault = 0;     // the run-time fault met, 0 for none
};

FormulaReading ReadFormulaText(const std::string& text, const ExpressionVariables& vars);

// The program's own evaluation of the text (EvaluateExpression, parsed and cached), with a
// fault it raises as the reading's fault.
FormulaReading EvaluatedReading(const std::string& text, const ExpressionVariables& vars);

// The same first fault, or without a fault the same error position and the same value
// bit for bit.
bool SameReading(const FormulaReading& a, const FormulaReading& b);
