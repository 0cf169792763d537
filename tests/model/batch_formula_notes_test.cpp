/*
 * Checks the notes that BatchFormulaWarnings gives when the full-screen program would take a
 * formula's text otherwise than the batch reader does. Fixed texts come first: they pin the
 * wording, the places named and the silence where nothing differs. Then random formulas run
 * through both evaluators, ParseFormula with RunFormula on one side and BatchModel on the other,
 * and must agree wherever no note about a difference was given. A fault on either side becomes an
 * empty optional, so that pair is passed over.
 */
#include "model/batch_formula_notes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "model/batch_formula_support.h"
#include "model/batch_model.h"
#include "model/formula_code.h"
#include "model/formula_parser.h"
#include "platform/fault.h"
#include "support/formula_maker.h"

namespace {

using Lines = std::vector<std::string>;

struct WarningCase {
  const char* text;
  Lines warnings;
};

TEST(BatchFormulaWarnings, SayWhereTheFullScreenProgramReadsTheTextOtherwise) {
  // The number in a note is the place of the operator or name it is about, which need not be where
  // the quoted part begins: in X*A^B^C the quote starts at character 3, but the note gives 4, the
  // first ^. In A*--X it is the second sign, character 4.
  const WarningCase cases[] = {
      {"-A^2",
       {"character 1: \"-A^2\": the sign applies to the power here, -a^b = -(a^b); the "
        "full-screen program computes (-a)^b"}},
      {"X*A^B^C",
       {"character 4: \"A^B^C\": powers group from the right here, a^b^c = a^(b^c); the "
        "full-screen program computes (a^b)^c"}},
      {"A**X",
       {"character 2: \"A**X\": ** is the power here; the full-screen program takes it for two "
        "multiplications with a missing factor between them"}},
      {"A*+X",
       {"character 3: \"+X\": a + sign; the full-screen program takes it for an addition "
        "after a missing factor"}},
      {"A*--X",
       {"character 4: \"--X\": two signs in a row; the full-screen program takes the second "
        "for an addition or subtraction after a missing factor"}},
      {"X2*A",
       {"character 1: \"X2\" is a name of its own here; the full-screen program reads it as "
        "X 2 (a name and what follows it)"}},
      {"b1*sinx+b2+x0",
       {"character 1: \"b1\", \"sinx\", \"b2\" and \"x0\" are names of their own here; the "
        "full-screen program reads them as B 1, SIN x, B 2 and X 0 (a name and what follows "
        "it)"}},
      {"log(x)",
       {"character 1: LOG is the logarithm to base 10 here, as in the full-screen program; "
        "gnuplot and Python read log as the natural logarithm, which is LN here"}},
      {"a*x + e",
       {"character 7: \"e\" is a parameter here, not Euler's number (that is EXP(1)); the \"+ "
        "e\" that ends a model line such as NIST's stands for the error and is no part of the "
        "model"}},
  };
  for (const WarningCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(BatchFormulaWarnings(MustRead(c.text)), c.warnings);
  }
}

// One line per kind of difference, in the order of the text, naming its places.
TEST(BatchFormulaWarnings, GatherEachKindOfDifferenceInOneLine) {
  const Lines warnings = BatchFormulaWarnings(
      MustRead("b1*exp( -b2*x ) + b3*exp( -(x-b4)**2 / b5**2 ) + b6*exp( -(x-b7)**2 / b8**2 )"));
  ASSERT_EQ(warnings.size(), 2U);
  EXPECT_EQ(warnings[0],
            "character 1: \"b1\", \"b2\", \"b3\", \"b4\", \"b5\", ... are names of their own "
            "here; the full-screen program reads them as B 1, B 2, B 3, B 4, B 5, ... (a name and "
            "what follows it)");
  EXPECT_EQ(warnings[1],
            "character 34: \"(x-b4)**2\", \"b5**2\", \"(x-b7)**2\" and \"b8**2\": ** is the power "
            "here; the full-screen program takes it for two multiplications with a missing "
            "factor between them");
  // One stretch of text can count for two kinds: -3^2 joins the line about signs, while the whole
  // 2^-3^2 gets the line about grouping. The lines stand in the order of their first places, 1 and
  // 7.
  const Lines signs = BatchFormulaWarnings(MustRead("-A^2+2^-3^2"));
  ASSERT_EQ(signs.size(), 2U);
  // rfind with position 0 can match only at the start, so this compares the beginning of the line
  // and leaves the rest of the wording to the test above.
  EXPECT_EQ(signs[0].rfind("character 1: \"-A^2\" and \"-3^2\": the sign applies", 0), 0U);
  EXPECT_EQ(signs[1].rfind("character 7: \"2^-3^2\": powers group from the right", 0), 0U);
}

// Readings that agree, and texts the full-screen program refuses, which nobody can take for
// one of its formulas.
TEST(BatchFormulaWarnings, StaySilentWhereNothingReadsOtherwise) {
  const char* texts[] = {
      "A*X+B",         "-(A^2)",   "(-A)^2", "A^(B^C)",  "(A^B)^C", "+A*X",
      "(+A)",          "A++X",     "2*-3",   "2--3",     "x1+x",    "PI*X",
      "SQR(X)",        "SIN(X)^2", ".5*X",   "-A*B",     "A/B/C",   "amp*exp(-x/tau)",
      "b1*exp[-b2*x]", "-amp^2",   "X^2*k",  "A**X+[B]",
  };
  for (const char* text : texts) EXPECT_EQ(BatchFormulaWarnings(MustRead(text)), Lines{}) << text;
}

// The full-screen program's value of a text, or nothing when it faults.
std::optional<Extended> FullScreenValue(const std::string& text, const ExpressionVariables& v) {
  try {
    Formula formula{ParseFormula(text), {}};
    return RunFormula(formula, v);
  } catch (const RunTimeFault&) {
    return std::nullopt;
  }
}

// Parameters are passed in the order of f.Parameters, so a formula that names D and A gets {v.A,
// v.D}. A name other than the single capitals A to D has no value in v and gives nothing.
std::optional<Extended> BatchValue(const BatchFormula& f, const ExpressionVariables& v) {
  std::vector<Extended> params;
  for (const std::string& name : f.Parameters) {
    // This check also keeps the index below within the four values: 'D' - 'A' is 3, the last one.
    if (name.size() != 1 || name[0] < 'A' || name[0] > 'D') return std::nullopt;
    params.push_back(std::vector<Extended>{v.A, v.B, v.C, v.D}[name[0] - 'A']);
  }
  try {
    return BatchModel(f).Value(params, std::vector<Extended>{v.X});
  } catch (const RunTimeFault&) {
    return std::nullopt;
  }
}

// Ten bytes are the whole of an 80-bit real; the bytes that pad its storage carry no value and may
// differ. Unlike ==, this tells -0 from 0.
bool SameBits(Extended a, Extended b) { return std::memcmp(&a, &b, 10) == 0; }

// Powers differ in their last bits (the full-screen program computes a^b as exp(b ln a)),
// which the sine and cosine of a large number, or the jumps of FACT, make large.
bool IllConditioned(const std::string& text) {
  const bool powers = text.find('^') != std::string::npos;
  return powers &&
         (text.find("SIN") != std::string::npos || text.find("COS") != std::string::npos ||
          text.find("FACT") != std::string::npos);
}

// Random formulas of the full-screen program's kind: where both read a text to its end and
// no warning is given, both compute the same value: bit for bit without powers, within
// rounding with them.
TEST(BatchFormulaWarnings, NoWarningMeansTheSameValue) {
  FormulaMaker maker(20261222);
  const ExpressionVariables sets[] = {{1.5L, 0, 0.7L, 2.5L, 1.25L, 3}, {0.3L, 0, 2, 0.5L, 4, 1.1L}};
  int exact = 0, rounded = 0;
  for (int n = 0; n < 20000; ++n) {
    const std::string text = maker.Make();
    const BatchFormulaReading reading = ReadBatchFormula(text);
    // An ErrorPos of 0 means that the full-screen parser reached the end of the text. Both readers
    // must accept it, or there are no two values to compare.
    if (!reading.Read || ParseFormula(text).ErrorPos != 0 || IllConditioned(text)) continue;
    const Lines warnings = BatchFormulaWarnings(reading.Formula);
    // The note about LOG reports a difference from gnuplot and Python, not from the full-screen
    // program, so a formula with that note alone must still give the same value.
    const bool logOnly = warnings.size() == 1 && warnings[0].find("LOG is") != std::string::npos;
    if (!warnings.empty() && !logOnly) continue;
    for (const ExpressionVariables& v : sets) {
      const auto expected = FullScreenValue(text, v);
      const auto value = BatchValue(reading.Formula, v);
      if (!expected || !value) continue;
      if (text.find('^') == std::string::npos) {
        EXPECT_TRUE(SameBits(*value, *expected)) << text << ": " << *value << ", " << *expected;
        ++exact;
        continue;
      }
      // The scale is at least 1, so the tolerance is relative for large values and absolute for
      // small ones: 500 allows 5e-10, while 0.001 allows 1e-12.
      const Extended scale = std::fmax(1, std::fabs(*expected));
      EXPECT_LE(std::fabs(*value - *expected), 1e-12L * scale)
          << text << ": " << *value << ", the full-screen program " << *expected;
      ++rounded;
    }
  }
  // The loop skips much of what it draws. These lower bounds make the test fail if hardly anything
  // was left to compare; they count pairs of a formula and a set of values, not formulas.
  EXPECT_GT(exact, 1000);
  EXPECT_GT(rounded, 500);
}

}  // namespace
