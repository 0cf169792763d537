// The error analysis of a fit of many parameters over many points, which runs on threads
// where the machine has more than one processor, writes what the serial one writes: each
// of several data files is fitted serially, in a process of its own, so one file alone and
// the same file twice give the same JSON and messages, the exit code included.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "batch_process.h"

namespace {

TEST(FitCommandOnThreads, OneFileWritesWhatEachOfSeveralFilesWrites) {
  FitFolder folder;
  folder.Write("peaks.dat", PeaksData());
  const struct {
    std::string formula, start;
    const char* message;  // what standard error must name
  } cases[] = {
      {kPeaks, kPeaksStart, ""},
      // b9 and b10 change nothing at 0, but the curvature matrix's step up along b9
      // overflows (205) and its smallest step (1e-20) up along b10 divides 0 by 0 (207),
      // which is also the first fault of the step along both, the matrix's last point.
      {std::string(kPeaks) + " + 0/(b10 - 1e-20) + 0*exp(b9*1e4000)",
       std::string(kPeaksStart) + ",b9=0,b10=0", "the error analysis met arithmetic fault 205"},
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
