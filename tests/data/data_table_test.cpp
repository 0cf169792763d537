/*
 * Feeds short in-memory texts through the table reader and checks the resulting columns, point
 * count, skipped-line figures and message texts. Number parsing is tested on its own first, since
 * a field that is not a number decides whether a whole line is skipped. The reading tests then
 * vary one group of settings at a time: separators, line range, column choice and the source of
 * the y errors. The last test compares the parser with the standard library on thousands of
 * generated texts. Each test builds its own table, so they can run in any order.
 */
#include "data/data_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>
#include <string>

#include "platform/fault.h"

namespace {

DataTable Read(const std::string& text, const DataTableSettings& settings = {}) {
  std::istringstream in(text);
  return ReadDataTable(in, settings);
}

// Column 0 means the quantity is not in the file, so lines with only x and y count as points; the
// y errors then come from the given source.
DataTableSettings XYOnly(YErrorSource errors = YErrorSource::kUnit) {
  DataTableSettings s;
  s.XErrorColumn = 0;
  s.YErrorColumn = 0;
  s.YErrors = errors;
  return s;
}

TEST(ReadTableNumber, WrittenNumbersOnly) {
  const struct {
    const char* field;
    bool number;
    Extended value;
  } cases[] = {
      {"12", true, 12},   {"-3.5", true, -3.5L}, {".5", true, 0.5L},    {"5.", true, 5},
      {"+7", true, 7},    {"1e-3", true, 1e-3L}, {"2.5E+2", true, 250}, {"-.25", true, -0.25L},
      {".", false, 0},    {"-", false, 0},       {"+", false, 0},       {"1e", false, 0},
      {"1.5x", false, 0}, {"--5", false, 0},     {"inf", false, 0},     {"nan", false, 0},
      {"0x10", false, 0}, {"1e5000", false, 0},  {"", false, 0},        {" 1", false, 0},
  };
  for (const auto& c : cases) {
    // No case expects -99, so a field reported as a number without its value being stored fails
    // the comparison below.
    Extended value = -99;
    EXPECT_EQ(ReadTableNumber(c.field, value), c.number) << '"' << c.field << '"';
    if (c.number) {
      EXPECT_EQ(value, c.value) << c.field;
    }
  }
}

TEST(ReadTableNumber, TheValueIsThe80BitRealNearestToTheText) {
  // 32-bit floats kept 7 digits and doubles 16; these need the 80-bit value of the text.
  for (const char* text : {"0.1", "80.574", "2.138E-05", "1.23456789012345678", "-6.1953516256e-06",
                           "3.14159265358979323846"}) {
    Extended value = 0;
    ASSERT_TRUE(ReadTableNumber(text, value)) << text;
    EXPECT_EQ(value, std::strtold(text, nullptr)) << text;
  }
  Extended value = 0;
  // The step above 1 in the 80-bit format is 2^-63, about 1.08e-19. The text exceeds 1 by 1e-19,
  // more than half a step, so the nearest value is the next one up; a double would round it to
  // exactly 1.
  ASSERT_TRUE(ReadTableNumber("1.0000000000000000001", value));
  EXPECT_GT(value, 1.0L) << "beyond double's precision, inside the 80-bit one";
}

TEST(ReadDataTable, FieldsSplitAtSpacesTabsAndCommas) {
  const DataTable t = Read(
      "1 2 0.1 0.2\n"
      "2\t4\t0.1\t0.2\n"
      "3,6,0.1,0.2\r\n"
      "4, 8 ,0.1 , 0.2, extra\n"
      " 5  10  0.1  0.2  # a comment after the values\n");
  // Stops the test on a wrong count, because the loop below indexes five elements of every column.
  ASSERT_EQ(t.Count(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(t.X[0][i], i + 1.0L);
    EXPECT_EQ(t.Y[i], 2 * (i + 1.0L));
    EXPECT_EQ(t.XError[i], 0.1L);
    EXPECT_EQ(t.YError[i], 0.2L);
  }
  EXPECT_EQ(t.SkippedLines, 0);
  EXPECT_EQ(t.YErrors, YErrorSource::kColumn);
  EXPECT_EQ(WeightingText(t), "errors from column 4");
}

TEST(ReadDataTable, HeadersCommentsAndShortLinesAreSkippedAndCountedBlankLinesNot) {
  const struct {
    const char* text;
    std::size_t points;
    long skipped, first;
  } cases[] = {
      {"x y ex ey\n1 2 3 4\n", 1, 1, 1},        {"1 2 3 4\n\n   \t\n5 6 7 8\n", 2, 0, 0},
      {"# data\n1 2 3 4\n#\n", 1, 2, 1},        {"1 2 3 4\n1 2 3\n1 2 x 4\n", 1, 2, 2},
      {"1,2,,4\n,1,2,3,4\n", 0, 2, 1},  // an empty field between commas, or before the first
      {"1 2 3 4\n1 2 3 4 not read\n", 2, 0, 0}, {"1 2 3 nan\n1 2 3 1e99999\n", 0, 2, 1},
  };
  for (const auto& c : cases) {
    const DataTable t = Read(c.text);
    EXPECT_EQ(t.Count(), c.points) << c.text;
    EXPECT_EQ(t.SkippedLines, c.skipped) << c.text;
    EXPECT_EQ(t.FirstSkippedLine, c.first) << c.text;
  }
}

TEST(ReadDataTable, TheLineRangeIsTheInteractiveReaders) {
  std::string text;
  // X equals the line's number, so the first and last X of a result show which lines were read.
  for (int i = 1; i <= 10; ++i) text += std::to_string(i) + " 0 0 1\n";
  const struct {
    Integer first, last;
    std::size_t points;
    Extended firstX, lastX;
  } cases[] = {
      {3, 5, 3, 3, 5}, {4, 4, 1, 4, 4}, {1, 0, 10, 1, 10}, {8, 0, 3, 8, 10}, {11, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    DataTableSettings s;
    s.FirstLine = c.first;
    s.LastLine = c.last;
    const DataTable t = Read(text, s);
    ASSERT_EQ(t.Count(), c.points) << c.first << ":" << c.last;
    // front() and back() are undefined on an empty vector.
    if (c.points == 0) continue;
    EXPECT_EQ(t.X[0].front(), c.firstX);
    EXPECT_EQ(t.X[0].back(), c.lastX);
  }
  // The limit counts points, not lines: the skipped line and the blank one are not counted.
  DataTableSettings s;
  s.LastLine = 3;
  const DataTable t = Read("1 0 0 1\nword\n\n2 0 0 1\n3 0 0 1\n4 0 0 1\n", s);
  EXPECT_EQ(t.Count(), 3u);
  EXPECT_EQ(t.X[0].back(), 3);
  EXPECT_EQ(t.FirstSkippedLine, 2) << "the line's number in the file";
  // Lines before the first are neither read nor counted.
  s = {};
  s.FirstLine = 3;
  EXPECT_EQ(Read("header\nunits\n1 2 3 4\n", s).SkippedLines, 0);
}

TEST(ReadDataTable, ColumnsInAnyOrderWithZeroForTheConstantZero) {
  DataTableSettings s;
  s.XColumns = {3};
  s.YColumn = 1;
  s.XErrorColumn = 0;
  s.YErrorColumn = 2;
  const DataTable t = Read("10 0.5 7\n11 0.25\n", s);  // the second line lacks column 3
  ASSERT_EQ(t.Count(), 1u);
  EXPECT_EQ(t.X[0][0], 7);
  EXPECT_EQ(t.Y[0], 10);
  EXPECT_EQ(t.XError[0], 0);
  EXPECT_EQ(t.YError[0], 0.5L);
  EXPECT_EQ(WeightingText(t), "errors from column 2");
  EXPECT_EQ(SkippedLinesNote(t), "1 line is not a data point, skipped (line 2)");
  // The highest column in use decides how many fields a line must have: the largest of 3, 1, 0 and
  // 2.
  EXPECT_EQ(ColumnsNeeded(s), 3);
  s.YErrors = YErrorSource::kUnit;
  s.XColumns = {1};
  EXPECT_EQ(ColumnsNeeded(s), 1) << "the y error column is not read";
}

TEST(ReadDataTable, SeveralXColumnsForModelsOfSeveralVariables) {
  // NIST Nelson's layout: y, x1, x2.
  DataTableSettings s = XYOnly();
  s.XColumns = {2, 3};
  s.YColumn = 1;
  const DataTable t = Read("1.31 1 180\n0.80 16 225\n", s);
  // X holds one vector per entry of XColumns, in the order listed, so X[1][1] is the second
  // variable of the second point.
  ASSERT_EQ(t.X.size(), 2u);
  ASSERT_EQ(t.Count(), 2u);
  EXPECT_EQ(t.X[0][1], 16);
  EXPECT_EQ(t.X[1][1], 225);
  EXPECT_EQ(t.Y[1], 0.80L);
}

TEST(ReadDataTable, WithoutAnErrorColumnTheYErrorsAreOneOrTheConstant) {
  const std::string text = "1 2\n2 4\n";
  const DataTable unit = Read(text, XYOnly());
  ASSERT_EQ(unit.Count(), 2u);
  EXPECT_EQ(unit.YError, (std::vector<Extended>{1, 1}));
  EXPECT_EQ(unit.XError, (std::vector<Extended>{0, 0}));
  EXPECT_EQ(WeightingText(unit), "unit weights");
  DataTableSettings s = XYOnly(YErrorSource::kConstant);
  s.ConstantYError = 0.05L;
  const DataTable constant = Read(text, s);
  EXPECT_EQ(constant.YError, (std::vector<Extended>{0.05L, 0.05L}));
  EXPECT_EQ(WeightingText(constant), "constant 0.05");
  // The error column is not read then: a line needs only x and y.
  s.YErrorColumn = 4;
  // Column 4 is set but the lines have two fields; if the setting still counted, both would be
  // skipped.
  EXPECT_EQ(Read(text, s).Count(), 2u);
}

TEST(ReadDataTable, AnyNumberOfPoints) {
  std::string text;
  // The fraction .125 is exact in binary, so the comparison of the last Y needs no tolerance.
  for (int i = 0; i < 20000; ++i) text += std::to_string(i) + " " + std::to_string(i) + ".125\n";
  const DataTable t = Read(text, XYOnly());
  ASSERT_EQ(t.Count(), 20000u);
  EXPECT_EQ(t.Y.back(), 19999.125L);
}

TEST(ReadDataTable, ACtrlZEndsTheFile) {
  const DataTable t = Read("1 2 3 4\n5 6 7 8\x1A\n9 10 11 12\n");
  EXPECT_EQ(t.Count(), 2u);
}

TEST(ReadDataTable, AStreamThatFailsRaisesAReadError) {
  std::istringstream in("1 2 3 4\n");
  // The stream is broken before the first read, although it holds a good line. The failure must
  // surface as a fault and not pass for an empty file.
  in.setstate(std::ios::badbit);
  try {
    ReadDataTable(in, {});
    FAIL() << "no fault";
  } catch (const RunTimeFault& f) {
    EXPECT_EQ(f.code(), fault::kReadError);
  }
}

TEST(KeepPositiveYErrors, RemovesPointsThatCannotTakePartInAFit) {
  DataTable t = Read("1 10 0 0.5\n2 20 0 0\n3 30 0 -1\n4 40 0 2\n");
  EXPECT_EQ(KeepPositiveYErrors(t), 2u);
  EXPECT_EQ(t.X[0], (std::vector<Extended>{1, 4}));
  EXPECT_EQ(t.Y, (std::vector<Extended>{10, 40}));
  EXPECT_EQ(t.YError, (std::vector<Extended>{0.5L, 2}));
  // The columns run in parallel, so a removed point has to leave all of them, including the x
  // errors.
  EXPECT_EQ(t.XError.size(), 2u);
}

TEST(SkippedLinesNote, SaysHowManyAndWhereTheFirstIs) {
  EXPECT_EQ(SkippedLinesNote(Read("1 2 3 4\n")), "");
  // A comment line counts as skipped just like a word, hence 2.
  EXPECT_EQ(SkippedLinesNote(Read("1 2 3 4\nend\n# more\n")),
            "2 lines are not data points, skipped (the first is line 2)");
}

}  // namespace

// Numbers of every shape the table reads, short and long, tiny and huge: each has the value
// std::from_chars gives its text, bit for bit, the sign of zero included.
TEST(ReadTableNumber, EveryValueIsTheNearestOne) {
  // A fixed seed gives the same texts on every run, so a failure can be repeated.
  std::mt19937_64 random(20270102);
  const auto digitsOf = [&](int count) {
    std::string s;
    for (int k = 0; k < count; ++k) s += static_cast<char>('0' + random() % 10);
    return s;
  };
  // Edge cases: signed zeros, a zero with a huge exponent, the powers of ten around 1e27, the last
  // that fits a 64-bit significand exactly, an integer equal to 2^64, and values near both ends of
  // the 80-bit range.
  std::vector<std::string> texts = {"0",
                                    "-0",
                                    "0.0",
                                    "-0.000e-99",
                                    "0e9999",
                                    "1e27",
                                    "1e-27",
                                    "1e28",
                                    "1e-28",
                                    "9999999999999999999",
                                    "18446744073709551616",
                                    "4.9e-4951",
                                    "1.18973149535723176502e4932"};
  for (int n = 0; n < 20000; ++n) {
    const int before = static_cast<int>(random() % 12), after = static_cast<int>(random() % 14);
    std::string text = random() % 3 == 0 ? "-" : "";
    text += digitsOf(before);
    // With no digits before the point at least one is forced after it, so a text is never empty or
    // a lone minus sign.
    if (after > 0 || before == 0) text += "." + digitsOf(std::max(after, 1));
    // Half of the texts get an exponent, from -40 to 40.
    if (random() % 2 == 0) text += "E" + std::to_string(static_cast<int>(random() % 81) - 40);
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    Extended value = 0, expected = 0;
    // std::from_chars accepts a leading minus but no plus, so a plus is stepped over.
    const char* first = text.data() + (text[0] == '+' ? 1 : 0);
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), expected);
    if (error != std::errc{}) continue;  // out of range: no number
    ASSERT_TRUE(ReadTableNumber(text, value)) << text;
    // The 80-bit value fills ten bytes; the rest of the variable is padding with no defined
    // content, so it stays out of the comparison.
    ASSERT_EQ(std::memcmp(&value, &expected, 10), 0) << text;
  }
}
