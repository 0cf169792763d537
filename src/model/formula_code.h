// The parsed form of a formula: a postfix program over a stack of extended reals, built
// once from the text by ParseFormula (formula_parser.h) and not changed afterwards. It is
// run one way: PrepareFormula computes the parts that read only A to D into a
// PreparedFormula, RunPreparedFormula runs those steps for one or two sets of X and Y,
// and RunFormula does both for a Formula, which keeps its prepared steps between runs, and
// raises the first arithmetic fault the reading of the text would meet (200, 205 or 207).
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
// it, and the push Fast[Target] stands for it.
struct ParameterPart {
  std::size_t Begin = 0, End = 0, Target = 0;
};

struct FormulaCode {
  std::string Text;   // the formula as it was read (after the leading "." or "+" change)
  Word ErrorPos = 0;  // 0 if the whole text was read, else the position where it stopped
  std::vector<FormulaStep> Steps;  // one step per operation, in the order of reading
  int MaxDepth = 0;                // the deepest the stack gets
  // Steps with each parameter-only part replaced by a push of its value (set when the
  // formula is prepared) and pushes merged into the operations that take them.
  std::vector<FormulaStep> Fast;
  std::vector<ParameterPart> Parts;
};

// Builds Fast and Parts from Steps.
void PrepareFastSteps(FormulaCode& code);

// The steps of a formula ready to run for one set of A to D: its Fast steps with the
// values of the parameter-only parts, or its Steps as read when one of those parts raised
// a fault flag. A copy of its own, so that preparing and running touch no shared state.
struct PreparedFormula {
  std::vector<FormulaStep> Steps;
  int MaxDepth = 0;
  bool Ready = false;   // Steps were prepared, for the parameters below
  bool Faulty = false;  // a parameter-only part raised a fault flag: Steps are as read
  Extended A = 0, B = 0, C = 0, D = 0;
};

// Prepares code for vars' A to D; false when a parameter-only part raises a fault flag
// (the flags are then cleared, and a checked run of the steps as read meets the fault).
bool PrepareFormula(const FormulaCode& code, const ExpressionVariables& vars,
                    PreparedFormula& prepared);

// The values of the prepared steps for kLanes (1 or 2) sets of variables side by side,
// each bit for bit that of a run on its own (two lanes cost less than two runs), and
// RunFormula's value whenever no fault flag is raised. The flags are neither cleared nor
// tested: the caller tests them once after many runs.
template <int kLanes>
std::array<Extended, kLanes> RunPreparedFormula(
    const PreparedFormula& prepared, const std::array<const ExpressionVariables*, kLanes>& vars);
extern template std::array<Extended, 1> RunPreparedFormula<1>(
    const PreparedFormula&, const std::array<const ExpressionVariables*, 1>&);
extern template std::array<Extended, 2> RunPreparedFormula<2>(
    const PreparedFormula&, const std::array<const ExpressionVariables*, 2>&);

// A parsed formula with its steps prepared for the A to D of its last run, so that a
// formula run point after point with the same parameters prepares them once. Whoever
// runs formulas owns these (the parsed-form cache holds one per text).
struct Formula {
  FormulaCode Code;
  PreparedFormula Prepared;
};

// The value of formula with vars: prepares it when A to D differ (bit for bit) from those
// it was prepared for, runs it, and when a fault flag was raised runs the steps as read
// again, testing the flags after each step, to raise the first fault.
Extended RunFormula(Formula& formula, const ExpressionVariables& vars);

// RunFormula with code's steps as read, one by one: the reference it must agree with.
Extended RunFormulaAsRead(const FormulaCode& code, const ExpressionVariables& vars);
