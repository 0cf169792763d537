// Converged Simplex fits of NIST Roszman1 and MGH09 typed as formulas: the error analysis
// meets equal chi-squares in its secant steps and, for MGH09 from its first start, a
// curvature matrix whose inverse has a negative diagonal; the fit keeps its result
// and its report (the errors it could find, "not found" for the others) either way.
#include <gtest/gtest.h>

#include <cmath>

#include "fit/complex_method.h"
#include "nist_problems.h"
#include "report/final_values_report.h"
#include "support/test_platform.h"

namespace {

constexpr long kReportLimit = 100000;  // a fit that has not converged by then has failed

struct ErrorCase {
  const char* problem;
  int start;
  bool errorsComputed;
  int leftNotFound, rightNotFound;  // searches that end without their error
};

// Whether a report row shows "not found" in the 13-character field from column `first`.
bool NotFoundAt(const std::string& row, std::size_t first) {
  return row.size() >= first + 12 && row.substr(first - 1, 13) == kNotFoundField;
}

TEST(NistErrors, AConvergedFitKeepsItsReportWhateverTheErrorSearchesMeet) {
  // The searches that give up meet equal chi-squares: Roszman1's D to the left; MGH09's C
  // and D to the right, far out where the model levels off.
  const ErrorCase cases[] = {
      {"Roszman1", 2, true, 1, 0}, {"MGH09", 2, true, 0, 2}, {"MGH09", 1, false, 0, 2}};
  for (const ErrorCase& c : cases) {
    NistProblem problem;
    for (const NistProblem& p : NistProblems())
      if (p.name == c.problem) problem = p;
    TestPlatform platform;
    ParamTable table;
    FitResult result;
    long reports = 0;
    FitRunReport report;
    ASSERT_NO_THROW(report = RunNist(problem, c.start, -1e-4L, kMethodSimplex, kReportLimit, table,
                                     result, reports))
        << c.problem;
    ASSERT_LT(reports, kReportLimit) << c.problem;
    ASSERT_TRUE(result.Converged) << c.problem;
    EXPECT_EQ(result.ErrorsComputed, c.errorsComputed) << c.problem << " " << c.start;
    EXPECT_EQ(report.NoMinimum, !c.errorsComputed) << c.problem << " " << c.start;
    // What the searches could not find is "not found" in the report, never a number.
    const std::vector<std::string> rows =
        PlainLines(FinalValuesText(State(), result, table, "", ReportForm::File));
    int left = 0, right = 0;
    for (int i = 1; i <= 4; ++i) {
      EXPECT_TRUE(std::isfinite(table.LeftError[i])) << c.problem << " " << i;
      EXPECT_TRUE(std::isfinite(table.RightError[i])) << c.problem << " " << i;
      const bool leftMissing = result.LeftSearch[i] != ErrorSearch::Found;
      const bool rightMissing = result.RightSearch[i] != ErrorSearch::Found;
      left += leftMissing;
      right += rightMissing;
      const std::string& row = rows[static_cast<std::size_t>(3 + i)];
      EXPECT_EQ(NotFoundAt(row, 30), leftMissing) << c.problem << " " << c.start << ": " << row;
      EXPECT_EQ(NotFoundAt(row, 46), rightMissing) << c.problem << " " << c.start << ": " << row;
    }
    EXPECT_EQ(left, c.leftNotFound) << c.problem << " " << c.start;
    EXPECT_EQ(right, c.rightNotFound) << c.problem << " " << c.start;
  }
}

}  // namespace
