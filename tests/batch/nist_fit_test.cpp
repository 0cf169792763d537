// Levenberg-Marquardt through the real `quorvix fit` on NIST's nonlinear regression
// problems that can be typed as a formula: from both published starts the fitted values
// agree with the certified ones to 6 significant digits (relative difference below 1e-6),
// and the standard errors scaled by sqrt(chi-square / NDF) are the certified standard
// deviations, all within the default iteration limit. The files as NIST publishes them, read
// with unit weights, give the certified values to 8 digits and the certified standard
// deviations and residual sum of squares as they stand.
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
    {"Misra1a", "A*(1-EXP(-B*X))", 2},
    {"Misra1b", "A*(1-(1+B*X/2)^(-2))", 2},
    {"Misra1c", "A*(1-(1+2*B*X)^(-0.5))", 2},
    {"Misra1d", "A*B*X*((1+B*X)^(-1))", 2},
    {"BoxBOD", "A*(1-EXP(-B*X))", 2},
    {"DanWood", "A*X^B", 2},
    {"Rat42", "A/(1+EXP(B-C*X))", 3},
    {"MGH10", "A*EXP(B/(X+C))", 3},
    {"Roszman1", "A-B*X-ARCTAN(C/(X-D))/PI", 4},
    {"MGH09", "A*(SQR(X)+X*B)/(SQR(X)+X*C+D)", 4},
    {"Chwirut1", "EXP(-A*X)/(B+C*X)", 3},
    {"Chwirut2", "EXP(-A*X)/(B+C*X)", 3},
    {"Rat43", "A/((1+EXP(B-C*X))^(1/D))", 4},
};

struct NistFile {
  std::vector<long double> start1, start2, certified, deviation;
  long double residualSumOfSquares = 0;
  std::string data;  // x y 0 1 per line
};

