// GCC 12 reports the reader's std::string as maybe uninitialized where it is not (a known
// false positive of its inlined string code).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include "support/formula_text_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string_view>

#include "model/expression.h"
#include "platform/fault.h"
#include "platform/math_faults.h"
#include "text/number_text.h"

namespace {

// Evaluates a formula by recursive descent while reading it, from Expression (loosest binding)
// down to Factor. The methods share one cursor: ch_ is the next unread character, pos_ its 1-based
// position, and '\r' marks the end. Each leaves the cursor on the first character it can't use,
// where Read finds the error position: "2+?" gives value 2 and errorPos 3. Read edits text_ and
// moves pos_, so an object serves one reading.
class PlainReader {
 public:
  PlainReader(std::string text, const ExpressionVariables& vars) : text_(std::move(text)) {
    vars_ = vars;
  }

  FormulaReading Read() {
    // Factor starts a number only at a digit, so a leading point gets a 0 before it. Error
    // positions then count in the edited text.
    if (!text_.empty() && text_[0] == '.') {
      text_.insert(text_.begin(), '0');
      if (text_.size() > 255) text_.resize(255);
    }
    if (!text_.empty() && text_[0] == '+') text_.erase(0, 1);
    ClearMathFlags();
    FormulaReading r;
    try {
      NextCh();
      r.value = Expression();
      r.errorPos = ch_ == '\r' ? 0 : static_cast<Word>(pos_);
    } catch (const RunTimeFault& f) {
      r.fault = f.code();
    }
    return r;
  }

 private:
  void NextCh() {
    do {
      ++pos_;
      ch_ = pos_ <= text_.size() ? text_[pos_ - 1] : '\r';
    } while (ch_ == ' ');
  }
  // The argument is computed before the call, so a fault is raised before the next operation
  // starts.
  static Extended Checked(Extended x) {
    RaiseEvaluationFaults();
    return x;
  }
  Extended Expression() {
    Extended e = Term();
    while (ch_ == '+' || ch_ == '-') {
      const char op = ch_;
      NextCh();
      const Extended r = Term();
      e = Checked(op == '+' ? e + r : e - r);
    }
    return e;
  }
  Extended Term() {
    Extended e = Power();
    while (ch_ == '*' || ch_ == '/') {
      const char op = ch_;
      NextCh();
      const Extended r = Power();
      e = Checked(op == '*' ? e * r : e / r);
    }
    return e;
  }
  Extended Power() {
    Extended e = Signed();
    while (ch_ == '^') {
      NextCh();
      // Checked before the exponent is read, so a fault of the base's logarithm comes before one
      // inside the exponent.
      const Extended lnBase = Checked(std::log(e));
      const Extended exponent = Signed();
      e = Checked(std::exp(lnBase * exponent));
    }
    return e;
  }
  // The minus binds tighter than '^', so "-2^2" takes the logarithm of -2. Only one is read here:
  // in "--1" Factor gives 0 at the second minus, and Expression then subtracts, -0 - 1 = -1.
  Extended Signed() {
    if (ch_ != '-') return Factor();
    NextCh();
    return -Factor();
  }
  Extended Number() {
    const std::size_t start = pos_;
    std::size_t last = pos_;
    auto take = [&] {
      last = pos_;
      NextCh();
    };
    do take();
    while (IsDigit(ch_));
    if (ch_ == '.') {
      do take();
      while (IsDigit(ch_));
    }
    // The second take accepts whatever follows the E, even the end mark, which is why end is
    // limited to the text size.
    if (ch_ == 'E') {
      take();
      take();
      while (IsDigit(ch_)) take();
    }
    const std::size_t end = std::min(last, text_.size());
    return ConvertReal(std::string_view(text_).substr(start - 1, end - start + 1)).value_or(0);
  }
  Extended Factor() {
    if (IsDigit(ch_)) return Number();
    if (ch_ == '(') {
      NextCh();
      const Extended e = Expression();
      if (ch_ == ')') NextCh();
      return e;
    }
    // Names match by prefix, so the longer must come first: SQRT before SQR, ABS before A, COS
    // before C. The index is also the case number in Apply.
    static const char* const kNames[] = {"ABS", "SQRT", "SQR", "SIN",  "COS", "ARCTAN",
                                         "LN",  "LOG",  "EXP", "FACT", "X",   "Y",
                                         "A",   "B",    "C",   "D",    "PI"};
    for (int i = 0; i < 17; ++i) {
      const std::size_t n = std::strlen(kNames[i]);
      if (pos_ > text_.size() || text_.compare(pos_ - 1, n, kNames[i]) != 0) continue;
      pos_ += n - 1;
      NextCh();
      // Variables and PI read a factor too and ignore it: in "X+1" it consumes nothing, in "X2" it
      // consumes the 2 and the value is still X.
      return Apply(i, Factor());
    }
    return 0;  // a factor that reads nothing
  }
  Extended Apply(int name, Extended a) const {
    switch (name) {
      case 0:
        return std::fabs(a);
      case 1:
        return Checked(std::sqrt(std::fabs(a)));
      case 2:
        return Checked(a * a);
      case 3:
        return Checked(std::sin(a));
      case 4:
        return Checked(std::cos(a));
      case 5:
        return Checked(std::atan(a));
      case 6:
        return a > 0 ? Checked(std::log(a)) : 0.01L;
      case 7:
        return a == 0 ? 0.01L : Checked(Checked(std::log(a)) / std::log(10.0L));
      case 8:
        return Checked(std::exp(a));
      case 9:
        return Factorial(a);
      case 10:
        return vars_.X;
      case 11:
        return vars_.Y;
      case 12:
        return vars_.A;
      case 13:
        return vars_.B;
      case 14:
        return vars_.C;
      case 15:
        return vars_.D;
      default:
        return std::numbers::pi_v<Extended>;
    }
  }
  // Beyond 1754! the extended range overflows.
  static Extended Factorial(Extended a) {
    // The negated test also catches NaN, and must come before the cast to int. A fraction is cut
    // off: 3.7 gives 3! = 6.
    if (!(a < 1755)) RaiseFault(fault::kOverflow);
    const int n = a > 0 ? static_cast<int>(a) : 0;
    Extended r = 1;
    for (int k = 2; k <= n; ++k) r = Checked(r * k);
    return r;
  }
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

  std::string text_;
  ExpressionVariables vars_;
  std::size_t pos_ = 0;
  char ch_ = '\r';
};

}  // namespace

FormulaReading ReadFormulaText(const std::string& text, const ExpressionVariables& vars) {
  return PlainReader(text, vars).Read();
}

FormulaReading EvaluatedReading(const std::string& text, const ExpressionVariables& vars) {
  std::string changed = text;
  FormulaReading r;
  try {
    const ExpressionResult e = EvaluateExpression(changed, vars);
    r.value = e.Value;
    r.errorPos = e.ErrorPos;
  } catch (const RunTimeFault& f) {
    r.fault = f.code();
  }
  return r;
}

bool SameReading(const FormulaReading& a, const FormulaReading& b) {
  if (a.fault != b.fault) return false;
  if (a.fault != 0) return true;
  // An x87 extended value fills 10 bytes, and the padding after them may differ. Comparing bits
  // tells -0 from 0.
  return a.errorPos == b.errorPos && std::memcmp(&a.value, &b.value, 10) == 0;
}
