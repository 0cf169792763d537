/*
 * Feeds formula texts to the evaluator and compares the value, the error position and the
 * arithmetic fault with results worked out beforehand. A text goes in by reference and may come
 * back changed, so the loops copy it into a string first. Reading problems come back as a position
 * beside the value, while arithmetic faults are thrown as RunTimeFault; the check functions return
 * both as numbers. Later tests cover the cache of parsed formulas and the function that takes its
 * formula from the current title. These share program-wide variables and the title, so a test sets
 * what it relies on before the call.
 */
#include "model/expression.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "model/formula_cache.h"
#include "model/formula_parser.h"
#include "platform/fault.h"
#include "state/program_state.h"

namespace {

constexpr Extended kRounding = 1e-16L;  // relative: powers go through exp(ln(a) * b)
constexpr Extended kPi = std::numbers::pi_v<Extended>;

// X = 3, Y = 5, A = 2, B = 1, C = 0.5, D = -4.
ExpressionVariables SampleVars() { return {3, 5, 2, 1, 0.5L, -4}; }

struct ValueCase {
  const char* text;
  Extended value;
  // 0 when the text was read to its end, otherwise a position counted from 1: "2X" gives 2, the
  // place of the X. A number that does not convert, such as "1E", still gives 0.
  Word errorPos;
};

// Values worked out by hand from the reading rules; a factor that reads nothing is 0.
TEST(EvaluateExpression, ReadsFormulasByTheRules) {
  // A variable takes the factor after it as an argument and ignores its value, so "AX" is A = 2
  // with no error. A number takes none, so "2X" stops at the X and keeps the 2 read so far.
  const ValueCase cases[] = {
      {"A*X+B", 7, 0},
      {"2^3^2", 64, 0},  // (2^3)^2
      {"2*-3", -6, 0},
      {"2--3", 5, 0},
      {"2^-1", 0.5L, 0},
      {"-X", -3, 0},
      {"8/2/2", 2, 0},
      {"10-2-3", 5, 0},
      {"1 + 2 * 3", 7, 0},
      {"SQRT(-4)", 2, 0},
      {"SIN X", std::sin(3.0L), 0},
      {"SIN(X)", std::sin(3.0L), 0},
      {"SQR3", 9, 0},
      {"SIN-X", -3, 0},  // SIN of nothing, minus X
      {"SIN+1", 1, 0},
      {"2*+3", 3, 0},  // 2 * nothing + 3
      {"X2", 3, 0},
      {"AX", 2, 0},
      {"X(1)", 3, 0},
      {"A B", 2, 0},
      {"CX", 0.5L, 0},
      {"COS 0", 1, 0},
      {"COS", 1, 0},  // COS of nothing
      {"ABS(-2.5)", 2.5L, 0},
      {"ARCTAN(1)", kPi / 4, 0},
      {"X*Y-D", 19, 0},
      {"LN(0)", 0.01L, 0},
      {"LN(-1)", 0.01L, 0},
      {"LOG(0)", 0.01L, 0},
      {"LOG(1000)", 3, 0},
      {"EXP(1)", std::numbers::e_v<Extended>, 0},
      {"FACT(5)", 120, 0},
      {"FACT(-3)", 1, 0},
      {"FACT(4.9)", 24, 0},
      {"FACT 0", 1, 0},
      {"1E2", 100, 0},
      {"1E+2", 100, 0},
      {"2.5E-1", 0.25L, 0},
      {"1E", 0, 0},      // the exponent has no digit: the number does not convert
      {"1 2", 0, 0},     // a blank inside a number
      {"1E5000", 0, 0},  // exponent beyond the range
      {"PI", kPi, 0},
      {"2*PI*X", 6 * kPi, 0},
      {"(1+2", 3, 0},
      {"()", 0, 0},
      {"", 0, 0},
      {"   ", 0, 0},
      {"2X", 2, 2},
      {"X*.5", 0, 3},
      {"2EXP(1)", 0, 4},
      {"2)", 2, 2},
      {"X )", 3, 3},
      {"sin(x)", 0, 1},
      {"P", 0, 1},
      {"hand entered function", 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string text = c.text;
    const ExpressionResult r = EvaluateExpression(text, SampleVars());
    EXPECT_EQ(r.ErrorPos, c.errorPos);
    // The 1 in the bound leaves a margin of 1e-16 when the expected value is 0; for FACT(5) = 120
    // it grows to 1.21e-14.
    EXPECT_LE(std::fabs(r.Value - c.value), kRounding * (1 + std::fabs(c.value)))
        << static_cast<double>(r.Value) << " instead of " << static_cast<double>(c.value);
  }
}

struct TextCase {
  const char* text;
  const char* changed;
  Extended value;
  // Counted in the changed text: "+.5" becomes ".5" and reports 1, although the point stood second
  // in the text given.
  Word errorPos;
};

TEST(EvaluateExpression, ChangesALeadingPointOrPlus) {
  // One change is made at most: once the plus of "+.5" is gone, the point now in front gets no
  // zero and is an error. A blank before the point also prevents the change.
  const TextCase cases[] = {
      {".5*X", "0.5*X", 1.5L, 0}, {"+X", "X", 3, 0},      {"+.5", ".5", 0, 1},
      {" .5", " .5", 0, 2},       {"X+.5", "X+.5", 3, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string text = c.text;
    const ExpressionResult r = EvaluateExpression(text, SampleVars());
    EXPECT_EQ(text, c.changed);
    EXPECT_EQ(r.Value, c.value);
    EXPECT_EQ(r.ErrorPos, c.errorPos);
  }
}

TEST(EvaluateExpression, KeepsTheTextAtItsLimitWhenAZeroIsPutInFront) {
  // The text is 2 + 253 = 255 characters long, so the added zero pushes out the last blank and the
  // length stays 255.
  std::string text = ".5" + std::string(253, ' ');
  EvaluateExpression(text, SampleVars());
  EXPECT_EQ(text, "0.5" + std::string(252, ' '));
}

TEST(EvaluateExpression, EvaluatesDeeplyNestedFormulas) {
  std::string text;
  // Each of the 80 levels adds 1 to the innermost 1, which makes 81.
  for (int i = 0; i < 80; ++i) text += "1+(";
  text += "1";  // the closing parentheses may be missing
  const ExpressionResult r = EvaluateExpression(text, SampleVars());
  EXPECT_EQ(r.ErrorPos, 0);
  EXPECT_EQ(r.Value, 81);
}

struct FaultCase {
  const char* text;
  Word code;
};

TEST(EvaluateExpression, RaisesTheFirstArithmeticFault) {
  // Rows with two faults come in both orders, since the one met first from left to right must win:
  // "LOG(-1)+1/0" is an invalid operation, "1/0+LOG(-1)" a division by zero.
  const FaultCase cases[] = {
      {"-2^2", fault::kInvalidOperation},  // (-2)^2: the logarithm of a negative base
      {"0^2", fault::kDivisionByZero},     // ln 0
      {"LOG(-1)", fault::kInvalidOperation},
      {"1/0", fault::kDivisionByZero},
      {"X/(A-2)", fault::kDivisionByZero},
      {"0/0", fault::kInvalidOperation},
      {"EXP(20000)", fault::kOverflow},
      {"FACT(1755)", fault::kOverflow},
      {"FACT(1E30)", fault::kOverflow},
      {"X(1/0)", fault::kDivisionByZero},  // an ignored argument is still computed
      {"PI(LOG(-1))", fault::kInvalidOperation},
      {"LOG(-1)+1/0", fault::kInvalidOperation},
      {"1/0+LOG(-1)", fault::kDivisionByZero},
      {"2X/0", 0},  // not read past the X: no fault
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string text = c.text;
    // Stays 0 when nothing is thrown, which is what the "2X/0" row expects.
    Word code = 0;
    try {
      EvaluateExpression(text, SampleVars());
    } catch (const RunTimeFault& f) {
      code = f.code();
    }
    EXPECT_EQ(code, c.code);
  }
}

TEST(EvaluateExpression, FactorialJustBelowTheLimitIsFinite) {
  // 1754! is about 2E4930 and 1755! about 3.5E4933, on either side of the largest 80-bit value,
  // about 1.2E4932. In a 64-bit double both would overflow.
  std::string text = "FACT(1754)";
  EXPECT_TRUE(std::isfinite(EvaluateExpression(text, SampleVars()).Value));
}

TEST(EvaluateExpression, UsesTheProgramVariablesByDefault) {
  // The order is X, Y, A, B, C, D, so X = 4 and A = 2. Without a second argument the evaluator
  // takes these shared values.
  ExpressionVars() = {4, 0, 2, 0, 0, 0};
  std::string text = "A*X";
  EXPECT_EQ(EvaluateExpression(text).Value, 8);
}

TEST(CachedFormula, ParsesATextOnce) {
  // Equal addresses show that the second call found the stored entry; comparing values would not
  // tell it from a second parse.
  const Formula* first = &CachedFormula("A*X+B");
  EXPECT_EQ(&CachedFormula("A*X+B"), first);
  EXPECT_EQ(first->Code.Text, "A*X+B");
}

TEST(CachedFormula, GivesTheFormOfTheTextAsked) {
  // Texts of the same length, alternating, and more of them than the cache holds.
  for (int round = 0; round < 3; ++round) {
    for (int k = 0; k < 20; ++k) {
      // "A+7" and "A-7" differ in one character only, and must give 107 and 93. An entry matched
      // by length alone, or left over from an evicted text, would give the wrong one.
      std::string plus = "A+" + std::to_string(k), minus = "A-" + std::to_string(k);
      ExpressionVariables v;
      v.A = 100;
      EXPECT_EQ(EvaluateExpression(plus, v).Value, 100 + k);
      EXPECT_EQ(EvaluateExpression(minus, v).Value, 100 - k);
    }
  }
}

TEST(CachedFormula, MatchesAFreshParse) {
  // "2X" is there for its error position, which the cached form must keep along with the steps.
  for (const char* text : {"A*EXP(-SQR(X-B)/(2*C^2))+D", "SIN X*COS(Y)", "2X"}) {
    Formula fresh{ParseFormula(text), {}};
    Formula& cached = CachedFormula(text);
    EXPECT_EQ(cached.Code.ErrorPos, fresh.Code.ErrorPos);
    // Compared without a tolerance: both forms run the same steps, so even the rounding must
    // agree.
    EXPECT_EQ(RunFormula(cached, SampleVars()), RunFormula(fresh, SampleVars()));
  }
}

// CurrentTitle is program-wide and holds the formula that HandEnteredFunction evaluates. Every
// test here overwrites it, so it is saved before and put back after, also when an expectation
// fails.
class HandEnteredFunctionTest : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = State().CurrentTitle; }
  void TearDown() override { State().CurrentTitle = saved_; }
  std::string saved_;
};

TEST_F(HandEnteredFunctionTest, EvaluatesTheCurrentTitleWithXAndTheParameters) {
  ParamVector p{};
  // Slots 1 to 4 become A to D; slot 0 is not used by the formulas. With X = 3, A*X+B is 2*3+1 =
  // 7.
  p[1] = 2, p[2] = 1, p[3] = 10, p[4] = 20;
  State().CurrentTitle = "A*X+B";
  EXPECT_EQ(HandEnteredFunction(3, p), 7);
  State().CurrentTitle = "A*X-B";  // a changed formula is read again
  EXPECT_EQ(HandEnteredFunction(3, p), 5);
  State().CurrentTitle = "C+D+X";
  EXPECT_EQ(HandEnteredFunction(0.5L, p), 30.5L);
  // The call leaves its X and parameters in the shared variables, where a later evaluation without
  // explicit variables finds them.
  EXPECT_EQ(ExpressionVars().X, 0.5L);
  EXPECT_EQ(ExpressionVars().D, 20);
}

TEST_F(HandEnteredFunctionTest, IgnoresAnErrorAndGivesTheValueReadSoFar) {
  ParamVector p{};
  p[1] = 2;
  // Reading stops at the unmatched parenthesis, so the result is 2*3 = 6 and the 100 is not added.
  // The caller gets no sign of the error.
  State().CurrentTitle = "A*X)+100";
  EXPECT_EQ(HandEnteredFunction(3, p), 6);
  State().CurrentTitle = "hand entered function";
  EXPECT_EQ(HandEnteredFunction(3, p), 0);
}

TEST_F(HandEnteredFunctionTest, RaisesArithmeticFaults) {
  State().CurrentTitle = "LOG(X)";
  try {
    HandEnteredFunction(-1, ParamVector{});
    // Without this a call that returns normally would skip the handler and the test would pass.
    ADD_FAILURE() << "no fault";
  } catch (const RunTimeFault& f) {
    EXPECT_EQ(f.code(), fault::kInvalidOperation);
  }
}

struct CheckCase {
  const char* text;
  const char* changed;
  Word errorPos;
  // The code of the fault met while evaluating with the given variables, 0 for none. It does not
  // depend on errorPos: "1/A)" has both.
  Word trialFault;
};

TEST(CheckExpression, AcceptsWhatReadsToItsEndWhateverTheTrialMeets) {
  ExpressionVariables beforeFit{1.1L, 1.1L, 0, 0, 0, 0};  // A to D are 0 before any fit
  // In the SQR row the fault comes from C^2 and not from the division: with C = 0 the power needs
  // ln 0, as "0^2" does. "1/A X" has no error position because A takes the X as its ignored
  // argument.
  const CheckCase cases[] = {
      // -(X-B)^2 is (-(X-B))^2 and X - B = 1.1: the base is negative
      {"A*EXP(-(X-B)^2/(2*C^2))+D", "A*EXP(-(X-B)^2/(2*C^2))+D", 0, fault::kInvalidOperation},
      {"A*EXP(-SQR(X-B)/(2*C^2))+D", "A*EXP(-SQR(X-B)/(2*C^2))+D", 0, fault::kDivisionByZero},
      {"LOG(A-X)", "LOG(A-X)", 0, fault::kInvalidOperation},
      {"A*X+B", "A*X+B", 0, 0},
      {".5*X", "0.5*X", 0, 0},
      {"2X", "2X", 2, 0},
      {"X*.5", "X*.5", 3, 0},
      {"1/A X", "1/A X", 0, fault::kDivisionByZero},
      {"1/A)", "1/A)", 4, fault::kDivisionByZero},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string text = c.text;
    // Declared outside the macro, which runs its statement in a block of its own; the result is
    // still needed below.
    ExpressionCheck check;
    ASSERT_NO_THROW(check = CheckExpression(text, beforeFit));
    EXPECT_EQ(text, c.changed);
    EXPECT_EQ(check.ErrorPos, c.errorPos);
    EXPECT_EQ(check.TrialFault, c.trialFault);
  }
}

TEST(CheckExpression, AtEntrySetsXAndYToOnePointOne) {
  // Starts from 7 so that the 1.1 found afterwards can only come from the call.
  ExpressionVars() = {7, 7, 0, 0, 0, 0};
  std::string text = "LOG(X-Y)";  // LOG(0) is 0.01, not a fault
  const ExpressionCheck check = CheckEnteredExpression(text);
  EXPECT_EQ(check.ErrorPos, 0);
  EXPECT_EQ(check.TrialFault, 0);
  // The L matters in an exact comparison: a plain 1.1 is rounded to double first and differs from
  // the long double value.
  EXPECT_EQ(ExpressionVars().X, 1.1L);
  EXPECT_EQ(ExpressionVars().Y, 1.1L);
}

}  // namespace
