/*
 * Checks the correlation report at three levels: single coefficients, the column width, and whole
 * texts compared line by line. The fixture sets up a converged fit and a hand-made inverse
 * curvature in the global state, and Lines builds the report text from that state when it is
 * called, so a test changes the state first and asks for the lines after. Expected rows are put
 * together from blanks and number texts, which makes a shift of one column fail. The last test
 * sends the report through the log and printer sinks and expects the file form from both.
 */
#include "report/correlation_report.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/fault.h"
#include "report/report_test_support.h"

namespace {

using namespace report_test;

const std::string kDateTime = "2026.12.22  9:05";
// Smaller than the spacing of doubles near 1/3 or 1/2, so after the casts to double a nonzero
// coefficient must round to exactly the expected double.
constexpr Extended kExact = 1e-18L;

std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

class CorrelationReport : public ReportTest {
 protected:
  // The base SetUp clears the last fit, so the fit and the matrix can only be set after it.
  void SetUp() override {
    ReportTest::SetUp();
    ConvergedFitWithErrors();
    UseHandMatrix();
  }
  static std::vector<std::string> Lines(ReportForm form) {
    return PlainLines(CorrelationText(State(), LastFit(), Params(), kDateTime, form));
  }
};

// N = 4: columns 77 div 4 = 19 wide with 15 decimals; names in 20 columns.
const std::string kOne = "  1.000000000000000", kThird = "  0.333333333333333",
                  kMinusHalf = " -0.500000000000000", kZero = "  0.000000000000000";
const std::string kFixed = Blanks(6) + "fixed" + Blanks(8);  // " fixed" in 11, 8 blanks
const std::vector<std::string> kHead = {kHeader, "Simplex minimization ", "",
                                        "Correlation matrix:", ""};

TEST_F(CorrelationReport, CoefficientsOfAHandInvertedMatrix) {
  const SlotMatrix& c = LastFit().InverseCurvature;
  struct Case {
    int i, j;
    Extended r;
  };
  // Both orders of a pair are checked, as the coefficient must not depend on which slot comes
  // first.
  const Case kCases[] = {{1, 1, 1},     {1, 2, 1.0L / 3}, {2, 1, 1.0L / 3}, {1, 3, -0.5L},
                         {3, 1, -0.5L}, {2, 3, 0},        {3, 3, 1}};
  for (const Case& k : kCases) {
    SCOPED_TRACE(testing::Message() << k.i << "," << k.j);
    EXPECT_NEAR(static_cast<double>(Correlation(c, k.i, k.j)), static_cast<double>(k.r),
                static_cast<double>(kExact));
  }
}

TEST_F(CorrelationReport, ColumnWidthAndDecimalsFollowTheSlotCount) {
  struct Case {
    int rowCount, width;
  };
  const Case kCases[] = {{2, 38}, {3, 25}, {4, 19}, {7, 11}, {11, 7}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.rowCount);
    EXPECT_EQ(CorrelationColumnWidth(c.rowCount), c.width);
  }
}

TEST_F(CorrelationReport, AllFreeMatrixIsTheSameOnScreenAndInFiles) {
  // The fixture fixes B; with B free again no slot is left out or marked, so the two forms must
  // agree.
  Params().Free[2] = true;
  std::vector<std::string> expected = kHead;
  expected.push_back(Blanks(22) + " A" + Blanks(17) + " B" + Blanks(17) + " C" + Blanks(17));
  expected.push_back("A" + Blanks(19) + kOne + kThird + kMinusHalf);
  expected.push_back("B" + Blanks(19) + kThird + kOne + kZero);
  expected.push_back("C" + Blanks(19) + kMinusHalf + kZero + kOne);
  EXPECT_EQ(Lines(ReportForm::File), expected);
  EXPECT_EQ(Lines(ReportForm::Screen), expected);
}

