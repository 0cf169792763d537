/*
 * Pins down how the command line of a batch fit becomes a BatchOptions, and how bad input is
 * refused. Accepted command lines go through Parsed and are compared field by field. Refused ones
 * stand in tables of arguments with the start of the expected message, so that the wording after
 * it may change freely. The defaults are tested as well as the options, since several fields
 * depend on which options were left out.
 */
#include "batch/batch_options.h"

#include <gtest/gtest.h>

#include "fit/complex_method.h"
#include "fit/levenberg_marquardt.h"

namespace {

// A refused command line is reported here with the parser's message, yet the half-filled options
// are still returned, so the caller's own checks may fail after it. EXPECT is needed because
// gtest's ASSERT macros work only in functions returning void.
BatchOptions Parsed(const std::vector<std::string>& args) {
  BatchOptions options;
  std::string error;
  EXPECT_TRUE(ParseBatchArguments(args, options, error)) << error;
  return options;
}

// Nearly every value differs from the default checked in the next test, so an option that is read
// but not stored shows up.
TEST(ParseBatchArguments, ReadsEveryOptionIntoItsField) {
  const BatchOptions o = Parsed(
      {"d.dat",   "--lines", "3:9",        "--columns",  "2,1,0,5",       "--formula",
       "A*X",     "--par",   "p.par",      "--set",      "A=1.5,B=-2E-3", "--fix",
       "C,D",     "--free",  "B",          "--x-errors", "--method",      "random",
       "--limit", "77",      "--save-par", "out.par",    "--json",        "--profile-errors"});
  EXPECT_EQ(o.DataFile, "d.dat");
  EXPECT_EQ(o.FirstLine, 3);
  EXPECT_EQ(o.LastLine, 9);
  EXPECT_EQ(o.XColumn, 2);
  EXPECT_EQ(o.YColumn, 1);
  EXPECT_EQ(o.XErrorColumn, 0);
  EXPECT_EQ(o.YErrorColumn, 5);
  EXPECT_EQ(o.Formula, "A*X");
  EXPECT_EQ(o.ParFile, "p.par");
  // ASSERT, because the next lines index the second entry.
  ASSERT_EQ(o.Set.size(), 2u);
  EXPECT_EQ(o.Set[1].first, "B");
  // The L suffix matters: the number must be read in long double, and the nearest double to -2E-3
  // is a different value where long double is wider.
  EXPECT_EQ(o.Set[1].second, -2E-3L);
  EXPECT_EQ(o.Fix, (std::vector<std::string>{"C", "D"}));
  EXPECT_EQ(o.Free, (std::vector<std::string>{"B"}));
  EXPECT_TRUE(o.XErrors && o.Json && o.ProfileErrors);
  EXPECT_EQ(o.Method, "random");
  EXPECT_EQ(o.Limit, 77);
  EXPECT_EQ(o.SaveParFile, "out.par");
}

TEST(ParseBatchArguments, DefaultsAreTheReadersColumnsAndLevenbergMarquardt) {
  const BatchOptions o = Parsed({"d.dat", "--function", "g"});
  // The lower-case letter is taken and stored as a capital.
  EXPECT_EQ(o.FunctionLetter, 'G');
  // Packs the four columns into one decimal number: X 1, Y 2, X error 3 and Y error 4 give 1234.
  EXPECT_EQ(o.XColumn * 1000 + o.YColumn * 100 + o.XErrorColumn * 10 + o.YErrorColumn, 1234);
  EXPECT_EQ(o.FirstLine, 1);
  EXPECT_EQ(o.LastLine, 0);
  EXPECT_EQ(o.Method, "lm");
  EXPECT_FALSE(o.Limit);
  const BatchOptions complex =
      Parsed({"d.dat", "--function", "B", "--method", "complex", "--limits", "5,6,7"});
  // The extra parentheses keep the macro from splitting its arguments at the comma inside the
  // template brackets.
  EXPECT_EQ(*complex.ComplexLimits, (std::array<Integer, 3>{5, 6, 7}));
  const BatchOptions one = Parsed({"d.dat", "--formula", "A", "--lines", "5:5"});
  EXPECT_EQ(one.FirstLine, 5);
  EXPECT_EQ(one.LastLine, 5);
  const BatchOptions tolerances =
      Parsed({"d.dat", "--formula", "A", "--xtol", "1E-8", "--ftol", "0", "--gtol", "2.5e-11"});
  EXPECT_EQ(tolerances.XTol, 1E-8L);
  // Zero is a valid tolerance; the refusals below add that 1 and negative numbers are not.
  EXPECT_EQ(tolerances.FTol, 0);
  EXPECT_EQ(tolerances.GTol, 2.5e-11L);
  // Three limits leave the number of passes at its default; a fourth number, as in the next case,
  // sets it.
  EXPECT_EQ(complex.ComplexPasses, kDefaultComplexPasses);
  const BatchOptions passes =
      Parsed({"d.dat", "--function", "B", "--method", "complex", "--limits", "1,1,1,40"});
  EXPECT_EQ(*passes.ComplexLimits, (std::array<Integer, 3>{1, 1, 1}));
  EXPECT_EQ(passes.ComplexPasses, 40);
  const BatchOptions xy = Parsed({"d.dat", "--formula", "A", "--columns", "3,4"});
  // Naming just X and Y clears the default error columns 3 and 4. Negative columns are refused, so
  // a sum of 0 means that both are 0.
  EXPECT_EQ(xy.XErrorColumn + xy.YErrorColumn, 0);
}

// File names may stand between options, here before and after --formula, and the first one is also
// DataFile.
TEST(ParseBatchArguments, TakesSeveralDataFilesInTheirOrder) {
  const BatchOptions o = Parsed({"d", "e", "--formula", "A", "f", "--jobs", "2"});
  EXPECT_EQ(o.DataFiles, (std::vector<std::string>{"d", "e", "f"}));
  EXPECT_EQ(o.DataFile, "d");
  EXPECT_EQ(o.Jobs, 2);
}

// Each row breaks one rule, so the message can be tied to it. Catalogue letters A and R lie just
// outside B to Q. Values such as -1E-9 begin with a dash and must still be read as the option's
// value, not as another option.
TEST(ParseBatchArguments, RefusesBadFormsNamingTheOption) {
  const struct {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{"--formula", "A"}, "no DATA file given"},
      {{"d", "--formula", "A", "--bogus"}, "unknown argument --bogus"},
      {{"d", "--formula"}, "--formula needs a value"},
      {{"d"}, "give the model either as --function LETTER or as --formula TEXT"},
      {{"d", "--function", "A"}, "--function A: expected a catalogue letter B to Q"},
      {{"d", "--function", "R"}, "--function R: expected a catalogue letter B to Q"},
      {{"d", "--formula", "A", "--lines", "5:3"}, "--lines 5:3: expected F:L"},
      {{"d", "--formula", "A", "--lines", "0:0"}, "--lines 0:0: expected F:L"},
      {{"d", "--formula", "A", "--columns", "1,65"}, "--columns 1,65: expected X,Y"},
      {{"d", "--formula", "A", "--columns", "1,-2"}, "--columns 1,-2: expected X,Y"},
      {{"d", "--formula", "A", "--set", "A=x"}, "--set A=x: expected NAME=NUMBER"},
      {{"d", "--formula", "A", "--set", "=1"}, "--set =1: expected NAME=NUMBER"},
      {{"d", "--formula", "A", "--fix", "A,,B"}, "--fix A,,B: an empty parameter name"},
      {{"d", "--formula", "A", "--method", "newton"}, "--method newton: expected complex"},
      {{"d", "--formula", "A", "--limit", "0"}, "--limit 0: expected a number of iterations"},
      {{"d", "--formula", "A", "--limit", "40000"}, "--limit 40000: expected a number"},
      {{"d", "--formula", "A", "--method", "complex", "--limit", "9"}, "--limit: --method complex"},
      {{"d", "--formula", "A", "--limits", "1,2,3"}, "--limits: only for --method complex"},
      {{"d", "--formula", "A", "--method", "complex", "--limits", "1,2"}, "--limits 1,2: expected"},
      {{"d", "--formula", "A", "--method", "complex", "--limits", "1,2,3,0"},
       "--limits 1,2,3,0: expected"},
      {{"d", "--formula", "A", "--method", "complex", "--limits", "1,2,3,4,5"},
       "--limits 1,2,3,4,5: expected"},
      {{"d", "--formula", "A", "--xtol", "1"}, "--xtol 1: expected a tolerance"},
      {{"d", "--formula", "A", "--ftol", "-1E-9"}, "--ftol -1E-9: expected a tolerance"},
      {{"d", "--formula", "A", "--gtol", "x"}, "--gtol x: expected a tolerance"},
      {{"d", "--formula", "A", "--method", "simplex", "--ftol", "1E-9"},
       "--xtol, --ftol, --gtol: only"},
  };
  for (const auto& c : cases) {
    BatchOptions options;
    std::string error;
    EXPECT_FALSE(ParseBatchArguments(c.args, options, error)) << c.error;
    // rfind with position 0 can match only at the start, so the message has to begin with the
    // expected text.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
}

TEST(ParseBatchArguments, XColumnsNameTheColumnsOfX1X2AndSoOn) {
  // The two options overlap on purpose: --columns gives X 1 and Y 2, then --x-columns puts 3 in
  // place of the 1 and must leave the Y and error columns alone.
  const BatchOptions o =
      Parsed({"d.dat", "--formula", "a*x1+x2", "--columns", "1,2,0,5", "--x-columns", "3,1"});
  EXPECT_EQ(o.XColumns, (std::vector<Integer>{3, 1}));
  EXPECT_EQ(o.XColumn, 3);  // x1 replaces the X of --columns
  EXPECT_EQ(o.YColumn, 2);
  EXPECT_EQ(o.YErrorColumn, 5);
  EXPECT_TRUE(Parsed({"d.dat", "--formula", "a"}).XColumns.empty());
  const struct {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{"d", "--formula", "a", "--x-columns", "2,,3"}, "--x-columns 2,,3: expected the columns"},
      {{"d", "--formula", "a", "--x-columns", "65"}, "--x-columns 65: expected the columns"},
      {{"d", "--formula", "a", "--x-columns", ""}, "--x-columns : expected the columns"},
      {{"d", "--function", "G", "--x-columns", "1,2"}, "--x-columns: several x columns only"},
  };
  // The last row is refused for its model, not its numbers: a catalogue function does not take a
  // list of x columns.
  for (const auto& c : cases) {
    BatchOptions options;
    std::string error;
    EXPECT_FALSE(ParseBatchArguments(c.args, options, error)) << c.error;
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
}

// The text has 2 characters for b1, 8 terms of 5 and 31 terms of 6, 228 in all.
TEST(ParseBatchArguments, AFormulaHasNoLengthLimit) {
  std::string formula = "b1";
  for (int k = 2; k <= 40; ++k) formula += "+b" + std::to_string(k) + "*x";
  // Guards the test itself: with fewer terms the formula could slip under 200 characters and prove
  // nothing.
  ASSERT_GT(formula.size(), 200u);
  EXPECT_EQ(Parsed({"d.dat", "--formula", formula}).Formula, formula);
}

// UnitWeights records how --columns was written, which the column numbers alone cannot tell: "3,4"
// sets it, while "3,4,0,0" with its zeros spelled out does not.
TEST(ParseBatchArguments, XAndYColumnsAloneMeanUnitWeightsAndYErrorAConstant) {
  EXPECT_FALSE(Parsed({"d.dat", "--formula", "A"}).UnitWeights);
  EXPECT_TRUE(Parsed({"d.dat", "--formula", "A", "--columns", "3,4"}).UnitWeights);
  EXPECT_FALSE(Parsed({"d.dat", "--formula", "A", "--columns", "3,4,0,0"}).UnitWeights);
  EXPECT_FALSE(Parsed({"d.dat", "--formula", "A"}).YError);
  EXPECT_EQ(Parsed({"d.dat", "--formula", "A", "--y-error", "0.05"}).YError, 0.05L);
  // Zero is refused along with negative numbers and text, unlike for --ftol, where 0 is valid.
  for (const char* bad : {"0", "-1", "x", ""}) {
    BatchOptions options;
    std::string error;
    EXPECT_FALSE(ParseBatchArguments({"d", "--formula", "A", "--y-error", bad}, options, error));
    // Here the whole message is compared, not just its start.
    EXPECT_EQ(error, "--y-error " + std::string(bad) + ": expected a positive number");
  }
}

TEST(MethodCodeOf, NamesTheFourMenuMethodsAndLevenbergMarquardt) {
  EXPECT_EQ(MethodCodeOf("complex"), kMethodComplex);
  EXPECT_EQ(MethodCodeOf("random"), kMethodRandom);
  EXPECT_EQ(MethodCodeOf("simplex"), kMethodSimplex);
  EXPECT_EQ(MethodCodeOf("gradient"), kMethodGradient);
  EXPECT_EQ(MethodCodeOf("lm"), kMethodLevenbergMarquardt);
  // Names are case-sensitive, and 0 is the answer for an unknown one, so no method may have the
  // code 0.
  EXPECT_EQ(MethodCodeOf("Simplex"), 0);
}

}  // namespace
