// Complex runs on the four NIST problems, both starts, accuracies -1E-4 and -1E-10, each as
// typed in the program (formula, default steps and bounds, every accuracy the one given):
// how each run ends. A measurement, not a test: run it by hand with
//   tests/dialogs_tests --gtest_also_run_disabled_tests --gtest_filter='*NistComplex*'
// (QUORVIX_NIST_REPORTS sets the number of progress reports after which a run counts as
// running on, default 2000000; QUORVIX_NIST_METHOD=7 or 9 runs Simplex or Gradient instead).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "fit/complex_method.h"
#include "nist_problems.h"
#include "platform/fault.h"
#include "support/test_platform.h"

namespace {

TEST(NistComplex, DISABLED_HowEachRunEnds) {
  const char* limitText = std::getenv("QUORVIX_NIST_REPORTS");
  const long limit = limitText ? std::atol(limitText) : 2000000;
  const char* methodText = std::getenv("QUORVIX_NIST_METHOD");  // 7 or 9 for another method
  const Integer method = static_cast<Integer>(methodText ? std::atoi(methodText) : kMethodComplex);
  int ended = 0, runs = 0;
  for (const NistProblem& problem : NistProblems()) {
    for (int start = 1; start <= 2; ++start) {
      for (const Extended accuracy : {-1e-4L, -1e-10L}) {
        TestPlatform platform;
        ParamTable table;
        FitResult result;
        long reports = 0;
        std::string how;
        try {
          const FitRunReport report =
              RunNist(problem, start, accuracy, method, limit, table, result, reports);
          if (reports >= limit) {
            how = "RUNS ON";
          } else if (result.Converged) {
            how = report.SingularCurvature ? "converged, singular matrix"
                  : report.NoMinimum       ? "converged, no minimum"
                                           : "converged";
          } else {
            how = "ended, not converged";
          }
        } catch (const RunTimeFault& f) {
          how = "fault " + std::to_string(f.code());
        }
        ++runs;
        if (how != "RUNS ON") ++ended;
        std::printf("%-9s start %d acc %-6g: %-28s reports %8ld method %d chi2 %.10Lg\n",
                    problem.name.c_str(), start, static_cast<double>(accuracy), how.c_str(),
                    reports, State().MethodCode, table.Value[State().CurrentRowCount]);
      }
    }
  }
  std::printf("%d of %d runs ended by themselves\n", ended, runs);
  EXPECT_EQ(runs, 16);
}

}  // namespace
