/*
 * Checks ReadBatchFormula, which turns a text into parameters, a number of x columns and a formula
 * that BatchModel can evaluate, or else into an error with an offset and a message. Texts that
 * must read go through MustRead, and their values, names or column counts are compared with
 * tables. Texts that must fail are read directly, so that the offset and the message can be
 * checked. The last test checks how BatchFormulaErrorText shows the place of an error under the
 * text.
 */
#include "model/batch_formula.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>
#include <vector>

#include "model/batch_formula_support.h"
#include "model/batch_model.h"

namespace {

using Values = std::vector<Extended>;
constexpr Extended kPi = std::numbers::pi_v<Extended>;

// NIST's certified values for Gauss1, MGH09, Bennett5 and Nelson.
const Values kGauss1 = {9.8778210871E+01L, 1.0497276517E-02L, 1.0048990633E+02L, 6.7481111276E+01L,
                        2.3129773360E+01L, 7.1994503004E+01L, 1.7899805021E+02L, 1.8389389025E+01L};
const Values kMgh09 = {1.9280693458E-01L, 1.9128232873E-01L, 1.2305650693E-01L, 1.3606233068E-01L};
const Values kBennett5 = {-2.5235058043E+03L, 4.6736564644E+01L, 9.3218483193E-01L};
const Values kNelson = {2.5906836021E+00L, 5.6177717026E-09L, -5.7701013174E-02L};

// The expected value is written out with b[0] to b[7] for b1 to b8 and with the squares as plain
// products, so it does not rest on the power code under test.
Extended Gauss1At(Extended x) {
  const Values& b = kGauss1;
  return b[0] * std::exp(-b[1] * x) + b[2] * std::exp(-((x - b[3]) * (x - b[3])) / (b[4] * b[4])) +
         b[5] * std::exp(-((x - b[6]) * (x - b[6])) / (b[7] * b[7]));
}

struct ValueCase {
  const char* text;
  Values params;  // in the formula's order of parameters
  Values x;       // x1, x2, ...
  Extended value;
};

// The conventions of gnuplot, Python and fityk, the program's functions, and NIST's models
// as NIST prints them.
TEST(ReadBatchFormula, ComputesAsPeersRead) {
  // Used by the Gauss1 row alone, where the same x must go both to the formula and to Gauss1At.
  const Extended x = 25;
  // Some rows fix conventions that differ from plain mathematics. SQRT(-4) is 2, the root of the
  // absolute value; LOG(0) is 0.01, and LN(0)+ln(-1) adds up to 0.02; FACT drops the fraction and
  // gives 1 for -3, so its row is 120 + 1 + 24 = 145. B1 and b1 are one parameter, so a single
  // value 4 makes 8. x0 is a parameter but X2 the second column: 10 + 7 = 17.
  const ValueCase cases[] = {
      {"A*X+B", {2, 1}, {3}, 7},
      {"-2^2", {}, {}, -4},
      {"-2**2", {}, {}, -4},
      {"(-2)^2", {}, {}, 4},
      {"(-2)**3", {}, {}, -8},
      {"x^3", {}, {-2}, -8},
      {"x**(-2)", {}, {-2}, 0.25L},
      {"x^-1", {}, {-4}, -0.25L},
      {"2^3^2", {}, {}, 512},
      {"2**-1", {}, {}, 0.5L},
      {"2*-3", {}, {}, -6},
      {"2--3", {}, {}, 5},
      {"+2*+3", {}, {}, 6},
      {"-x^2", {}, {3}, -9},
      {"8/2/2", {}, {}, 2},
      {"10-2-3", {}, {}, 5},
      {"1 + 2 * 3", {}, {}, 7},
      {"\t1+\t2", {}, {}, 3},
      {".5*x", {}, {3}, 1.5L},
      {"x*.5", {}, {3}, 1.5L},
      {"1.*x", {}, {3}, 3},
      {"1e2+1E+2+1e-1", {}, {}, 200.1L},
      {"SQRT(-4)", {}, {}, 2},
      {"sqr(3)", {}, {}, 9},
      {"Abs(-2.5)", {}, {}, 2.5L},
      {"arctan(1)*4", {}, {}, std::atan(1.0L) * 4},
      {"sin(x)^2+cos(x)^2",
       {},
       {0.5L},
       std::sin(0.5L) * std::sin(0.5L) + std::cos(0.5L) * std::cos(0.5L)},
      {"LN(0)+ln(-1)", {}, {}, 0.02L},
      {"ln(x)", {}, {8}, std::log(8.0L)},
      {"LOG(1000)", {}, {}, std::log(1000.0L) / 2.302585092994045684017991454684364208L},
      {"LOG(0)", {}, {}, 0.01L},
      {"exp(1)", {}, {}, std::numbers::e_v<Extended>},
      {"FACT(5)+fact(-3)+FACT(4.9)", {}, {}, 145},
      {"PI", {}, {}, kPi},
      {"2*pi*x/12", {}, {3}, 2 * kPi * 3 / 12},
      {"amp*exp(-x/tau)+base", {3, 0.5L, 2}, {1}, 3 * std::exp(-1 / 2.0L) + 0.5L},
      {"x0 + X2", {10}, {1, 7}, 17},
      {"B1 + b1", {4}, {}, 8},
      {"b1*(1-exp[-b2*x])", {2, 0.5L}, {2}, 2 * (1 - std::exp(-1.0L))},
      {"[(x+1)]*2", {}, {2}, 6},
      {"b1*exp( -b2*x ) + b3*exp( -(x-b4)**2 / b5**2 ) + b6*exp( -(x-b7)**2 / b8**2 )",
       kGauss1,
       {x},
       Gauss1At(x)},
      {"b1*(x**2+x*b2) / (x**2+x*b3+b4)",
       kMgh09,
       {4},
       kMgh09[0] * (16 + 4 * kMgh09[1]) / (16 + 4 * kMgh09[2] + kMgh09[3])},
      {"b1 * (b2+x)**(-1/b3)",
       kBennett5,
       {9},
       kBennett5[0] * std::pow(kBennett5[1] + 9, -1 / kBennett5[2])},
      {"b1 - b2*x1 * exp(-b3*x2)",
       kNelson,
       {16, 48},
       kNelson[0] - kNelson[1] * 16 * std::exp(-kNelson[2] * 48)},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.text);
    const BatchFormula f = MustRead(c.text);
    // The values are matched to the parameters by position, so a wrong count must stop the test
    // before Value is called.
    ASSERT_EQ(f.Parameters.size(), c.params.size());
    const Extended value = BatchModel(f).Value(c.params, c.x);
    // The default of CloseTo is four units of 2^-63 relative to the larger value: near 512 that
    // allows 2^-52, about 2.2e-16.
    EXPECT_TRUE(CloseTo(value, c.value))
        << static_cast<double>(value) << " expected " << static_cast<double>(c.value);
  }
}

