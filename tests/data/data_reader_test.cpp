#include "data/data_reader.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

namespace {

struct FieldCase {
  std::string field;
  bool number;
  Extended value;
};

TEST(ReadNumberField, FollowsTheFieldRules) {
  const std::vector<FieldCase> cases = {
      {"12", true, 12},      {"-3.5", true, -3.5L}, {".5", true, 0.5L},     {"5.", true, 5},
      {"1e-3", true, 1e-3L}, {"2.5E+2", true, 250}, {"-.25", true, -0.25L}, {"+7", true, 7},
      {".", true, 0},    // a lone point
      {"-", true, 0},    // a lone minus sign, read again as "-0"
      {"-.", true, 0},   // sign and point
      {"-e5", true, 0},  // retried as "-0e5"
      {".e2", true, 0},  // the point is the whole mantissa
      {"+", false, 0},       {"1.5x", false, 0},    {"1e", false, 0},       {"1,5", false, 0},
      {"1\t2", false, 0},  // a field never holds a tab: the line splits there
      {"--5", false, 0},     {"-+5", false, 0},     {"1e4999", false, 0},   {"\x01\xff", false, 0},
  };
  for (const FieldCase& c : cases) {
    const auto value = ReadNumberField(c.field);
    ASSERT_EQ(value.has_value(), c.number) << "field \"" << c.field << "\"";
    if (c.number) {
      EXPECT_EQ(*value, c.value) << "field \"" << c.field << "\"";
    }
  }
}

struct LineCase {
  std::string line;
  int n, xColumn, yColumn, xErrorColumn, yErrorColumn;
  bool correct;
  LineValues expected;
};

TEST(ParseDataLine, SplitsAtSpacesAndTabsAndReadsTheColumns) {
  const std::vector<LineCase> cases = {
      // The worked example: blanks around and between fields, a word after field 4.
      {"  1.0   2.5  0.1 0.2  extra", 4, 1, 2, 3, 4, true, {1.0f, 2.5f, 0.1f, 0.2f}},
      {"1.0 2.5 0.1", 4, 1, 2, 3, 4, false, {}},      // field 4 missing
      {"1.0 two 0.1 0.2", 4, 1, 2, 3, 4, false, {}},  // field 2 is a word
      {"1,5 2 0.1 0.2", 4, 1, 2, 3, 4, false, {}},    // decimal comma
      // Tabs separate fields as spaces do, alone, in runs and mixed with spaces.
      {"1.0\t2.5 0.1 0.2", 4, 1, 2, 3, 4, true, {1.0f, 2.5f, 0.1f, 0.2f}},
      {"\t1\t\t2\t \t3\t4\t", 4, 1, 2, 3, 4, true, {1, 2, 3, 4}},
      {"1.0,2.5,0.1,0.2", 4, 1, 2, 3, 4, false, {}},
      {"", 4, 1, 2, 3, 4, false, {}},
      {"        ", 4, 1, 2, 3, 4, false, {}},
      {"1 - 0.1 0.2", 4, 1, 2, 3, 4, true, {1, 0, 0.1f, 0.2f}},  // lone minus reads as 0
      {".5 -.5 5. 1e1", 4, 1, 2, 3, 4, true, {0.5f, -0.5f, 5, 10}},
      // Columns in another order, and a field beyond n that is no number.
      {"7 8 9 x", 3, 3, 1, 0, 2, true, {9, 7, 0, 8}},
      // No x errors: three fields are enough.
      {"1 2 0.5", 3, 1, 2, 0, 3, true, {1, 2, 0, 0.5f}},
      // n = 0: every line is a point of zeros, even an empty one.
      {"", 0, 0, 0, 0, 0, true, {0, 0, 0, 0}},
      {"words only", 0, 0, 0, 0, 0, true, {0, 0, 0, 0}},
      // Fields 1..n are all examined, even one that no column uses.
      {"1 2 junk 4", 4, 1, 2, 0, 4, false, {}},
      // Outside the 32-bit range: the line is incorrect, never an infinity.
      {"1 3.5e38 0 0", 4, 1, 2, 3, 4, false, {}},
      {"-1e39 2 0 0", 4, 1, 2, 3, 4, false, {}},
      {"1 2 0 1e400", 4, 1, 2, 3, 4, false, {}},
      // The largest 32-bit value itself, and a value too small for it (it becomes 0).
      {"3.40282e38 1e-50 0 0", 4, 1, 2, 3, 4, true, {3.40282e38f, 0, 0, 0}},
      {"\x01\x02 \xfe\xff 3 4", 4, 1, 2, 3, 4, false, {}},  // binary junk
  };
  for (const LineCase& c : cases) {
    const auto values =
        ParseDataLine(c.line, c.n, c.xColumn, c.yColumn, c.xErrorColumn, c.yErrorColumn);
    ASSERT_EQ(values.has_value(), c.correct) << "line \"" << c.line << "\"";
    if (!c.correct) continue;
    EXPECT_EQ(values->x, c.expected.x) << c.line;
    EXPECT_EQ(values->y, c.expected.y) << c.line;
    EXPECT_EQ(values->ex, c.expected.ex) << c.line;
    EXPECT_EQ(values->ey, c.expected.ey) << c.line;
  }
}

TEST(LargestColumn, IsTheLargestOfTheFour) {
  DataSet d;
  EXPECT_EQ(LargestColumn(d), 4);  // defaults 1, 2, 3, 4
  d.XColumn = 7;
  d.YErrorColumn = 0;
  EXPECT_EQ(LargestColumn(d), 7);
  d.XColumn = d.YColumn = d.XErrorColumn = 0;
  EXPECT_EQ(LargestColumn(d), 0);
  EXPECT_EQ(MaxInteger(-3, -5), -3);
}

TEST(MakeRawPoint, FormsTheBoundsInExtendedPrecision) {
  const auto p = MakeRawPoint({1.0f, 2.5f, 0.1f, 0.2f});
  ASSERT_TRUE(p);
  EXPECT_EQ(p->X, 1.0f);
  EXPECT_EQ(p->Y, 2.5f);
  // Each bound rounded once from the exact sum of the two 32-bit values.
  EXPECT_EQ(p->XLow, static_cast<Single>(1.0L - static_cast<Extended>(0.1f)));
  EXPECT_EQ(p->XHigh, static_cast<Single>(1.0L + static_cast<Extended>(0.1f)));
  EXPECT_EQ(p->YLow, static_cast<Single>(2.5L - static_cast<Extended>(0.2f)));
  EXPECT_EQ(p->YHigh, static_cast<Single>(2.5L + static_cast<Extended>(0.2f)));

  // A negative error swaps the bounds and is kept that way.
  const auto q = MakeRawPoint({5, 1, -1, 0});
  ASSERT_TRUE(q);
  EXPECT_EQ(q->XLow, 6);
  EXPECT_EQ(q->XHigh, 4);
  EXPECT_EQ(q->YLow, 1);
  EXPECT_EQ(q->YHigh, 1);

  // Two values within range whose sum is not: the point is refused.
  EXPECT_FALSE(MakeRawPoint({3e38f, 0, 3e38f, 0}));
  EXPECT_FALSE(MakeRawPoint({0, -FLT_MAX, 0, FLT_MAX}));
}

// A file of lines "i i*10 0.5 1" for i = first..last, with CR LF line ends.
std::string NumberedLines(int first, int last) {
  std::string text;
  for (int i = first; i <= last; ++i) {
    text += std::to_string(i) + " " + std::to_string(i * 10) + " 0.5 1\r\n";
  }
  return text;
}

struct ReadCase {
  const char* name;
  std::string text;
  Integer firstLine, lastLine;
  ReadOutcome outcome;
  Integer count, lastLineAfter;
  std::vector<Single> xs;           // X of the points read, in order (checked up to 5)
  std::vector<std::string> echoed;  // the rejected lines, as read
};

TEST(ReadDataPoints, ReadsTheLinesAndLimitsOfAFile) {
  const std::string mixed = "1 10 0.5 1\r\n1 two 3 4\r\n3 30 0.5 1\r\n4 40 0.5 1\r\n";
  const std::vector<ReadCase> cases = {
      {"one point a line",
       NumberedLines(1, 6),
       1,
       0,
       ReadOutcome::kLoaded,
       6,
       6,
       {1, 2, 3, 4, 5},
       {}},
      {"LF line ends", "1 2 3 4\n5 6 7 8\n", 1, 0, ReadOutcome::kLoaded, 2, 2, {1, 5}, {}},
      {"last line without a line end",
       "1 2 3 4\r\n5 6 7 8",
       1,
       0,
       ReadOutcome::kLoaded,
       2,
       2,
       {1, 5},
       {}},
      {"lines 3 to 5", NumberedLines(1, 10), 3, 5, ReadOutcome::kLoaded, 3, 5, {3, 4, 5}, {}},
      {"first line equals last line",
       NumberedLines(1, 10),
       7,
       7,
       ReadOutcome::kLoaded,
       1,
       7,
       {7},
       {}},
      {"the limit counts correct points",
       mixed,
       1,
       3,
       ReadOutcome::kLoaded,
       3,
       3,
       {1, 3, 4},
       {"1 two 3 4"}},
      {"skipped lines are not examined",
       "junk\r\n\x01\x02\r\n" + NumberedLines(3, 4),
       3,
       0,
       ReadOutcome::kLoaded,
       2,
       4,
       {3, 4},
       {}},
      {"Ctrl-Z ends the file",
       "1 2 3 4\r\n\x1a"
       "5 6 7 8\r\n",
       1,
       0,
       ReadOutcome::kLoaded,
       1,
       1,
       {1},
       {}},
      {"binary junk is echoed",
       "1 2 3 4\r\n\x01\xfe\xff 2\r\n",
       1,
       0,
       ReadOutcome::kLoaded,
       1,
       1,
       {1},
       {"\x01\xfe\xff 2"}},
      // An empty file still yields one (empty) line that is not a point.
      {"empty file", "", 1, 0, ReadOutcome::kNoPoints, 0, 0, {}, {""}},
      {"first line beyond the end",
       NumberedLines(1, 2),
       5,
       0,
       ReadOutcome::kNoPoints,
       0,
       4,
       {},
       {""}},
      {"no correct line",
       "a b c d\r\n1 2 3\r\n",
       1,
       0,
       ReadOutcome::kNoPoints,
       0,
       0,
       {},
       {"a b c d", "1 2 3"}},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    DataSet settings;
    settings.FirstLine = c.firstLine;
    settings.LastLine = c.lastLine;
    TextReader file = TextReader::FromText(c.text);
    std::vector<std::string> echoed;
    const PointRead read =
        ReadDataPoints(file, settings, [&](const std::string& line) { echoed.push_back(line); });
    EXPECT_EQ(read.outcome, c.outcome);
    EXPECT_EQ(read.Count, c.count);
    EXPECT_EQ(read.LastLine, c.lastLineAfter);
    for (std::size_t i = 0; i < c.xs.size(); ++i) EXPECT_EQ(read.Points[i + 1].X, c.xs[i]);
    EXPECT_EQ(echoed, c.echoed);
  }
}

TEST(ReadDataPoints, StoresTheBoundsOfEachPoint) {
  DataSet settings;
  TextReader file = TextReader::FromText("2 3 0.5 0.25\r\n");
  const PointRead read = ReadDataPoints(file, settings, nullptr);
  ASSERT_EQ(read.Count, 1);
  const RawPoint& p = read.Points[1];
  EXPECT_EQ(p.X, 2);
  EXPECT_EQ(p.Y, 3);
  EXPECT_EQ(p.XLow, 1.5f);
  EXPECT_EQ(p.XHigh, 2.5f);
  EXPECT_EQ(p.YLow, 2.75f);
  EXPECT_EQ(p.YHigh, 3.25f);
}

TEST(ReadDataPoints, ReadsOnlyTheFirst255CharactersOfALine) {
  // Field 4 occupies characters 253 to 256: the limit cuts "4.75" to "4.7"; the rest of
  // the line is skipped and the next line is read as a line of its own.
  std::string line = "1 2 3";
  line.resize(252, ' ');
  line += "4.75" + std::string(40, ' ') + "tail";
  // A long incorrect line is echoed cut to 255 characters too.
  const std::string wrong(300, 'x');
  TextReader file = TextReader::FromText(line + "\r\n" + wrong + "\r\n7 8 9 10\r\n");
  std::vector<std::string> echoed;
  DataSet settings;
  settings.XColumn = 4;
  settings.YColumn = 1;
  settings.XErrorColumn = 0;
  settings.YErrorColumn = 2;
  const PointRead read =
      ReadDataPoints(file, settings, [&](const std::string& l) { echoed.push_back(l); });
  ASSERT_EQ(read.Count, 2);
  EXPECT_EQ(read.Points[1].X, 4.7f);
  EXPECT_EQ(read.Points[2].X, 10);
  EXPECT_EQ(read.Points[2].Y, 7);
  EXPECT_EQ(echoed, std::vector<std::string>{std::string(255, 'x')});
}

TEST(ReadDataPoints, AcceptsExactly500Points) {
  struct LimitCase {
    const char* name;
    std::string text;
    Integer lastLine;
    ReadOutcome outcome;
    Integer count;
  };
  const std::vector<LimitCase> cases = {
      {"500 lines", NumberedLines(1, 500), 0, ReadOutcome::kLoaded, 500},
      {"501 lines", NumberedLines(1, 501), 0, ReadOutcome::kTooMany, 0},
      // The whole file is refused even though the lines after the 500th are not points.
      {"500 points and a word", NumberedLines(1, 500) + "word\r\n", 0, ReadOutcome::kTooMany, 0},
      // With a last line of 500 the reading stops before the limit is tested again.
      {"501 lines, last line 500", NumberedLines(1, 501), 500, ReadOutcome::kLoaded, 500},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.name);
    DataSet settings;
    settings.LastLine = c.lastLine;
    TextReader file = TextReader::FromText(c.text);
    const PointRead read = ReadDataPoints(file, settings, nullptr);
    EXPECT_EQ(read.outcome, c.outcome);
    if (c.outcome == ReadOutcome::kLoaded) {
      EXPECT_EQ(read.Count, c.count);
      EXPECT_EQ(read.Points[500].X, 500);
    }
  }
}

