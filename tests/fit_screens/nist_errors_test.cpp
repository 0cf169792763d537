// Converged Simplex fits of NIST Roszman1 and MGH09 typed as formulas: the error analysis
// meets equal chi-squares in its secant steps and, for MGH09 from its first start, a
// curvature matrix whose inverse has a negative diagonal; the fit keeps its result
// and its report (the errors it could find) either way.
#include <gtest/gtest.h>

#include <cmath>

#include "fit/complex_method.h"
#include "nist_problems.h"
#include "support/test_platform.h"

namespace {

constexpr long kReportLimit = 100000;  // a fit that has not converged by then has failed

struct ErrorCase {
  const char* problem;
  int start;
  bool errorsComputed;
};

TEST(NistErrors, AConvergedFitKeepsItsReportWhateverTheErrorSearchesMeet) {
  const ErrorCase cases[] = {{"Roszman1", 2, true}, {"MGH09", 2, true}, {"MGH09", 1, false}};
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
    for (int i = 1; i <= 4; ++i) {
      EXPECT_TRUE(std::isfinite(table.LeftError[i])) << c.problem << " " << i;
      EXPECT_TRUE(std::isfinite(table.RightError[i])) << c.problem << " " << i;
    }
  }
}

}  // namespace
