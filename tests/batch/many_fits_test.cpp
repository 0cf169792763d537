#include "batch/many_fits.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "batch/batch_fit.h"

namespace {

// What the fits of a run wrote to out and err, read back from temporary files.
struct RunOutput {
  std::string out, err;
  int status = 0;
};

std::string ReadBack(std::FILE* file) {
  std::rewind(file);
  std::string text;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
  std::fclose(file);
  return text;
}

RunOutput RunFits(const std::vector<std::string>& files, const FitOneFile& fit, int workers) {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  RunOutput r;
  r.status = FitManyFiles(files, fit, out, err, workers);
  r.out = ReadBack(out);
  r.err = ReadBack(err);
  return r;
}

int fitsInThisProcess = 0;

// A fit that ends later the earlier its file comes, writes a line to each stream, and
// counts itself in a global: each fit must see the count the run started with.
int SlowFirst(const std::string& file, std::FILE* out, std::FILE* err) {
  const int index = std::stoi(file);
  usleep(static_cast<useconds_t>((8 - index) * 3000));
  ++fitsInThisProcess;
  std::fprintf(out, "out %d seen %d\n", index, fitsInThisProcess);
  std::fprintf(err, "err %d\n", index);
  return index == 5 ? kExitModelFault : index % 2;
}

TEST(FitManyFiles, WritesEveryFitWholeInInputOrderWithTheHighestStatus) {
  const std::vector<std::string> files = {"1", "2", "3", "4", "5", "6", "7"};
  for (int workers : {1, 3, 16}) {
    SCOPED_TRACE(workers);
    const RunOutput r = RunFits(files, SlowFirst, workers);
    std::string out, err;
    for (int i = 1; i <= 7; ++i) {
      out += "out " + std::to_string(i) + " seen 1\n";
      err += "err " + std::to_string(i) + "\n";
    }
    EXPECT_EQ(r.out, out);
    EXPECT_EQ(r.err, err);
    EXPECT_EQ(r.status, kExitModelFault);
    EXPECT_EQ(fitsInThisProcess, 0);
  }
}

TEST(FitManyFiles, AFitThatDiesCountsAsAFaultAndTheOthersStillReport) {
  const FitOneFile fit = [](const std::string& file, std::FILE* out, std::FILE*) {
    std::fprintf(out, "%s\n", file.c_str());
    if (file == "abort") kill(getpid(), SIGKILL);  // dies without a status
    return kExitConverged;
  };
  const RunOutput r = RunFits({"a", "abort", "b"}, fit, 2);
  EXPECT_EQ(r.out, "a\nb\n");  // what the dying fit had not yet written is lost
  EXPECT_EQ(r.status, kExitModelFault);
  EXPECT_EQ(RunFits({"a", "b"}, fit, 2).status, kExitConverged);
}

// Two workers take every other file; the second dies (its fit of "kill" kills it) before
// it sends anything: the fits of its share count as faults, with a message each, and the
// other worker's still report.
TEST(FitManyFiles, AWorkerThatDiesLeavesItsShareAsFaults) {
  const FitOneFile fit = [](const std::string& file, std::FILE* out, std::FILE*) {
    if (file == "kill") kill(getppid(), SIGKILL);
    std::fprintf(out, "%s\n", file.c_str());
    return kExitConverged;
  };
  const RunOutput r = RunFits({"a", "kill", "b", "c"}, fit, 2);
  EXPECT_EQ(r.out, "a\nb\n");
  EXPECT_EQ(r.err,
            "quorvix fit: kill: the fit ended without a result\n"
            "quorvix fit: c: the fit ended without a result\n");
  EXPECT_EQ(r.status, kExitModelFault);
}

TEST(FitManyFiles, OutputThatCannotBeWrittenIsItsOwnStatus) {
  // A stream open for reading only takes no output, as a full disk takes none.
  std::FILE* full = std::tmpfile();
  ASSERT_NE(full, nullptr);
  full = std::freopen(nullptr, "r", full);
  ASSERT_NE(full, nullptr);
  const FitOneFile fit = [](const std::string&, std::FILE* out, std::FILE*) {
    std::fputs("a report\n", out);
    return kExitConverged;
  };
  std::FILE* err = std::tmpfile();
  EXPECT_EQ(FitManyFiles({"a", "b"}, fit, full, err, 2), kExitOutputLost);
  std::fclose(full);
  std::fclose(err);
}

}  // namespace
