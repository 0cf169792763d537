#include "model/formula_parser.h"

#include <algorithm>
#include <numbers>
#include <string_view>

#include "text/number_text.h"

namespace {

constexpr char kEnd = '\r';  // the current character past the end of the text

enum class NameKind : Byte { kFunction, kVariable, kPi };

struct FormulaName {
  std::string_view Text;
  NameKind Kind;
  FormulaOp Op;
  Byte Variable;
};

// Tried in this order, the first match wins: SQRT before SQR, ABS and ARCTAN before A,
// COS before C.
constexpr FormulaName kNames[] = {
    {"ABS", NameKind::kFunction, FormulaOp::kAbs, 0},
    {"SQRT", NameKind::kFunction, FormulaOp::kSqrt, 0},
    {"SQR", NameKind::kFunction, FormulaOp::kSqr, 0},
    {"SIN", NameKind::kFunction, FormulaOp::kSin, 0},
    {"COS", NameKind::kFunction, FormulaOp::kCos, 0},
    {"ARCTAN", NameKind::kFunction, FormulaOp::kArctan, 0},
    {"LN", NameKind::kFunction, FormulaOp::kLn, 0},
    {"LOG", NameKind::kFunction, FormulaOp::kLog, 0},
    {"EXP", NameKind::kFunction, FormulaOp::kExp, 0},
    {"FACT", NameKind::kFunction, FormulaOp::kFact, 0},
    {"X", NameKind::kVariable, FormulaOp::kPushVariable, 0},
    {"Y", NameKind::kVariable, FormulaOp::kPushVariable, 1},
    {"A", NameKind::kVariable, FormulaOp::kPushVariable, 2},
    {"B", NameKind::kVariable, FormulaOp::kPushVariable, 3},
    {"C", NameKind::kVariable, FormulaOp::kPushVariable, 4},
    {"D", NameKind::kVariable, FormulaOp::kPushVariable, 5},
    {"PI", NameKind::kPi, FormulaOp::kPushConstant, 0},
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsPush(FormulaOp op) {
  return op == FormulaOp::kPushConstant || op == FormulaOp::kPushVariable;
}

// Recursive descent over the text, one character of look-ahead, blanks skipped whenever
// the reader moves on. Each rule emits the steps that compute its value.
class Reader {
 public:
  explicit Reader(std::string text) { code_.Text = std::move(text); }

  FormulaCode Read() {
    NextCh();
    Expression();
    code_.ErrorPos = ch_ == kEnd ? 0 : static_cast<Word>(pos_);
    PrepareFastSteps(code_);
    return std::move(code_);
  }

 private:
  const std::string& text() const { return code_.Text; }

  void NextCh() {
    do {
      ++pos_;
      ch_ = pos_ <= text().size() ? text()[pos_ - 1] : kEnd;
    } while (ch_ == ' ');
  }

  // Moves on, remembering the character left as the last one a number took.
  void Take() {
    last_ = pos_;
    NextCh();
  }

  void Emit(FormulaOp op, int depthChange, Extended constant = 0, Byte variable = 0) {
    code_.Steps.push_back({op, variable, constant});
    depth_ += depthChange;
    code_.MaxDepth = std::max(code_.MaxDepth, depth_);
  }

  void Expression() {
    Term();
    while (ch_ == '+' || ch_ == '-') {
      const FormulaOp op = ch_ == '+' ? FormulaOp::kAdd : FormulaOp::kSubtract;
      NextCh();
      Term();
      Emit(op, -1);
    }
  }

  void Term() {
    Power();
    while (ch_ == '*' || ch_ == '/') {
      const FormulaOp op = ch_ == '*' ? FormulaOp::kMultiply : FormulaOp::kDivide;
      NextCh();
      Power();
      Emit(op, -1);
    }
  }

  // a^b^c is (a^b)^c.
  void Power() {
    Signed();
    while (ch_ == '^') {
      NextCh();
      Emit(FormulaOp::kPowerBase, 0);
      Signed();
      Emit(FormulaOp::kPowerRaise, -1);
    }
  }

  // The minus sign negates the factor only: -2^2 is (-2)^2.
  void Signed() {
    if (ch_ != '-') return Factor();
    NextCh();
    Factor();
    Emit(FormulaOp::kNegate, 0);
  }

  // A factor that is none of these reads nothing and stands for 0.
  void Factor() {
    if (IsDigit(ch_)) return Number();
    if (ch_ == '(') {
      NextCh();
      Expression();
      if (ch_ == ')') NextCh();  // a missing ")" is passed over
      return;
    }
    for (const FormulaName& name : kNames) {
      if (pos_ <= text().size() && text().compare(pos_ - 1, name.Text.size(), name.Text) == 0) {
        return NamedFactor(name);
      }
    }
    Emit(FormulaOp::kPushConstant, 1, 0);
  }

  // Digits [. digits] [E, any one character, digits]; the characters from the first digit
  // to the last one taken, blanks among them, are converted, 0 if they do not convert.
  void Number() {
    const std::size_t start = pos_;
    do Take();
    while (IsDigit(ch_));
    if (ch_ == '.') {
      do Take();
      while (IsDigit(ch_));
    }
    if (ch_ == 'E') {
      Take();
      Take();
      while (IsDigit(ch_)) Take();
    }
    const std::size_t end = std::min(last_, text().size());
    const std::string_view digits = std::string_view(text()).substr(start - 1, end - start + 1);
    Emit(FormulaOp::kPushConstant, 1, ConvertReal(digits).value_or(0));
  }

  // A name and its argument, the factor after it. Variables and PI ignore the argument;
  // it is still computed, for its faults, unless it is a plain number or variable.
  void NamedFactor(const FormulaName& name) {
    pos_ += name.Text.size() - 1;
    NextCh();
    const std::size_t argument = code_.Steps.size();
    Factor();
    if (name.Kind == NameKind::kFunction) return Emit(name.Op, 0);
    if (code_.Steps.size() == argument + 1 && IsPush(code_.Steps.back().Op)) {
      code_.Steps.pop_back();
    } else {
      code_.Steps.push_back({FormulaOp::kDiscard, 0, 0});
    }
    --depth_;
    if (name.Kind == NameKind::kPi)
      return Emit(FormulaOp::kPushConstant, 1, std::numbers::pi_v<Extended>);
    Emit(FormulaOp::kPushVariable, 1, 0, name.Variable);
  }

  FormulaCode code_;
  std::size_t pos_ = 0;
  std::size_t last_ = 0;
  char ch_ = kEnd;
  int depth_ = 0;
};

}  // namespace

FormulaCode ParseFormula(const std::string& text) {
  std::string read = text;
  if (!read.empty() && read[0] == '.') read = Cut("0" + read, kMaxFormulaLength);
  if (!read.empty() && read[0] == '+') read.erase(0, 1);
  return Reader(std::move(read)).Read();
}
