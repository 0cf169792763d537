// The four NIST StRD problems of tests/fixtures/nist as a person types them: the model as a
// formula in X with parameters A to D, the data as x y points with y errors 1 (unweighted
// least squares) and no x errors, and the two certified starts.
#pragma once

#include <array>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "fit/objective.h"
#include "fit/run_minimization.h"
#include "model/expression.h"
#include "state/data_set.h"
#include "state/program_state.h"
#include "support/test_files.h"

struct NistProblem {
  std::string name, formula;
  std::array<std::vector<Extended>, 2> starts;
  std::vector<FitPoint> points;
};

// The points of a NIST file: the lines after "Data:  y  x", y first.
inline std::vector<FitPoint> NistPoints(const std::string& name) {
  std::istringstream file(ReadFile(QUORVIX_SOURCE_DIR "/tests/fixtures/nist/" + name + ".dat"));
  std::vector<FitPoint> points;
  bool data = false;
  for (std::string line; std::getline(file, line);) {
    std::istringstream fields(line);
    std::string first;
    fields >> first;
    if (first == "Data:" && line.find(" x") != std::string::npos &&
        line.find(" y") != std::string::npos && line.find("Predictor") == std::string::npos) {
      data = true;
      continue;
    }
    double y = 0, x = 0;
    if (data && std::istringstream(line) >> y >> x)
      points.push_back({static_cast<Single>(x), static_cast<Single>(y), 0.0f, 1.0f});
  }
  return points;
}

inline std::vector<NistProblem> NistProblems() {
  std::vector<NistProblem> problems = {
      {"Roszman1",
       "A-B*X-ARCTAN(C/(X-D))/PI",
       {{{0.1L, -0.00001L, 1000, -100}, {0.2L, -0.000005L, 1200, -150}}},
       {}},
      {"MGH09",
       "A*(SQR(X)+X*B)/(SQR(X)+X*C+D)",
       {{{25, 39, 41.5L, 39}, {0.25L, 0.39L, 0.415L, 0.39L}}},
       {}},
      {"Chwirut2", "EXP(-A*X)/(B+C*X)", {{{0.1L, 0.01L, 0.02L}, {0.15L, 0.008L, 0.010L}}}, {}},
      {"Rat43", "A/((1+EXP(B-C*X))^(1/D))", {{{100, 10, 1, 1}, {700, 5, 0.75L, 1.3L}}}, {}},
  };
  for (NistProblem& p : problems) p.points = NistPoints(p.name);
  return problems;
}

// A fit of a problem as typed: the formula is the current function, the parameters start
// at the start given (1 or 2) with the default steps and bounds, and every accuracy, the
// chi-square's included, is the one given. The progress callback stops the fit after
// reportLimit reports; reports receives their number. Runs on State() and table.
inline FitRunReport RunNist(const NistProblem& problem, int start, Extended accuracy,
                            Integer method, long reportLimit, ParamTable& table, FitResult& result,
                            long& reports) {
  ProgramState& state = State();
  const std::vector<Extended>& values = problem.starts[static_cast<std::size_t>(start - 1)];
  const int n = static_cast<int>(values.size());
  state.CurrentTitle = problem.formula;
  state.CurrentRowCount = static_cast<Integer>(n + 1);
  state.MethodCode = method;
  ResetParamTable(table);
  for (int i = 1; i <= n; ++i) table.Value[i] = values[static_cast<std::size_t>(i - 1)];
  for (int i = 1; i <= n + 1; ++i) table.Accuracy[i] = accuracy;
  FitCallbacks callbacks;
  callbacks.ChiSquare = [&problem](const ParamVector& p) {
    return ChiSquareOver(problem.points, HandEnteredFunction, false, p);
  };
  callbacks.Random = [generator = std::mt19937_64(99)]() mutable {
    return static_cast<Extended>(generator() >> 11) * 0x1.0p-53L;
  };
  reports = 0;
  callbacks.Progress = [&reports, reportLimit](Integer, const PackedVector&, const PackedVector&,
                                               bool& stop) {
    if (++reports >= reportLimit) stop = true;
  };
  return RunMinimization(state, table, static_cast<Integer>(problem.points.size()), result,
                         callbacks);
}