struct NamesCase {
  const char* text;
  std::vector<std::string> parameters;
  // The highest column number named, not how many columns appear: a*x3 gives 3 although x1 and x2
  // are absent. x alone is the same column as x1, so X+x1 gives 1.
  int variables;
};

TEST(ReadBatchFormula, NamesParametersAsWrittenInNaturalOrder) {
  // Digits within a name compare as numbers, so b3 comes before b10, though plain text order would
  // put b10 first. p01 and p1 stay two parameters. Names that differ only in case are one
  // parameter, listed in B1+b1+b2 under the spelling that comes first, B1.
  const NamesCase cases[] = {
      {"b1*exp(-b2*x)+b10+b3", {"b1", "b2", "b3", "b10"}, 1},
      {"b1 + b2*cos( 2*pi*x/12 ) + b3*sin( 2*pi*x/12 ) + b5*cos( 2*pi*x/b4 ) + "
       "b6*sin( 2*pi*x/b4 ) + b8*cos( 2*pi*x/b7 ) + b9*sin( 2*pi*x/b7 )",
       {"b1", "b2", "b3", "b4", "b5", "b6", "b7", "b8", "b9"},
       1},
      {"D*X+A", {"A", "D"}, 1},
      {"amp*exp(-x/tau)+base", {"amp", "base", "tau"}, 1},
      {"B1+b1+b2", {"B1", "b2"}, 0},
      {"p01 + p1 + p2", {"p01", "p1", "p2"}, 0},
      {"x0+xc+x", {"x0", "xc"}, 1},
      {"_a+a_", {"a_", "_a"}, 0},
      {"b1 - b2*x1 * exp(-b3*x2)", {"b1", "b2", "b3"}, 2},
      {"a*x3", {"a"}, 3},
      {"X+x1", {}, 1},
      {"2", {}, 0},
  };
  for (const NamesCase& c : cases) {
    SCOPED_TRACE(c.text);
    const BatchFormula f = MustRead(c.text);
    EXPECT_EQ(f.Parameters, c.parameters);
    EXPECT_EQ(f.Variables, c.variables);
  }
}

