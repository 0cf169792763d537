// The parsed form of a formula: a postfix program over a stack of extended reals, built
// once from the text by ParseFormula (formula_parser.h). RunFormula computes the value of
// the part of the text that was read, with the given variables, and raises the first
// arithmetic fault the reading of the text would meet (200, 205 or 207). Single-threaded:
// a parsed form keeps the values of its parameter-only parts between runs.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "model/expression_variables.h"
#include "platform/types.h"

// Binary operations come in three forms: the right operand on the stack, in Constant, or
// the variable numbered Variable; the last two stand for a push followed by the first.
enum class FormulaOp : Byte {
  kPushConstant,  // push Constant
  kPushVariable,  // push variable number Variable (0 X, 1 Y, 2 A ... 5 D)
  kDiscard,       // drop the top (an argument that a variable or PI ignores)
  kNegate,
  kAdd,
  kSubtract,
  kMultiply,
  kDivide,
  kPowerRaise,  // exp(l * b), l being ln(a) from kPowerBase: a^b
  kAddConstant,
  kSubtractConstant,
  kMultiplyConstant,
  kDivideConstant,
  kPowerRaiseConstant,
  kAddVariable,
  kSubtractVariable,
  kMultiplyVariable,
  kDivideVariable,
  kPowerRaiseVariable,
  kPowerConstant,  // exp(ln(a) * Constant), kPowerBase and kPowerRaiseConstant in one
  kPowerVariable,  // exp(ln(a) * the variable)
  kPowerBase,      // ln a, the first half of a^b
  kAbs,
  kSqrt,  // square root of the absolute value
  kSqr,
  kSin,
  kCos,
  kArctan,
  kLn,   // ln a, or 0.01 for a <= 0
  kLog,  // ln a / ln 10, or 0.01 for a = 0
  kExp,
  kFact,  // n!, n = a toward zero, 1 for n <= 0
};

struct FormulaStep {
  FormulaOp Op = FormulaOp::kPushConstant;
  Byte Variable = 0;
  Extended Constant = 0;
};

// A part of the formula that reads only numbers and A to D: Steps[Begin, End) computes
// it, and Fast[Target] holds its value for the parameters last seen.
struct ParameterPart {
  std::size_t Begin = 0, End = 0, Target = 0;
};

struct KnownParameters {
  bool Valid = false;
  bool Faulty = false;  // a parameter-only part met an arithmetic fault
  Extended A = 0, B = 0, C = 0, D = 0;
};

struct FormulaCode {
  std::string Text;   // the formula as it was read (after the leading "." or "+" change)
  Word ErrorPos = 0;  // 0 if the whole text was read, else the position where it stopped
  std::vector<FormulaStep> Steps;  // one step per operation, in the order of reading
  int MaxDepth = 0;                // the deepest the stack gets
  // Steps with the parameter-only parts replaced by their values and pushes merged into
  // the operations that take them: what is run while no fault occurs.
  mutable std::vector<FormulaStep> Fast;
  std::vector<ParameterPart> Parts;
  mutable KnownParameters Known;
};

// Builds Fast and Parts from Steps.
void PrepareFastSteps(FormulaCode& code);

Extended RunFormula(const FormulaCode& code, const ExpressionVariables& vars);

// A formula made ready for one set of A to D: Fast with its parameter-only parts computed,
// held apart from the parsed form so that preparing and running it touch no shared state.
struct PreparedFormula {
  std::vector<FormulaStep> Steps;
  int MaxDepth = 0;
};

// Prepares code for vars' A to D; false when a parameter-only part raises a fault flag
// (the flags are then cleared and RunFormula is the way to meet the fault).
bool PrepareFormula(const FormulaCode& code, const ExpressionVariables& vars,
                    PreparedFormula& prepared);

// The value of the prepared steps with vars' X and Y, RunFormula's value whenever no fault
// flag is raised. The flags are neither cleared nor tested: the caller tests them once
// after many runs.
Extended RunPreparedFormula(const PreparedFormula& prepared, const ExpressionVariables& vars);
// RunPreparedFormula for two sets of variables at once (cheaper than two runs), each value
// bit for bit that of its own run.
std::array<Extended, 2> RunPreparedFormulaTwice(const PreparedFormula& prepared,
                                                const ExpressionVariables& first,
                                                const ExpressionVariables& second);
// Runs Steps one by one, as read: the reference that RunFormula must agree with.
Extended RunFormulaAsRead(const FormulaCode& code, const ExpressionVariables& vars);
