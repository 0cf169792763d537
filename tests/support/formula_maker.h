// Random formula texts for tests that compare a computation with the reference reader:
// mostly well formed, with a stray token, a leading "." or "+", or plain token soup now
// and then; and variable values that provoke faults (0, -1, 1e300, -0 among them).
#pragma once

#include <cstddef>
#include <random>
#include <string>

#include "platform/types.h"

// Builds a text by following the formula grammar downwards: Expression joins terms, Term joins
// powers, Power joins signed factors, and Factor yields a number, a name or a nested expression.
// Each nested call gets a larger depth, which is what ends the recursion in Factor. Make may then
// damage the result with an extra token or prefix. All choices draw on one generator, so a seed
// repeats a run only when Make and Value are called in the same order.
class FormulaMaker {
 public:
  explicit FormulaMaker(unsigned seed) : rng_(seed) {}

  std::string Make() {
    if (Chance(4)) return Soup();
    std::string s = Expression(0);
    // The + 1 lets the token also land after the last character.
    if (Chance(5)) s.insert(Pick(s.size() + 1), Token());
    if (Chance(6)) s.insert(0, Chance(2) ? "." : "+");
    return s;
  }
  Extended Value() {
    static const Extended kValues[] = {0, 1, -1, 2, -2, 0.5L, -0.5L, 3, 1.1L, 1e300L, -0.0L};
    return kValues[Pick(std::size(kValues))];
  }

 private:
  // n must not be 0, since it is the divisor.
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
    // Between 0 and 19 tokens, so the empty text is tried too.
    for (std::size_t n = Pick(20); n > 0; --n) s += Token();
    return s;
  }
  std::string Factor(int depth) {
    static const char* const kNames[] = {"ABS", "SQRT", "SQR", "SIN",  "COS", "ARCTAN",
                                         "LN",  "LOG",  "EXP", "FACT", "X",   "Y",
                                         "A",   "B",    "C",   "D",    "PI"};
    static const char* const kNumbers[] = {"0", "1",   "2",   "3",    "0.5",  "1.5", "10",
                                           "7", "100", "1E2", "2E-1", "1E+3", "1E",  "1 2"};
    // Beyond depth 3 only cases 0 to 2 can come up, and these do not recurse.
    switch (Pick(depth > 3 ? 3 : 6)) {
      case 0:
      case 1:
        return kNumbers[Pick(std::size(kNumbers))];
      case 2:
        // Index 10 skips the function names and leaves the variables and PI.
        return kNames[10 + Pick(7)];
      case 3:
        // Draws from all 17 names, so a variable may be followed by a factor as well, as in "X 2".
        return std::string(kNames[Pick(17)]) + (Chance(3) ? " " : "") + Factor(depth + 1);
      case 4:
        // One closing parenthesis in six is left out.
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
