#include "data/fit_selection.h"

#include <gtest/gtest.h>

#include <vector>

#include "data/data_extent.h"
#include "data/data_reader.h"
#include "support/test_platform.h"

namespace {

// The points of a text read with the given error columns.
DataSet Load(const std::string& text, Integer xErrorColumn = 3, Integer yErrorColumn = 4) {
  DataSet data;
  data.XErrorColumn = xErrorColumn;
  data.YErrorColumn = yErrorColumn;
  TextReader file = TextReader::FromText(text);
  TakeOverPoints(ReadDataPoints(file, data, nullptr), data);
  return data;
}

constexpr int kVgaMaxX = 639;
const Rect4 kEverything{-1e30L, -1e30L, 1e30L, 1e30L};

TEST(PointBounds, CoversTheFirstPointAndEveryBound) {
  const DataSet data = Load("1 10 0.5 2\r\n4 -3 0.25 1\r\n2 5 0 0\r\n");
  const DataBounds b = PointBounds(data);
  EXPECT_EQ(b.XMin, 0.5f);   // 1 - 0.5
  EXPECT_EQ(b.XMax, 4.25f);  // 4 + 0.25
  EXPECT_EQ(b.YMin, -4.0f);  // -3 - 1
  EXPECT_EQ(b.YMax, 12.0f);  // 10 + 2
}

TEST(PointBounds, NegativeErrorsLeaveOnlyTheFirstPointsValues) {
  // With negative errors the lower bounds lie above the values: X and Y of point 1 still
  // count, those of later points do not.
  const DataSet data = Load("5 1 -1 -1\r\n10 3 -1 -1\r\n");
  const DataBounds b = PointBounds(data);
  EXPECT_EQ(b.XMin, 5.0f);
  EXPECT_EQ(b.XMax, 9.0f);
  EXPECT_EQ(b.YMin, 1.0f);
  EXPECT_EQ(b.YMax, 2.0f);
}

TEST(RectWithMargin, WidensXByThreePixelsOfX) {
  // 639 units across a screen whose largest x is 639: one unit a pixel.
  const DataBounds b{0, -2, 639, 7};
  EXPECT_EQ(XMargin(b, kVgaMaxX), 3.0L);
  const Rect4 r = RectWithMargin(b, kVgaMaxX);
  EXPECT_EQ(r.XLow, -3.0L);
  EXPECT_EQ(r.XHigh, 642.0L);
  EXPECT_EQ(r.YLow, -2.0L);  // no margin in y
  EXPECT_EQ(r.YHigh, 7.0L);
  // The margin is formed in extended precision: 3 * 1 / 639 is not rounded to 32 bits.
  EXPECT_EQ(XMargin({0, 0, 1, 0}, kVgaMaxX), 3.0L / 639.0L);
}

TEST(RectWithMargin, EqualXWithoutErrorsGivesNoMargin) {
  const DataSet data = Load("2 1 0\r\n2 5 0\r\n2 3 0\r\n", 0, 3);
  const Rect4 r = RectWithMargin(PointBounds(data), kVgaMaxX);
  EXPECT_EQ(r.XLow, 2.0L);
  EXPECT_EQ(r.XHigh, 2.0L);
}

TEST(SelectFitPoints, NeedsAPositiveYError) {
  // Y errors 0 (no y-error column), negative, and positive.
  DataSet noErrors = Load("1 2 0 5\r\n3 4 0 6\r\n", 3, 0);
  EXPECT_EQ(SelectFitPoints(noErrors, kEverything), 0);
  DataSet data = Load("1 2 0 -0.5\r\n3 4 0 0\r\n5 6 0 0.5\r\n");
  ASSERT_EQ(SelectFitPoints(data, kEverything), 1);
  EXPECT_EQ(data.FitPoints[1].X, 5);
  EXPECT_EQ(data.FitPoints[1].YError, 0.5f);
}

TEST(SelectFitPoints, KeepsANegativeXError) {
  DataSet data = Load("1 2 -0.25 1\r\n");
  ASSERT_EQ(SelectFitPoints(data, kEverything), 1);
  const FitPoint& f = data.FitPoints[1];
  EXPECT_EQ(f.X, 1);
  EXPECT_EQ(f.Y, 2);
  EXPECT_EQ(f.XError, -0.25f);
  EXPECT_EQ(f.YError, 1);
}

TEST(SelectFitPoints, IncludesTheEdgesAndComparesInExtendedPrecision) {
  DataSet data = Load("1 10 0 1\r\n2 20 0 1\r\n3 30 0 1\r\n4 40 0 1\r\n");
  struct RangeCase {
    Rect4 range;
    std::vector<Single> xs;
  };
  const std::vector<RangeCase> cases = {
      {{1, 10, 4, 40}, {1, 2, 3, 4}},  // every edge on a point
      {{2, 0, 3, 100}, {2, 3}},
      {{0, 20, 10, 30}, {2, 3}},  // y edges
      {{4.5L, 0, 10, 100}, {}},   // left edge above every x
  };
  for (const RangeCase& c : cases) {
    ASSERT_EQ(SelectFitPoints(data, c.range), static_cast<Integer>(c.xs.size()));
    for (std::size_t i = 0; i < c.xs.size(); ++i) EXPECT_EQ(data.FitPoints[i + 1].X, c.xs[i]);
  }
  // 0.1 as a 32-bit float is 0.100000001490116...: above the extended 0.1, so a range
  // ending at the extended 0.1 leaves it out.
  DataSet tenth = Load("0.1 1 0 1\r\n");
  EXPECT_EQ(SelectFitPoints(tenth, {0, 0, 0.1L, 2}), 0);
  EXPECT_EQ(SelectFitPoints(tenth, {0, 0, static_cast<Extended>(0.1f), 2}), 1);
}

TEST(SelectFitPoints, AfterALoadTakesEveryPointWithAPositiveYError) {
  DataSet data = Load("0 1 0.5 0.1\r\n1 -2 0 0.2\r\n2 7 0.25 0\r\n3 3 1 0.3\r\n");
  const Rect4 range = RectWithMargin(PointBounds(data), kVgaMaxX);
  ASSERT_EQ(SelectFitPoints(data, range), 3);
  EXPECT_EQ(data.FitPoints[1].X, 0);
  EXPECT_EQ(data.FitPoints[2].X, 1);
  EXPECT_EQ(data.FitPoints[3].X, 3);
  EXPECT_EQ(data.FitPoints[3].XError, 1);
}

class NdfTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetParamTable(Params()); }
  void TearDown() override { ResetParamTable(Params()); }
  TestPlatform p;
};