// Reads a NIST file: the lines "  bK =  start1  start2  certified  deviation" and, after
// the line "Data:  y  x", the data as y x.
NistFile ReadNistFile(const std::string& path) {
  NistFile file;
  std::istringstream in(ReadFile(path));
  std::string line;
  bool data = false;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string first, second, third;
    long double a, b, c, d;
    if (data) {
      if (fields >> first >> second) file.data += second + " " + first + " 0 1\r\n";
    } else if (line.rfind("Residual Sum of Squares:", 0) == 0) {
      file.residualSumOfSquares = std::strtold(line.c_str() + 24, nullptr);
    } else if (fields >> first >> second && first[0] == 'b' && second == "=" &&
               fields >> a >> b >> c >> d) {
      file.start1.push_back(a);
      file.start2.push_back(b);
      file.certified.push_back(c);
      file.deviation.push_back(d);
    } else {
      data = first == "Data:" && second == "y" && fields >> third && third == "x";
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
  std::vector<bool> free;
  for (int i = 0; i < 4; ++i) free.push_back(i < problem.parameters);
  folder.Write("start.par", FormulaParFile(start == 1 ? nist.start1 : nist.start2, free, "-1E-10"));
  const FitProcess run = folder.Run(
      {"data.dat", "--formula", problem.formula, "--par", "start.par", "--method", "lm", "--json"});
  ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
  EXPECT_NE(run.out.find("\"converged\": true"), std::string::npos);
  // The names come from the file's 10-character fields, written without their blanks.
  EXPECT_NE(run.out.find("[{\"name\": \"A\", \"value\": "), std::string::npos) << run.out;
  const long double scale = std::sqrt(*JsonField(run.out, "chi2") / *JsonField(run.out, "ndf"));
  for (int i = 0; i < problem.parameters; ++i) {
    const auto standard = JsonField(run.out, "std_error", i);
    ASSERT_TRUE(standard) << run.out;
    const long double deviation = nist.deviation[static_cast<std::size_t>(i)];
    EXPECT_LT(std::fabs(*standard * scale - deviation), 1e-3L * deviation)
        << problem.name << " parameter " << i + 1 << ": " << *standard * scale;
    const auto value = JsonField(run.out, "value", i);
    ASSERT_TRUE(value) << run.out;
    const long double certified = nist.certified[static_cast<std::size_t>(i)];
    EXPECT_LT(std::fabs(*value - certified), 1e-6L * std::fabs(certified))
        << problem.name << " start " << start << " parameter " << i + 1 << ": " << *value
        << " against " << certified;
  }
}

TEST_P(NistFit, ThePublishedFileWithUnitWeightsGivesTheCertifiedResults) {
  const auto [problem, start] = GetParam();
  const std::string path =
      std::string(QUORVIX_SOURCE_DIR) + "/tests/fixtures/nist/" + problem.name + ".dat";
  const NistFile nist = ReadNistFile(path);
  FitFolder folder;
  std::vector<bool> free;
  for (int i = 0; i < 4; ++i) free.push_back(i < problem.parameters);
  folder.Write("start.par", FormulaParFile(start == 1 ? nist.start1 : nist.start2, free, "-1E-10"));
  // The data lines are "y x"; the text around them is no data and is skipped.
  const FitProcess run = folder.Run(
      {path, "--columns", "2,1", "--formula", problem.formula, "--par", "start.par", "--json"});
  ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
  EXPECT_NE(run.out.find("\"weights\": \"unit weights\""), std::string::npos) << run.out;
  const long double chi2 = *JsonField(run.out, "chi2");
  EXPECT_LT(std::fabs(chi2 - nist.residualSumOfSquares), 1e-9L * nist.residualSumOfSquares)
      << problem.name << ": " << chi2;
  for (int i = 0; i < problem.parameters; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    const long double value = *JsonField(run.out, "value", i);
    EXPECT_LT(std::fabs(value - nist.certified[k]), 1e-8L * std::fabs(nist.certified[k]))
        << problem.name << " start " << start << " parameter " << i + 1 << ": " << value;
    const auto standard = JsonField(run.out, "std_error", i);
    ASSERT_TRUE(standard) << run.out;
    EXPECT_LT(std::fabs(*standard - nist.deviation[k]), 1e-8L * nist.deviation[k])
        << problem.name << " parameter " << i + 1 << ": " << *standard;
  }
}

// MGH09 from NIST's first start, 200 times the answer, with the default table of a formula
// (accuracies -0.0001 of the start values, which once let the fit stop at b2 = 0.19082):
// the fit converges and agrees with the certified values to 8 digits. The data are held as
// written, with y errors of exactly 1.
TEST(NistFit, Mgh09FromItsFirstStartConvergesToTheCertifiedValues) {
  const NistFile nist =
      ReadNistFile(std::string(QUORVIX_SOURCE_DIR) + "/tests/fixtures/nist/MGH09.dat");
  ASSERT_EQ(nist.start1.size(), 4u);
  FitFolder folder;
  folder.Write("data.dat", nist.data);
  const FitProcess run = folder.Run({"data.dat", "--formula", "A*(SQR(X)+X*B)/(SQR(X)+X*C+D)",
                                     "--set", "A=25,B=39,C=41.5,D=39", "--json"});
  ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
  EXPECT_NE(run.out.find("\"converged\": true"), std::string::npos) << run.out;
  for (int i = 0; i < 4; ++i) {
    const auto value = JsonField(run.out, "value", i);
    ASSERT_TRUE(value) << run.out;
    const long double certified = nist.certified[static_cast<std::size_t>(i)];
    EXPECT_LT(std::fabs(*value - certified), 1e-8L * certified)
        << "b" << i + 1 << ": " << *value << " against " << certified;
  }
}

INSTANTIATE_TEST_SUITE_P(BothStarts, NistFit,
                         testing::Combine(testing::ValuesIn(kProblems), testing::Values(1, 2)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "Start" +
                                  std::to_string(std::get<1>(info.param));
                         });

}  // namespace
