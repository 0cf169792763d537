#include "model/formula_code.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "model/formula_parser.h"
#include "platform/fault.h"

namespace {

bool SameBits(Extended a, Extended b) { return std::memcmp(&a, &b, 10) == 0; }

Word FaultOf(Formula& code, const ExpressionVariables& v) {
  try {
    RunFormula(code, v);
  } catch (const RunTimeFault& f) {
    return f.code();
  }
  return 0;
}

// The run that merges steps and keeps parameter-only parts must give, bit for bit, what
// running the steps as read gives, also when the parameters change between runs.
TEST(RunFormula, AgreesWithTheStepsAsRead) {
  const char* formulas[] = {
      "A*EXP(0-ABS(X-B)^2/(2*C^2))+D",
      "A*EXP(-SQR(X-B)/(2*SQR(C)))+D",
      "A+B*X+C*SQR(X)+D*X*SQR(X)",
      "X^A*LN(B)/(C+D)",
      "2^3^X",
      "A+B",
      "X(2*A)+ABS(SIN(B*C))^X",
      "PI(A/B)*X-ARCTAN(D)",
      "FACT(A+2)*X/Y",
      "-A-B*-X",
      "LOG(X*1E2)*(A-(B-(C-D)))",
      "(X+A)*(X-A)/(B*B)",
  };
  const ExpressionVariables sets[] = {
      {1.5L, 2, 3, -0.5L, 2, 0.25L}, {2.5L, 2, 3, -0.5L, 2, 0.25L}, {1.5L, 2, 1, 7, 0.5L, -3},
      {1.5L, 2, 1, 7, 0.5L, -3},     {0.1L, 3, 4, 5, 6, 7},
  };
  for (const char* text : formulas) {
    SCOPED_TRACE(text);
    Formula code{ParseFormula(text), {}};
    for (const ExpressionVariables& v : sets) {
      EXPECT_TRUE(SameBits(RunFormula(code, v), RunFormulaAsRead(code.Code, v)))
          << static_cast<double>(RunFormula(code, v)) << " as read "
          << static_cast<double>(RunFormulaAsRead(code.Code, v));
    }
  }
}

TEST(RunFormula, FollowsAChangeOfTheParameters) {
  Formula sum{ParseFormula("X*(B+1)"), {}};
  EXPECT_EQ(RunFormula(sum, {2, 0, 0, 1, 0, 0}), 4);
  EXPECT_EQ(RunFormula(sum, {2, 0, 0, 2, 0, 0}), 6);
  Formula zero{ParseFormula("X*ARCTAN(A)"), {}};
  EXPECT_FALSE(std::signbit(RunFormula(zero, {1, 0, 0.0L, 0, 0, 0})));
  EXPECT_TRUE(std::signbit(RunFormula(zero, {1, 0, -0.0L, 0, 0, 0})));  // -0 is another value
}

struct PartFaultCase {
  const char* text;
  ExpressionVariables v;
  Word code;
};

// A fault in a parameter-only part is raised only where reading the text meets it first.
TEST(RunFormula, RaisesTheFirstFaultAlsoInParameterParts) {
  const PartFaultCase cases[] = {
      {"LOG(X)+1/A", {-1, 0, 0, 0, 0, 0}, fault::kInvalidOperation},
      {"1/A+LOG(X)", {-1, 0, 0, 0, 0, 0}, fault::kDivisionByZero},
      {"X+1/A", {1, 0, 0, 0, 0, 0}, fault::kDivisionByZero},
      {"X+1/A", {1, 0, 1, 0, 0, 0}, 0},
      {"X(LOG(-A))", {1, 0, 1, 0, 0, 0}, fault::kInvalidOperation},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Formula code{ParseFormula(c.text), {}};
    EXPECT_EQ(FaultOf(code, c.v), c.code);
    EXPECT_EQ(FaultOf(code, c.v), c.code);  // again, with the parts already computed
  }
}

TEST(RunFormula, RecoversWhenParametersNoLongerFault) {
  Formula code{ParseFormula("X+1/A"), {}};
  EXPECT_EQ(FaultOf(code, {1, 0, 0, 0, 0, 0}), fault::kDivisionByZero);
  EXPECT_EQ(RunFormula(code, {1, 0, 4, 0, 0, 0}), 1.25L);
}

struct PartCase {
  const char* text;
  std::size_t parts;
};

TEST(PrepareFastSteps, KeepsTheLargestParameterOnlyParts) {
  const PartCase cases[] = {
      {"X+1", 0},  // single pushes are not worth keeping
      {"X*(2*A)", 1},
      {"X(2*A)", 1},  // an ignored argument
      {"A+B*C", 1},   // the whole formula
      {"(A+B)*X+SIN(C)/X", 2},
      {"A*EXP(-(X-B)^2/(2*C^2))+D", 1},  // 2*C^2
      {"Y*(A+B)", 1},                    // Y is not a parameter
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseFormula(c.text).Parts.size(), c.parts);
  }
}

}  // namespace