TEST_F(NdfTest, IsFitPointsLessFreeParameters) {
  Data() = Load("1 1 0 1\r\n2 2 0 1\r\n3 3 0 1\r\n4 4 0 1\r\n5 5 0 1\r\n");
  State().FitRange = kEverything;
  State().CurrentRowCount = 4;  // three parameters and chi-square
  Params().Free[2] = false;
  Params().Free[4] = false;  // the chi-square slot does not count
  Params().Free[6] = false;  // nor does a slot beyond the function
  SelectFitPoints();
  EXPECT_EQ(Data().FitCount, 5);
  EXPECT_EQ(State().Ndf, 3);
}

TEST_F(NdfTest, IsMinusTheFreeParametersWithoutFitPoints) {
  Data() = Load("1 1 0 1\r\n2 2 0 1\r\n");
  State().FitRange = {10, -100, 20, 100};
  State().CurrentRowCount = 5;
  SelectFitPoints();
  EXPECT_EQ(Data().FitCount, 0);
  EXPECT_EQ(State().Ndf, -4);
}

TEST(FreeParameterCount, CountsTheFunctionsParametersOnly) {
  ParamTable table;
  ResetParamTable(table);
  EXPECT_EQ(FreeParameterCount(table, 1), 0);
  EXPECT_EQ(FreeParameterCount(table, 11), 10);
  table.Free[1] = table.Free[10] = false;
  EXPECT_EQ(FreeParameterCount(table, 11), 8);
  EXPECT_EQ(FreeParameterCount(table, 3), 1);
}

}  // namespace
