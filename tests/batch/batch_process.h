// Runs the real `quorvix fit` in a fresh temporary folder of its own and reads back what
// it wrote: the exit code, standard output and standard error; and small helpers to write
// data and parameter files there and to read numbers out of the JSON object (fit_json.h).
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fit_json.h"
#include "support/test_files.h"

struct FitProcess {
  int exitCode = -1;
  std::string out, err;
};

class FitFolder {
 public:
  FitFolder() {
    char name[] = "/tmp/quorvix-fit-XXXXXX";
    folder_ = mkdtemp(name) ? name : "";
  }
  ~FitFolder() {
    if (!folder_.empty()) std::system(("rm -rf '" + folder_ + "'").c_str());
  }
  FitFolder(const FitFolder&) = delete;
  FitFolder& operator=(const FitFolder&) = delete;

  std::string Path(const std::string& name) const { return folder_ + "/" + name; }
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(Path(name), std::ios::binary) << text;
  }

  // quorvix fit args..., run in the folder with standard output to a file (no terminal).
  FitProcess Run(const std::vector<std::string>& args) const { return RunWith(args, {}); }

  // Where a run's standard streams go, besides the defaults of Run.
  struct Streams {
    std::optional<std::string> input;      // given: standard input is a pipe carrying this text
    std::string output = "stdout.txt";     // standard output, a name in the folder
    rlim_t fileSizeLimit = RLIM_INFINITY;  // below it a write fails (SIGXFSZ ignored)
  };
  FitProcess RunWith(const std::vector<std::string>& args, const Streams& streams) const {
    int pipeEnds[2] = {-1, -1};
    if (streams.input && pipe(pipeEnds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
      if (chdir(folder_.c_str()) != 0) _exit(127);
      if (streams.input) {
        dup2(pipeEnds[0], 0);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
      }
      const int out = open(streams.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(out, 1);
      dup2(err, 2);
      if (streams.fileSizeLimit != RLIM_INFINITY) {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{streams.fileSizeLimit, streams.fileSizeLimit};
        setrlimit(RLIMIT_FSIZE, &limit);
      }
      std::vector<std::string> all{QUORVIX_BINARY, "fit"};
      all.insert(all.end(), args.begin(), args.end());
      std::vector<char*> argv;
      for (std::string& a : all) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    if (streams.input) {
      close(pipeEnds[0]);
      // A run that ends before reading everything must not end the test with SIGPIPE.
      const auto oldPipeHandler = signal(SIGPIPE, SIG_IGN);
      const std::string& text = *streams.input;
      for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = write(pipeEnds[1], text.data() + done, text.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
      }
      close(pipeEnds[1]);
      signal(SIGPIPE, oldPipeHandler);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(Path("stdout.txt")),
            ReadFile(Path("stderr.txt"))};
  }

 private:
  std::string folder_;
};

// A parameter file in the program's layout for a formula's four slots A to D: values,
// free unless fixed, steps -0.5, the given accuracy and bounds of +-1e6.
inline std::string FormulaParFile(const std::vector<long double>& values,
                                  const std::vector<bool>& free, const std::string& accuracy) {
  std::string text = "batch test\r\nformula\r\n name    status  ...\r\n";
  const char* names[] = {"A", "B", "C", "D"};
  for (std::size_t i = 0; i < 4; ++i) {
    char line[160];
    std::snprintf(line, sizeof line, "%-10s%s  %.15Lg  -0.5  %s  -1E6  1E6\r\n", names[i],
                  free[i] ? "free " : "fixed", i < values.size() ? values[i] : 0.0L,
                  accuracy.c_str());
    text += line;
  }
  return text + "chi       " + accuracy + "\r\n";
}

// A folder whose decay.dat holds the given data; Fit(args) runs quorvix fit on that file.
class FitOnDecayData : public testing::Test {
 protected:
  explicit FitOnDecayData(std::string data) : data_(std::move(data)) {}
  void SetUp() override { folder.Write("decay.dat", data_); }
  FitProcess Fit(std::vector<std::string> args) const {
    args.insert(args.begin(), "decay.dat");
    return folder.Run(args);
  }
  FitFolder folder;

 private:
  std::string data_;
};

// NIST Gauss1's model, two peaks on a decay, and a start near its minimum on PeaksData.
constexpr const char* kPeaks =
    "b1*exp(-b2*x) + b3*exp(-(x-b4)**2 / b5**2) + b6*exp(-(x-b7)**2 / b8**2)";
constexpr const char* kPeaksStart = "b1=97,b2=0.009,b3=100,b4=65,b5=20,b6=70,b7=178,b8=16.5";

// Two peaks on a decay at x = 1..250, with a fixed scatter of about 1, unit y errors.
inline std::string PeaksData() {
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
