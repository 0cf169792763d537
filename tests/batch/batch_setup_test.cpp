/*
 * Checks three lookups: which of the letters A to D a formula uses, which slot of a parameter
 * table bears a name, and which line of a parameter file lacks its numbers. Slots and lines count
 * from 1, which leaves 0 to mean no such slot or no such line.
 */
#include "batch/batch_setup.h"

#include <gtest/gtest.h>

namespace {

TEST(FormulaUsesParameter, OnlyALetterStandingAsAWordOfItsOwnIsAParameter) {
  // The A and C inside ARCTAN and the C of C2 do not count, while small letters do.
  const struct {
    const char* formula;
    const char* used;  // of A, B, C, D
  } cases[] = {
      {"A*EXP(-B*X)", "AB"}, {"ARCTAN(X)+D", "D"},
      {"a+b*x", "AB"},       {"A-B*X-ARCTAN(C/(X-D))/PI", "ABCD"},
      {"SQR(X)*C2+C", "C"},  {"X", ""},
  };
  for (const auto& c : cases) {
    std::string used;
    for (const char letter : {'A', 'B', 'C', 'D'})
      if (FormulaUsesParameter(c.formula, letter)) used += letter;
    EXPECT_EQ(used, c.used) << c.formula;
  }
}

TEST(FindParameterSlot, ExactNamesFirstThenWithoutCaseWhenThatIsUnique) {
  ParamTable table;
  ResetParamTable(table);
  // Names are stored padded with blanks to ten characters but looked up without the padding.
  table.Name[1] = "N         ";
  table.Name[2] = "m         ";
  table.Name[3] = "M         ";
  table.Name[4] = "sigma     ";
  EXPECT_EQ(FindParameterSlot(table, 5, "N"), 1);
  EXPECT_EQ(FindParameterSlot(table, 5, "n"), 1);
  // Slot 2 matches too when case is ignored, but the exact name in slot 3 wins.
  EXPECT_EQ(FindParameterSlot(table, 5, "M"), 3);
  EXPECT_EQ(FindParameterSlot(table, 5, "SIGMA"), 4);
  EXPECT_EQ(FindParameterSlot(table, 5, "E"), 0);  // slot 5 is the chi-square slot
  table.Name[3] = "x         ";
  table.Name[2] = "X         ";
  table.Name[1] = "Y         ";
  EXPECT_EQ(FindParameterSlot(table, 5, "x"), 3);
  table.Name[3] = "M         ";
  table.Name[2] = "m         ";
  EXPECT_EQ(FindParameterSlot(table, 4, "M"), 3);
  // The count includes the chi-square slot: 4 searches slots 1 to 3 and finds the exact M, while 3
  // searches slots 1 and 2, where "m" is the one match.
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
  bad.pop_back();
  // A missing line is reported under the number it would have had.
  EXPECT_EQ(FirstUnreadableParamLine(bad, 3), 6);
}

}  // namespace
