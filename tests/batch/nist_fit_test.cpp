// Levenberg-Marquardt through the real `quorvix fit` on NIST's nonlinear regression
// problems that can be typed as a formula: from both published starts the fitted values
// agree with the certified ones to 6 significant digits (relative difference below 1e-6;
// the data are held as 32-bit floats, which moves the minimum by about 1e-7).
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "batch_process.h"

namespace {

struct NistProblem {
  const char* name;
  const char* formula;
  int parameters;
};

const NistProblem kProblems[] = {
    {"Roszman1", "A-B*X-ARCTAN(C/(X-D))/PI", 4},
    {"MGH09", "A*(SQR(X)+X*B)/(SQR(X)+X*C+D)", 4},
    {"Chwirut2", "EXP(-A*X)/(B+C*X)", 3},
    {"Rat43", "A/((1+EXP(B-C*X))^(1/D))", 4},
};

struct NistFile {
  std::vector<long double> start1, start2, certified;
  std::string data;  // x y 0 1 per line
};

// Reads a NIST file: the lines "  bK =  start1  start2  certified  deviation" and, from
// line 61 on, the data as y x.
NistFile ReadNistFile(const std::string& path) {
  NistFile file;
  std::istringstream in(ReadFile(path));
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    std::istringstream fields(line);
    std::string name, equals;
    long double a, b, c;
    if (number < 61 && fields >> name >> equals >> a >> b >> c && name[0] == 'b' && equals == "=") {
      file.start1.push_back(a);
      file.start2.push_back(b);
      file.certified.push_back(c);
    } else if (number >= 61) {
      std::istringstream data(line);
      std::string y, x;
      if (data >> y >> x) file.data += x + " " + y + " 0 1\r\n";
    }
  }
  return file;
}

class NistFit : public testing::TestWithParam<std::tuple<NistProblem, int>> {};

TEST_P(NistFit, LevenbergMarquardtReachesTheCertifiedValues) {
  const auto [problem, start] = GetParam();
  const NistFile nist = ReadNistFile(std::string(QUORVIX_SOURCE_DIR) + "/tests/fixtures/nist/" +
                                     problem.name + ".dat");
  ASSERT_EQ(static_cast<int>(nist.certified.size()), problem.parameters);
  FitFolder folder;
  folder.Write("data.dat", nist.data);
  std::vector<bool> free{true, true, true, problem.parameters == 4};
  folder.Write("start.par", FormulaParFile(start == 1 ? nist.start1 : nist.start2, free, "-1E-10"));
  const FitProcess run = folder.Run(
      {"data.dat", "--formula", problem.formula, "--par", "start.par", "--method", "lm", "--json"});
  ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
  EXPECT_NE(run.out.find("\"converged\": true"), std::string::npos);
  // The names come from the file's 10-character fields, written without their blanks.
  EXPECT_NE(run.out.find("[{\"name\": \"A\", \"value\": "), std::string::npos) << run.out;
  for (int i = 0; i < problem.parameters; ++i) {
    const auto value = JsonField(run.out, "value", i);
    ASSERT_TRUE(value) << run.out;
    const long double certified = nist.certified[static_cast<std::size_t>(i)];
    EXPECT_LT(std::fabs(*value - certified), 1e-6L * std::fabs(certified))
        << problem.name << " start " << start << " parameter " << i + 1 << ": " << *value
        << " against " << certified;
  }
}

INSTANTIATE_TEST_SUITE_P(BothStarts, NistFit,
                         testing::Combine(testing::ValuesIn(kProblems), testing::Values(1, 2)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "Start" +
                                  std::to_string(std::get<1>(info.param));
                         });

}  // namespace
