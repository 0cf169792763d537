// The reports written through the screen sink: rows, colours and where the cursor ends.
#include <gtest/gtest.h>

#include "display/console.h"
#include "fit_screens/screen_sink.h"
#include "report/correlation_report.h"
#include "report/final_values_report.h"
#include "report/report_test_support.h"

namespace {

using namespace report_test;

std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

class CorrelationReportOnScreen : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    ConvergedFitWithErrors();
    UseHandMatrix();
  }
};

// N = 4: columns 77 div 4 = 19 wide with 15 decimals; names in 20 columns.
const std::string kOne = "  1.000000000000000", kMinusHalf = " -0.500000000000000";

TEST_F(CorrelationReportOnScreen, ScreenStartsAClearedPageInColours) {
  TextConsole& con = Con();
  // Every row starts full of x, so a cell the report neither writes nor clears fails the blank
  // checks below. 79 characters keep the cursor off column 80, where a write on row 25 could wrap
  // and scroll the screen.
  for (int row = 1; row <= 25; ++row) {
    con.GotoXY(1, row);
    con.Write(std::string(79, 'x'));
  }
  // The window covers only rows 18 to 24, yet the report is expected from row 1 of the whole
  // screen, and the x rows outside the window must be gone too.
  con.Window(1, 18, 80, 24);
  ScreenSink screen;
  WriteCorrelations(screen);
  EXPECT_EQ(ScreenRow(1), kHeader);
  EXPECT_EQ(ScreenRow(2), Blanks(80));
  EXPECT_EQ(ScreenRow(3), Row80("Simplex minimization "));
  EXPECT_EQ(ScreenRow(5), Row80("Correlation matrix:"));
  EXPECT_EQ(ScreenRow(7), Row80(Blanks(22) + " A" + Blanks(17) + " C"));
  // The name takes columns 1 to 20, the first number 21 to 39 and the second 40 to 58; the colour
  // checks at 20, 21 and 58 sit on these edges.
  EXPECT_EQ(ScreenRow(8), Row80("A" + Blanks(19) + kOne + kMinusHalf));
  EXPECT_EQ(ScreenRow(9), Row80("C" + Blanks(19) + kMinusHalf + kOne));
  for (int row = 10; row <= 25; ++row) EXPECT_EQ(ScreenRow(row), Blanks(80)) << row;
  EXPECT_EQ(AttrAt(1, 1), kHeading);
  EXPECT_EQ(AttrAt(1, 3), kNormal);
  EXPECT_EQ(AttrAt(1, 5), kBright);
  EXPECT_EQ(AttrAt(24, 7), kNormal);
  EXPECT_EQ(AttrAt(1, 8), kNormal);
  EXPECT_EQ(AttrAt(20, 8), kNormal);
  EXPECT_EQ(AttrAt(21, 8), kBright);
  EXPECT_EQ(AttrAt(58, 9), kBright);
}

class FinalValuesReportOnScreen : public ReportTest {};

TEST_F(FinalValuesReportOnScreen, ScreenShowsTheRowsInTheirColours) {
  ConvergedFitWithErrors();
  // These two settings give row 4 its wording: the method's name and the number of calls made.
  LastFit().CountsCalls = true;
  State().MethodCode = 5;
  ScreenSink screen;
  WriteFinalValues(screen);
  // The 80-character header fills row 1 and its line end leaves row 2 blank.
  const std::vector<std::string> rows = {
      kHeader,
      "",
      "Data from file: example.dat",
      "Random minimization  has made 42 function calls.",
      "",
      kTitlesAll,
      "",
      kRowA,
      kRowB,
      kRowC,
      kChiRow,
      kNdfRow,
      "",
  };
  // The list counts from 0 and the screen from 1, so entry 7, kRowA, is expected on row 8.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(ScreenRow(static_cast<int>(i) + 1), Row80(rows[i]));
  }
  struct InkAt {
    int column, row;
    Byte attr;
  };
  // On row 4 the call count 42 stands in columns 31 and 32 and is bright, while the words around
  // it stay normal.
  const InkAt kInks[] = {
      {1, 1, kHeading}, {80, 1, kHeading}, {1, 3, kNormal},   {1, 4, kNormal},  {31, 4, kBright},
      {32, 4, kBright}, {34, 4, kNormal},  {2, 6, kBright},   {74, 6, kBright}, {1, 8, kNormal},
      {74, 9, kNormal}, {1, 11, kBright},  {58, 11, kBright}, {1, 12, kBright}, {50, 12, kBright},
  };
  for (const InkAt& ink : kInks) {
    SCOPED_TRACE(testing::Message() << "column " << ink.column << " row " << ink.row);
    EXPECT_EQ(AttrAt(ink.column, ink.row), ink.attr);
  }
  EXPECT_EQ(Con().Attr(), kNormal);
  // The last text is on row 12, and its line end leaves the cursor on row 13.
  EXPECT_EQ(Con().WhereY(), 13);
}

TEST_F(FinalValuesReportOnScreen, AnErrorWhoseSearchDidNotFindItSaysNotFoundOnItsOwnSide) {
  for (const UnfoundCase& c : kUnfoundCases) {
    SCOPED_TRACE(c.rowA);
    ConvergedFitWithErrors();
    // Both sides are set in each pass, so no outcome carries over from the case before.
    LastFit().LeftSearch[1] = c.left;
    LastFit().RightSearch[1] = c.right;
    ScreenSink screen;
    // The cases share one console, so a new page puts parameter A back on row 8.
    screen.StartPage();
    WriteFinalValues(screen);
    EXPECT_EQ(ScreenRow(8), Row80(c.rowA));
  }
}

}  // namespace