// The model lines of the NIST files read as printed, "y =" and "+ e" left out, with the
// parameters b1 to bN in order.
TEST(ReadBatchFormula, ReadsNistModelLinesAsPrinted) {
  const char* problems[] = {"BoxBOD",  "Chwirut2", "DanWood", "MGH09", "MGH10", "Misra1a",
                            "Misra1b", "Misra1c",  "Misra1d", "Rat42", "Rat43", "Roszman1"};
  for (const char* name : problems) {
    SCOPED_TRACE(name);
    std::ifstream in(std::string(QUORVIX_SOURCE_DIR) + "/tests/fixtures/nist/" + name + ".dat");
    std::string line, model;
    // Stops at the first line that holds a model. A file that cannot be opened yields no line at
    // all, so model stays empty and the assertion after the loop reports it.
    while (model.empty() && std::getline(in, line)) {
      // The error term is looked for from the right and with two blanks between + and e, so a plus
      // sign inside the model is not taken for it.
      const std::size_t y = line.find("y = "), e = line.rfind("+  e");
      // The cut starts after the four characters of "y = " and ends before the plus sign. In "y =
      // b1*x  +  e" the plus is at 10, so six characters from 4 on are taken: b1*x and two blanks,
      // which the reader must skip.
      if (y != std::string::npos && e != std::string::npos) model = line.substr(y + 4, e - y - 4);
    }
    ASSERT_FALSE(model.empty());
    const BatchFormula f = MustRead(model);
    ASSERT_FALSE(f.Parameters.empty()) << model;
    // The names carry no gap: the parameter at index 0 must be b1, the next b2 and so on, which
    // holds for b10 and above only with the natural order of names.
    for (std::size_t k = 0; k < f.Parameters.size(); ++k)
      EXPECT_EQ(f.Parameters[k], "b" + std::to_string(k + 1)) << model;
    EXPECT_EQ(f.Variables, 1) << model;
  }
}

struct RefusedCase {
  const char* text;
  // 0 goes with a null message and marks a text that must be read.
  std::size_t character;  // where the caret goes, from 1
  const char* message;
};

