// The parsed and cached form of a formula against a plain reader that computes while it
// reads the text, one operation at a time with its fault raised at once: for many formulas
// and variable values both must give the same value (bit for bit), the same error
// position and the same first fault, also when only X changes between evaluations.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <random>
#include <string>
#include <string_view>

#include "model/expression.h"
#include "platform/fault.h"
#include "platform/math_faults.h"
#include "support/formula_text_reader.h"
#include "ui/number_text.h"

namespace {

using Reading = FormulaReading;

// Random formulas: mostly well formed, with a stray token, a leading "." or "+", or
// plain token soup now and then.
class FormulaMaker {
 public:
  explicit FormulaMaker(unsigned seed) : rng_(seed) {}

  std::string Make() {
    if (Chance(4)) return Soup();
    std::string s = Expression(0);
    if (Chance(5)) s.insert(Pick(s.size() + 1), Token());
    if (Chance(6)) s.insert(0, Chance(2) ? "." : "+");
    return s;
  }
  Extended Value() {
    static const Extended kValues[] = {0, 1, -1, 2, -2, 0.5L, -0.5L, 3, 1.1L, 1e300L, -0.0L};
    return kValues[Pick(std::size(kValues))];
  }

 private:
  std::size_t Pick(std::size_t n) { return rng_() % n; }
  bool Chance(unsigned oneIn) { return rng_() % oneIn == 0; }
  const char* Token() {
    static const char* const kTokens[] = {
        "0", "1", "2", "9",   ".",    "E",   "E+",  "E-",  "+",      "-",   "*",   "/",   "^",
        "(", ")", " ", "ABS", "SQRT", "SQR", "SIN", "COS", "ARCTAN", "LN",  "LOG", "EXP", "FACT",
        "X", "Y", "A", "B",   "C",    "D",   "PI",  "P",   "S",      "1.5", "100", "1 2"};
    return kTokens[Pick(std::size(kTokens))];
  }
  std::string Soup() {
    std::string s;
    for (std::size_t n = Pick(20); n > 0; --n) s += Token();
    return s;
  }
  std::string Factor(int depth) {
    static const char* const kNames[] = {"ABS", "SQRT", "SQR", "SIN",  "COS", "ARCTAN",
                                         "LN",  "LOG",  "EXP", "FACT", "X",   "Y",
                                         "A",   "B",    "C",   "D",    "PI"};
    static const char* const kNumbers[] = {"0", "1",   "2",   "3",    "0.5",  "1.5", "10",
                                           "7", "100", "1E2", "2E-1", "1E+3", "1E",  "1 2"};
    switch (Pick(depth > 3 ? 3 : 6)) {
      case 0:
      case 1:
        return kNumbers[Pick(std::size(kNumbers))];
      case 2:
        return kNames[10 + Pick(7)];
      case 3:
        return std::string(kNames[Pick(17)]) + (Chance(3) ? " " : "") + Factor(depth + 1);
      case 4:
        return "(" + Expression(depth + 1) + (Chance(6) ? "" : ")");
      default:
        return std::string(kNames[Pick(10)]) + "(" + Expression(depth + 1) + ")";
    }
  }
  std::string Signed(int depth) { return (Chance(5) ? "-" : "") + Factor(depth); }
  std::string Power(int depth) {
    std::string s = Signed(depth);
    while (Chance(4)) s += "^" + Signed(depth + 1);
    return s;
  }
  std::string Term(int depth) {
    std::string s = Power(depth);
    while (Chance(3)) s += (Chance(2) ? "*" : "/") + Power(depth + 1);
    return s;
  }
  std::string Expression(int depth) {
    std::string s = Term(depth);
    while (Chance(3))
      s += std::string(Chance(2) ? "+" : "-") + (Chance(4) ? " " : "") + Term(depth + 1);
    return s;
  }

  std::mt19937 rng_;
};

TEST(FormulaReading, TheParsedFormAgreesWithReadingTheText) {
  constexpr int kFormulas = 20000;
  FormulaMaker maker(20261222);
  int disagreements = 0;
  for (int i = 0; i < kFormulas && disagreements < 10; ++i) {
    const std::string text = maker.Make();
    ExpressionVariables v{maker.Value(), maker.Value(), maker.Value(),
                          maker.Value(), maker.Value(), maker.Value()};
    // The same parameters twice, with another X: what the fit does point by point.
    for (int run = 0; run < 2; ++run, v.X = maker.Value()) {
      const Reading expected = ReadFormulaText(text, v);
      const Reading got = EvaluatedReading(text, v);
      if (SameReading(expected, got)) continue;
      ++disagreements;
      ADD_FAILURE() << "[" << text << "] run " << run << ": read "
                    << static_cast<double>(expected.value) << " at " << expected.errorPos
                    << " fault " << expected.fault << ", parsed " << static_cast<double>(got.value)
                    << " at " << got.errorPos << " fault " << got.fault;
      break;
    }
  }
}

}  // namespace