TEST_F(CorrelationReport, FixedSlotIsLeftOutOnScreenAndMarkedInFiles) {
  // Entries of the fixed slot B are not valid; a zero diagonal there must not be read.
  LastFit().InverseCurvature[2][2] = 0;
  std::vector<std::string> screen = kHead;
  screen.push_back(Blanks(22) + " A" + Blanks(17) + " C" + Blanks(17));
  screen.push_back("A" + Blanks(19) + kOne + kMinusHalf);
  screen.push_back("C" + Blanks(19) + kMinusHalf + kOne);
  EXPECT_EQ(Lines(ReportForm::Screen), screen);

  std::vector<std::string> file = kHead;
  file.push_back(Blanks(22) + " A" + Blanks(17) + " B" + Blanks(17) + " C" + Blanks(17));
  file.push_back("A" + Blanks(19) + kOne + kFixed + kMinusHalf);
  file.push_back("B" + Blanks(19) + kFixed + kFixed + kFixed);
  file.push_back("C" + Blanks(19) + kMinusHalf + kFixed + kOne);
  EXPECT_EQ(Lines(ReportForm::File), file);
}

TEST_F(CorrelationReport, TenParametersGiveSevenColumnsWithThreeDecimals) {
  // Ten parameters and the chi-square slot: 77 div 11 gives columns 7 wide, which leaves 3
  // decimals.
  State().CurrentRowCount = 11;
  ResetParamTable(Params());
  Params().Free[4] = false;
  LastFit().InverseCurvature = {};
  // With 2 on the diagonal and 0 elsewhere, each diagonal coefficient is 2 / sqrt(2 * 2) = 1 and
  // the others are 0.
  for (int i = 1; i <= 10; ++i) LastFit().InverseCurvature[i][i] = 2;
  const std::vector<std::string> screen = Lines(ReportForm::Screen);
  // Five head lines, the names row and nine rows, since the fixed D has none on the screen.
  ASSERT_EQ(screen.size(), 5u + 1 + 9);
  std::string names = Blanks(10);
  for (const char* name : {"A", "B", "C", "E", "F", "G", "H", "I", "J"})
    names += std::string(" ") + name + Blanks(5);  // a blank, the name in 6 columns
  EXPECT_EQ(screen[5], names);
  EXPECT_EQ(screen[6], "A" + Blanks(7) + "  1.000" + std::string("  0.000") + "  0.000" +
                           "  0.000" + "  0.000" + "  0.000" + "  0.000" + "  0.000" + "  0.000");
  // In a file a fixed entry is " fixed" in full and 8 blanks, wider than the column.
  const std::vector<std::string> file = Lines(ReportForm::File);
  ASSERT_EQ(file.size(), 5u + 1 + 10);
  // D's entry takes 14 columns instead of 7, so the numbers after it stand 7 columns further right
  // than on the screen.
  EXPECT_EQ(file[6], "A" + Blanks(7) + "  1.000  0.000  0.000 fixed        " +
                         "  0.000  0.000  0.000  0.000  0.000  0.000");
}

TEST_F(CorrelationReport, OneParameterShowsEighteenDecimalsAtMost) {
  State().CurrentRowCount = 2;
  Params().Free[1] = true;
  LastFit().InverseCurvature[1][1] = 0.25L;
  const std::vector<std::string> lines = Lines(ReportForm::File);
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[5], Blanks(41) + " A" + Blanks(36));
  // The column is 38 wide, but the number stops at 18 decimals: 18 blanks and 20 characters.
  EXPECT_EQ(lines[6], "A" + Blanks(38) + Blanks(18) + "1.000000000000000000");
}

// For a free slot the zero diagonal is read and gives 0 / 0, which has to appear as right-aligned
// text in the 38-wide column.
TEST_F(CorrelationReport, DegenerateDiagonalShowsNanInsteadOfFaulting) {
  State().CurrentRowCount = 2;
  LastFit().InverseCurvature[1][1] = 0;
  const std::vector<std::string> lines = Lines(ReportForm::File);
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[6], "A" + Blanks(38) + Blanks(35) + "NAN");
}

TEST_F(CorrelationReport, LogAndPrinterGetEverySlotWithCrLf) {
  const std::string expected = JoinCrLf(Lines(ReportForm::File));
  // Without a fixed slot the screen and file forms would be equal, and the comparisons below could
  // not tell which one was written.
  ASSERT_NE(expected.find("fixed"), std::string::npos);
  OpenLog();
  TextFileSink log(*State().LogFile);
  WriteCorrelations(log);
  EXPECT_EQ(LogText(), expected);
  PrinterSink printer;
  WriteCorrelations(printer);
  EXPECT_EQ(p.printer.printed, expected);
}

}  // namespace