TEST(TakeOverPoints, ARefusedFileLeavesTheHeldPointsAlone) {
  DataSet data;
  TextReader first = TextReader::FromText("1 2 3 4\r\n5 6 7 8\r\n");
  TakeOverPoints(ReadDataPoints(first, data, nullptr), data);
  ASSERT_EQ(data.Count, 2);
  ASSERT_EQ(data.LastLine, 2);

  // A file of 600 points is refused: the two points of the first file stay, unmixed.
  data.LastLine = 0;  // as every visit of the menu sets it
  TextReader tooMany = TextReader::FromText(NumberedLines(100, 699));
  const PointRead refused = ReadDataPoints(tooMany, data, nullptr);
  ASSERT_EQ(refused.outcome, ReadOutcome::kTooMany);
  TakeOverPoints(refused, data);
  EXPECT_EQ(data.Count, 2);
  EXPECT_EQ(data.LastLine, 0);
  EXPECT_EQ(data.Points[1].X, 1);
  EXPECT_EQ(data.Points[2].X, 5);
  EXPECT_EQ(data.Points[3].X, 0);  // never written

  // A file without a correct point empties the set.
  TextReader empty = TextReader::FromText("no points here\r\n");
  TakeOverPoints(ReadDataPoints(empty, data, nullptr), data);
  EXPECT_EQ(data.Count, 0);
  EXPECT_EQ(data.LastLine, 0);
}

}  // namespace
