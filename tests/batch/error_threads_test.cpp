// The error analysis of a fit of many parameters over many points, which runs on threads
// where the machine has more than one processor, writes what the serial one writes: each
// of several data files is fitted serially, in a process of its own, so one file alone and
// the same file twice give the same JSON and messages, the exit code included.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "batch_process.h"

namespace {

constexpr const char* kPeaks =
    "b1*exp(-b2*x) + b3*exp(-(x-b4)**2 / b5**2) + b6*exp(-(x-b7)**2 / b8**2)";
constexpr const char* kStart = "b1=97,b2=0.009,b3=100,b4=65,b5=20,b6=70,b7=178,b8=16.5";

// Two peaks on a decay at x = 1..250, with a fixed scatter of about 1.
std::string PeaksData() {
  std::string text;
  for (int i = 1; i <= 250; ++i) {
    const double x = i;
    const double y = 98.78 * std::exp(-0.0105 * x) +
                     100.49 * std::exp(-std::pow((x - 67.48) / 23.13, 2)) +
                     71.99 * std::exp(-std::pow((x - 179) / 18.39, 2)) + std::sin(12.9898 * i);
    char line[80];
    std::snprintf(line, sizeof line, "%d %.6f 0 1\n", i, y);
    text += line;
  }
  return text;
}

TEST(FitCommandOnThreads, OneFileWritesWhatEachOfSeveralFilesWrites) {
  FitFolder folder;
  folder.Write("peaks.dat", PeaksData());
  const struct {
    std::string formula, start;
    const char* message;  // what standard error must name
  } cases[] = {
      {kPeaks, kStart, ""},
      // b9 and b10 change nothing at 0, but the curvature matrix's step up along b9
      // overflows (205) and its smallest step (1e-20) up along b10 divides 0 by 0 (207),
      // which is also the first fault of the step along both, the matrix's last point.
      {std::string(kPeaks) + " + 0/(b10 - 1e-20) + 0*exp(b9*1e4000)",
       std::string(kStart) + ",b9=0,b10=0", "the error analysis met arithmetic fault 205"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.formula);
    const FitProcess one =
        folder.Run({"peaks.dat", "--formula", c.formula, "--set", c.start, "--json"});
    const FitProcess two =
        folder.Run({"peaks.dat", "peaks.dat", "--formula", c.formula, "--set", c.start, "--json"});
    EXPECT_EQ(one.exitCode, 0);
    EXPECT_NE(one.err.find(c.message), std::string::npos) << one.err;
    EXPECT_EQ(two.exitCode, one.exitCode);
    EXPECT_EQ(two.out, one.out + one.out);
    EXPECT_EQ(two.err, one.err + one.err);
  }
}

}  // namespace
