/*
 * Checks the setup of a batch fit: looking up a parameter by name, finding the first bad line of a
 * parameter file, and reading data points with their weights. The data tests go through ReadFrom,
 * which turns command-line arguments into options, reads from a string and gathers table, warnings
 * and error, so one call shows the whole outcome.
 */
#include "batch/batch_setup.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(FindParameterSlot, ExactNamesFirstThenWithoutCaseWhenThatIsUnique) {
  ParamTable table;
  ResetParamTable(table);
  // Stored names are padded with blanks to ten characters, while the name looked up is given
  // without padding.
  table.Name[1] = "N         ";
  table.Name[2] = "m         ";
  table.Name[3] = "M         ";
  table.Name[4] = "sigma     ";
  EXPECT_EQ(FindParameterSlot(table, 5, "N"), 1);
  EXPECT_EQ(FindParameterSlot(table, 5, "n"), 1);
  EXPECT_EQ(FindParameterSlot(table, 5, "M"), 3);
  EXPECT_EQ(FindParameterSlot(table, 5, "SIGMA"), 4);
  EXPECT_EQ(FindParameterSlot(table, 5, "E"), 0);  // slot 5 is the chi-square slot
  table.Name[3] = "x         ";
  table.Name[2] = "X         ";
  table.Name[1] = "Y         ";
  EXPECT_EQ(FindParameterSlot(table, 5, "x"), 3);
  table.Name[3] = "M         ";
  table.Name[2] = "m         ";
  // The count includes the chi-square slot, which is not searched: with 4, slots 1 to 3 are
  // candidates and the exact "M" wins. With 3, only slots 1 and 2 remain, so "M" falls back to the
  // "m" in slot 2.
  EXPECT_EQ(FindParameterSlot(table, 4, "M"), 3);
  EXPECT_EQ(FindParameterSlot(table, 3, "M"), 2);
}

TEST(FirstUnreadableParamLine, NamesTheFirstLineWithoutItsNumbers) {
  const std::vector<std::string> good{"title",
                                      "function",
                                      "heading",
                                      "A         free      1  -0.5  -1E-4  -1E6  1E6",
                                      "B         fixed     2  -0.5  -1E-4  -1E6  1E6",
                                      "chi \xFD     -1E-4"};
  EXPECT_EQ(FirstUnreadableParamLine(good, 3), 0);
  EXPECT_EQ(FirstUnreadableParamLine(good, 4), 6) << "the chi-square line read as a parameter";
  std::vector<std::string> bad = good;
  bad[4] = "B         fixed     2  -0.5  x  -1E6  1E6";
  EXPECT_EQ(FirstUnreadableParamLine(bad, 3), 5);
  bad = good;
  // A line that is absent counts as unreadable and is reported by the number it would have had.
  bad.pop_back();
  EXPECT_EQ(FirstUnreadableParamLine(bad, 3), 6);
}

BatchOptions OptionsFor(const std::vector<std::string>& args) {
  BatchOptions options;
  std::string error;
  std::vector<std::string> all{"data", "--formula", "A*X"};
  all.insert(all.end(), args.begin(), args.end());
  // EXPECT, not ASSERT, because gtest's ASSERT macros return without a value and so cannot stand
  // in a function that returns one.
  EXPECT_TRUE(ParseBatchArguments(all, options, error)) << error;
  return options;
}

struct DataRead {
  DataTable table;
  std::vector<std::string> warnings;
  std::string error;
};

DataRead ReadFrom(const std::string& text, const std::vector<std::string>& args) {
  DataRead read;
  std::istringstream in(text);
  try {
    read.table = ReadBatchData(in, "in.dat", OptionsFor(args),
                               [&read](const std::string& w) { read.warnings.push_back(w); });
  } catch (const BatchInputError& e) {
    read.error = e.what();
  }
  return read;
}

TEST(ReadBatchData, AStreamReadByTheOptionsColumnsAndWeights) {
  const std::string text = "x,y,ey\n1,2,0.5\n2,4,0\n3,6,0.25\n";
  // The 0 stands for no x error column. The point with ey = 0 is dropped, leaving y = 2 and 6.
  const DataRead fromColumn = ReadFrom(text, {"--columns", "1,2,0,3"});
  ASSERT_EQ(fromColumn.error, "");
  EXPECT_EQ(fromColumn.table.Y, (std::vector<Extended>{2, 6}));
  EXPECT_EQ(WeightingText(fromColumn.table), "errors from column 3");
  EXPECT_EQ(fromColumn.warnings,
            (std::vector<std::string>{
                "in.dat: 1 line is not a data point, skipped (line 1)",
                "in.dat: 1 of 3 points have no positive y error and are left out"}));
  const DataRead unit = ReadFrom(text, {"--columns", "1,2"});
  EXPECT_EQ(unit.table.YError, (std::vector<Extended>{1, 1, 1}));
  EXPECT_EQ(WeightingText(unit.table), "unit weights");
  // The constant takes precedence over column 3, so the point whose ey is 0 stays. 0.125 is exact
  // in binary, which allows comparing with ==.
  const DataRead constant = ReadFrom(text, {"--columns", "1,2,0,3", "--y-error", "0.125"});
  EXPECT_EQ(constant.table.YError, (std::vector<Extended>{0.125L, 0.125L, 0.125L}));
  EXPECT_EQ(WeightingText(constant.table), "constant 0.125");
}

TEST(ReadBatchData, NoPointsOrNoPositiveErrorsAreFaultsOfTheInput) {
  const struct {
    const char* text;
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {"1 2\n3 4\n",
       {},
       "in.dat: no correct data points (a data line needs numbers in its first 4 fields)"},
      {"",
       {"--columns", "1,2"},
       "in.dat: no correct data points (a data line needs numbers in its first 2 fields)"},
      {"1 2 0 0\n", {}, "in.dat: no point has a positive y error (column 4)"},
      {"1 2\n",
       {"--columns", "1,2,0,0"},
       "in.dat: no point has a positive y error (column 0; --columns X,Y gives every point the "
       "error 1)"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadFrom(c.text, c.args).error, c.error) << c.text;
}

}  // namespace