TEST(ReadBatchFormula, RefusesTextsThatAreNotOneWholeFormula) {
  // Where something is missing at the end, the place is one past the last character: 5 for the
  // four characters of A*X*. A number takes as much as it can, so 1.2.3 reads 1.2 and stops at
  // character 4. A closing bracket of the wrong kind is reported at its own place, with the place
  // of the opening one in the message.
  const RefusedCase cases[] = {
      {"A*X*", 5, "the formula ends where a number, a name or \"(\" should follow"},
      {"(A*X", 5, "the \"(\" at character 1 is not closed"},
      {"SIN(A*X", 8, "the \"(\" at character 4 is not closed"},
      {"A X", 3, "an operator is missing before \"X\""},
      {"2X", 2, "an operator is missing before \"X\""},
      {"2EXP(1)", 2, "an operator is missing before \"EXP\""},
      {"1.2.3", 4, "an operator is missing before \".3\""},
      {"A*/X", 3, "\"/\" where a number, a name or \"(\" should stand"},
      {"A***X", 4, "\"*\" where a number, a name or \"(\" should stand"},
      {"A^^X", 3, "\"^\" where a number, a name or \"(\" should stand"},
      {"2*+*3", 4, "\"*\" where a number, a name or \"(\" should stand"},
      {"()", 2, "\")\" where a number, a name or \"(\" should stand"},
      {"A*()", 4, "\")\" where a number, a name or \"(\" should stand"},
      {"SIN()", 5, "\")\" where a number, a name or \"(\" should stand"},
      {"SIN X", 5, "SIN takes its argument in parentheses: SIN(...)"},
      {"sin+1", 4, "sin takes its argument in parentheses: sin(...)"},
      {"SQR3", 0, nullptr},  // a parameter named SQR3: read
      {"EXP", 4, "EXP takes its argument in parentheses: EXP(...)"},
      {"b1(x+1)", 3, "b1 is not a function (write b1*(...) to multiply)"},
      {"X(1)", 2, "X is not a function"},
      {"PI(2)", 3, "PI is not a function"},
      {"(A]", 3, "\"]\" does not close the \"(\" at character 1"},
      {"exp[x)", 6, "\")\" does not close the \"[\" at character 4"},
      {"A)", 2, "\")\" closes no \"(\""},
      {"y = a*x", 1,
       "y is the measured value, which the model gives: write only the "
       "right-hand side of y = ..."},
      {"a*x = y", 5, "\"=\": write only the model, the right-hand side of y = ..."},
      {"A$B", 2, "\"$\" cannot be read in a formula"},
      {"sin(x), cos(x)", 7, "\",\" cannot be read in a formula"},
      {"2\xC2\xB7x", 2, "this character cannot be read in a formula"},
      {"", 1, "the formula is empty"},
      {"   ", 4, "the formula is empty"},
      {"1e5000*x", 1, "the number \"1e5000\" is out of range"},
      {"x100", 1, "\"x100\": the x columns go up to x99"},
      {"x123456789012", 1, "\"x123456789012\": the x columns go up to x99"},
      {"2*.", 3, "\".\" cannot be read in a formula"},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.text);
    const BatchFormulaReading reading = ReadBatchFormula(c.text);
    // SQR3 stands among the refused texts as the contrast to SIN X and EXP: with a digit attached,
    // the function's name becomes an ordinary parameter name.
    if (!c.message) {
      EXPECT_TRUE(reading.Read);
      continue;
    }
    ASSERT_FALSE(reading.Read);
    // The error holds a byte offset from 0, while the table counts characters from 1. They part
    // once a character takes several bytes, so the conversion needs the text as well.
    EXPECT_EQ(CharacterPosition(c.text, reading.Error.Offset), c.character);
    EXPECT_EQ(reading.Error.Message, c.message);
  }
}

TEST(ReadBatchFormula, RefusesFormulasNestedTooDeeply) {
  // With 300 parentheses, the one at offset 200 is the 201st and the first beyond the limit of 200
  // levels, so the error points there and not at the end of the text.
  const std::string deep = std::string(300, '(') + "x" + std::string(300, ')');
  const BatchFormulaReading reading = ReadBatchFormula(deep);
  ASSERT_FALSE(reading.Read);
  EXPECT_EQ(reading.Error.Message, "the formula nests deeper than 200 levels");
  EXPECT_EQ(reading.Error.Offset, 200U);
  // Signs in a row nest as well, although the text holds no parenthesis.
  EXPECT_FALSE(ReadBatchFormula(std::string(300, '-') + "x").Read);
  // 150 levels lie under the limit and must still read, which shows that depth is counted and not
  // the length of the text.
  const std::string fine = std::string(150, '(') + "x" + std::string(150, ')');
  EXPECT_TRUE(ReadBatchFormula(fine).Read);
}

TEST(BatchFormulaErrorText, PutsACaretUnderTheCharacter) {
  const std::string text = "A*X*";
  // The text is indented by two blanks, so for character 5 the caret stands after six: two for the
  // indent and four for A*X*.
  EXPECT_EQ(BatchFormulaErrorText(text, ReadBatchFormula(text).Error),
            "character 5: the formula ends where a number, a name or \"(\" should follow\n"
            "  A*X*\n"
            "      ^");
  // A character of several bytes takes one column, a tab keeps its place.
  const std::string wide = "\xCE\xBC*\tx x";
  EXPECT_EQ(BatchFormulaErrorText(wide, ReadBatchFormula(wide).Error),
            "character 1: this character cannot be read in a formula\n"
            "  \xCE\xBC*\tx x\n"
            "  ^");
  // The bad character is the sixth. The caret line has two blanks of indent, two for a and *, the
  // tab itself, two for x and the blank, and then the caret; copying the tab keeps the lines
  // aligned whatever the tab width.
  const std::string later = "a*\tx \xCE\xBC";
  EXPECT_EQ(BatchFormulaErrorText(later, ReadBatchFormula(later).Error),
            "character 6: this character cannot be read in a formula\n"
            "  a*\tx \xCE\xBC\n"
            "    \t  ^");
}

}  // namespace
