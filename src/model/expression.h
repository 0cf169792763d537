// Typed formulas. EvaluateExpression reads a formula text (after the leading "." or "+"
// change, which it makes in the caller's text) and gives its value and the error
// position: 0 if the whole text was read, else the position (from 1) where reading
// stopped; arithmetic faults are raised (200, 205, 207). The parsed form is cached.
#pragma once

#include <string>

#include "model/expression_variables.h"
#include "state/evaluator.h"

struct ExpressionResult {
  Extended Value = 0;
  Word ErrorPos = 0;
};

ExpressionResult EvaluateExpression(std::string& text, const ExpressionVariables& vars);
ExpressionResult EvaluateExpression(std::string& text);  // with ExpressionVars()

// The check of a typed formula: the error position as EvaluateExpression gives it, and
// the fault code (0 if none) that a trial evaluation with vars met. The trial's fault is
// reported here only, never raised, so a formula read to its end is accepted whatever
// the values of the variables are at the time.
struct ExpressionCheck {
  Word ErrorPos = 0;
  Word TrialFault = 0;
};

ExpressionCheck CheckExpression(std::string& text, const ExpressionVariables& vars);

// Sets X and Y of ExpressionVars() to 1.1, the values a typed formula is tried with.
void SetEntryTrialVariables();

// The check at formula entry: sets X and Y of ExpressionVars() to 1.1 and checks the text
// with those variables and the current A to D.
ExpressionCheck CheckEnteredExpression(std::string& text);

// X := x and A to D := p[1] to p[4], the variables the evaluator of catalogue entry 1 sets.
void SetModelVariables(ExpressionVariables& vars, Extended x, const ParamVector& p);

// The evaluator of catalogue entry 1: X := x, A to D := p[1] to p[4], then the value of the
// formula CurrentTitle, however far it could be read.
Extended HandEnteredFunction(Extended x, const ParamVector& p);
