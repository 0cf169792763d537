// The formulas of `quorvix fit`, read as gnuplot, Python and fityk read them. A formula is
// numbers (1, 2.5, .5, 1e-3), names, + - * /, ^ or ** for a power, and ( ) or [ ] for
// grouping and around a function's argument; blanks and tabs may stand between tokens.
// Precedence from loosest: + -, then * /, then the signs, then the power: -a^2 is -(a^2),
// a^b^c is a^(b^c) and 2^-1 is 0.5; + - * / group to the left. Names of any length, of
// letters, digits and _, and case does not matter (B1 and b1 are one name):
//   ABS SQRT SQR SIN COS ARCTAN LN LOG EXP FACT  functions, written NAME(argument), with the
//                                                interactive program's meanings (LOG is to
//                                                base 10, SQRT takes |a|, LN of a <= 0 is 0.01)
//   PI                                           the constant
//   x, x1, x2, ... x99                           the x columns: x and x1 are the first
//   y                                            refused: it is the measured value
//   any other name                               a parameter
// Parameters are numbered in their natural order (as text, with runs of digits compared
// as numbers): a, b, c ... and b1, b2, ... b10 come in the order a reader expects.
// A text that is not one whole formula is refused with the position of the first
// character that cannot be read and what is wrong there.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

constexpr int kMaxBatchXColumns = 99;  // x1 to x99

enum class BatchNodeKind : Byte {
  kNumber,
  kParameter,
  kVariable,
  kPlus,  // a + sign, which changes nothing
  kNegate,
  kAdd,
  kSubtract,
  kMultiply,
  kDivide,
  kPower,
  kFunction,
};

// In the order of the interactive reader's name table.
enum class BatchFunction : Byte { kAbs, kSqrt, kSqr, kSin, kCos, kArctan, kLn, kLog, kExp, kFact };

struct BatchNode {
  BatchNodeKind Kind = BatchNodeKind::kNumber;
  BatchFunction Function = BatchFunction::kAbs;  // of a kFunction
  int Left = -1, Right = -1;                     // operands; a sign or function has Left only
  int Index = 0;       // a parameter's number, a variable's x column, from 0
  Extended Value = 0;  // a number's value (PI is a number)
  // Byte offsets in the text: the operator, name or number the node was read from, and
  // the text of the whole node, [Begin, End).
  std::size_t At = 0, Begin = 0, End = 0;
  bool Grouped = false;  // the node is the whole content of ( ) or [ ]
};

struct BatchFormula {
  std::string Text;
  // Every operand stands before the node that uses it, left before right: the order in
  // which the text reads them. The last node is the whole formula.
  std::vector<BatchNode> Nodes;
  std::vector<std::string> Parameters;  // each name as first written, in natural order
  int Variables = 0;                    // the x columns it needs: the largest K of xK used
};

struct BatchFormulaError {
  std::size_t Offset = 0;  // the byte offset of the first character that cannot be read
  std::string Message;
};

struct BatchFormulaReading {
  bool Read = false;
  BatchFormula Formula;     // when Read
  BatchFormulaError Error;  // when not
};

BatchFormulaReading ReadBatchFormula(std::string_view text);

// The position of a byte offset as a reader counts it: characters from 1 (UTF-8).
std::size_t CharacterPosition(std::string_view text, std::size_t offset);

// "character N: message", then the formula and a caret under character N, each line
// indented by two blanks.
std::string BatchFormulaErrorText(std::string_view text, const BatchFormulaError& error);
