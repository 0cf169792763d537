// Batch fits of many points: whole `quorvix fit` processes that read and fit 100,000 points,
// an exponential decay with y errors from a column and a straight line from a CSV file with
// unit weights (both from a fixed seed), and the pieces of such a run in the process: the
// reading of the data table from memory, and one chi-square and one set of residuals over it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "data/data_table.h"
#include "fit/table_objective.h"
#include "model/expression.h"
#include "state/program_state.h"

namespace {

constexpr int kPoints = 100000;

// x = 0 .. 10, y = 2 exp(-x / 2) with 1 % noise, as "x y 0 ey" lines.
std::string DecayText() {
  std::mt19937_64 generator(20270102);
  std::normal_distribution<double> noise(0, 1);
  std::string text = "# x y ex ey\n";
  char line[96];
  for (int i = 0; i < kPoints; ++i) {
    const double x = 1e-4 * i, y = 2 * std::exp(-0.5 * x), ey = 0.01 * y + 1e-3;
    std::snprintf(line, sizeof line, "%.4f %.10g 0 %.6g\n", x, y + ey * noise(generator), ey);
    text += line;
  }
  return text;
}

// y = 1.5 + 0.25 x with noise of 0.1 over x = 0 .. 100, as CSV with a header.
std::string LineCsv() {
  std::mt19937_64 generator(20270103);
  std::normal_distribution<double> noise(0, 0.1);
  std::string text = "x,y\n";
  char line[64];
  for (int i = 0; i < kPoints; ++i) {
    const double x = 1e-3 * i;
    std::snprintf(line, sizeof line, "%.3f,%.10g\n", x, 1.5 + 0.25 * x + noise(generator));
    text += line;
  }
  return text;
}

// A folder of its own holding the two data files, removed at the end.
class DataFolder {
 public:
  DataFolder() {
    char name[] = "/tmp/quorvix-bench-XXXXXX";
    folder_ = mkdtemp(name) ? name : "";
    std::ofstream(Path("decay.dat")) << DecayText();
    std::ofstream(Path("line.csv")) << LineCsv();
  }
  ~DataFolder() { std::system(("rm -rf '" + folder_ + "'").c_str()); }
  std::string Path(const std::string& file) const { return folder_ + "/" + file; }

 private:
  std::string folder_;
};

const DataFolder& Folder() {
  static const DataFolder folder;
  return folder;
}

// quorvix fit args... with standard output and error to /dev/null; the exit code.
int RunFit(std::vector<std::string> args) {
  args.insert(args.begin(), {QUORVIX_BINARY, "fit"});
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_FitCommand(benchmark::State& state, std::vector<std::string> args) {
  const std::string file = args.front();
  args.front() = Folder().Path(file);
  for (auto _ : state) {
    if (RunFit(args) != 0) {
      state.SkipWithError("quorvix fit did not converge");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK_CAPTURE(BM_FitCommand, Exponential100k,
                  {"decay.dat", "--formula", "A*EXP(-B*X)", "--set", "A=1,B=0.1", "--json"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_FitCommand, StraightLineCsv100k,
                  {"line.csv", "--columns", "1,2", "--formula", "A+B*X", "--set", "A=1,B=1",
                   "--json"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

DataTable DecayTable() {
  std::istringstream in(DecayText());
  return ReadDataTable(in, {});
}

void BM_ReadDataTable(benchmark::State& state) {
  const std::string text = DecayText();
  for (auto _ : state) {
    std::istringstream in(text);
    benchmark::DoNotOptimize(ReadDataTable(in, {}));
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_ReadDataTable)->Unit(benchmark::kMillisecond);

void BM_TableChiSquare(benchmark::State& state) {
  const DataTable table = DecayTable();
  State().CurrentTitle = "A*EXP(-B*X)";
  const ParamVector p{0, 2, 0.5L};
  for (auto _ : state)
    benchmark::DoNotOptimize(TableChiSquare(table, HandEnteredFunction, false, p));
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_TableChiSquare)->Unit(benchmark::kMillisecond);

void BM_TableResiduals(benchmark::State& state) {
  const DataTable table = DecayTable();
  State().CurrentTitle = "A*EXP(-B*X)";
  const ParamVector p{0, 2, 0.5L};
  ResidualVector residuals;
  for (auto _ : state) {
    TableResiduals(table, HandEnteredFunction, false, p, residuals);
    benchmark::DoNotOptimize(residuals.data());
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_TableResiduals)->Unit(benchmark::kMillisecond);

}  // namespace
