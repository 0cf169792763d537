// `quorvix fit --formula` with the batch formula reader: parameters under the names the
// user gives them in the JSON, the report, --set, --fix and --free; refusals with the
// position and a caret; the reader's notes on standard error; formulas of any length; and
// parameter files matched to the formula by the names they store.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "batch_process.h"

namespace {

// y = 3 exp(-x / 2) + 0.5 at x = 0..11, with a small fixed scatter and y errors 0.01.
std::string DecayData() {
  std::string text;
  for (int i = 0; i < 12; ++i) {
    char line[80];
    const double scatter = (i % 3 - 1) * 0.004;
    std::snprintf(line, sizeof line, "%d %.6f 0 0.01\n", i, 3 * std::exp(-i / 2.0) + 0.5 + scatter);
    text += line;
  }
  return text;
}

class FormulaFit : public FitOnDecayData {
 protected:
  FormulaFit() : FitOnDecayData(DecayData()) {}
};

TEST_F(FormulaFit, ParametersKeepTheirNamesInTheJsonAndTheReport) {
  const std::vector<std::string> args{"--formula", "amp * exp(-x/tau) + base", "--set",
                                      "AMP=1,Tau=1,base=0"};
  std::vector<std::string> json = args;
  json.push_back("--json");
  const FitProcess run = Fit(json);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const FitJson j = ParseFitJson(run.out);
  ASSERT_EQ(j.at("parameters").size(), 3u);
  // The reader's order: the names sorted.
  EXPECT_EQ(j.at("parameters")[0].at("name"), "amp");
  EXPECT_EQ(j.at("parameters")[1].at("name"), "base");
  EXPECT_EQ(j.at("parameters")[2].at("name"), "tau");
  EXPECT_NEAR(*JsonField(run.out, "value", 0), 3, 0.02);
  EXPECT_NEAR(*JsonField(run.out, "value", 1), 0.5, 0.01);
  EXPECT_NEAR(*JsonField(run.out, "value", 2), 2, 0.02);
  EXPECT_EQ(JsonField(run.out, "ndf"), 9);
  const FitProcess report = Fit(args);
  ASSERT_EQ(report.exitCode, 0) << report.err;
  for (const char* row : {"\r\namp       ", "\r\nbase      ", "\r\ntau       "})
    EXPECT_NE(report.out.find(row), std::string::npos) << row << report.out;
}

TEST_F(FormulaFit, FixAndFreeTakeTheNamesWhateverTheirCase) {
  const FitProcess run = Fit({"--formula", "amp*exp(-x/tau)+base", "--set", "amp=3,tau=2,base=0.5",
                              "--fix", "TAU,Base", "--free", "base", "--json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const FitJson j = ParseFitJson(run.out);
  EXPECT_TRUE(j.at("parameters")[0].at("free").get<bool>());
  EXPECT_TRUE(j.at("parameters")[1].at("free").get<bool>());
  EXPECT_FALSE(j.at("parameters")[2].at("free").get<bool>());
  EXPECT_EQ(*JsonField(run.out, "value", 2), 2);
  const FitProcess unknown = Fit({"--formula", "amp*exp(-x/tau)", "--fix", "t"});
  EXPECT_EQ(unknown.exitCode, 2);
  EXPECT_NE(unknown.err.find("--fix t: no parameter of that name (the parameters: amp, tau)"),
            std::string::npos)
      << unknown.err;
}

TEST_F(FormulaFit, ATextThatDoesNotReadWholeIsRefusedWithItsPositionAndACaret) {
  const struct {
    const char* formula;
    const char* message;
  } cases[] = {
      {"amp*exp(-x/tau))",
       "--formula amp*exp(-x/tau)): cannot be read from character 16: \")\" closes no \"(\"\n"
       "  amp*exp(-x/tau))\n"
       "                 ^\n"},
      {"a*y", "--formula a*y: cannot be read from character 3: "},
      {"2*x", "--formula 2*x: no parameter to fit"},
  };
  for (const auto& c : cases) {
    const FitProcess run = Fit({"--formula", c.formula});
    EXPECT_EQ(run.exitCode, 2) << c.formula;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

TEST_F(FormulaFit, TheReadersNotesGoToStandardErrorAndTheFitRuns) {
  // -b^2 is -(b^2) here, as in gnuplot and Python, (-b)^2 in the full-screen program.
  const FitProcess run = Fit({"--formula", "-b^2 + a + x*b", "--set", "b=1", "--json"});
  EXPECT_LE(run.exitCode, 1) << run.err;
  EXPECT_NE(run.err.find("quorvix: --formula: character 1: \"-b^2\""), std::string::npos)
      << run.err;
  const FitProcess quiet = Fit({"--formula", "a*exp(-x/t)", "--set", "a=1,t=1", "--json"});
  EXPECT_EQ(quiet.err.find("--formula:"), std::string::npos) << quiet.err;
}

TEST_F(FormulaFit, AFormulaOfAnyLengthFits) {
  // A model of 120 characters: the decay written out with redundant terms that cancel.
  const std::string formula =
      "amplitude * exp(-x / decay_time) + baseline + 0*x + 0*x^2 + 0*x^3 + 0*x^4 + 0*x^5 + "
      "(x - x) * amplitude + 0 * decay_time";
  ASSERT_GT(formula.size(), 100u);
  const FitProcess run =
      Fit({"--formula", formula, "--set", "amplitude=1,decay_time=1,baseline=0", "--json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NEAR(*JsonField(run.out, "value", 2), 2, 0.02) << run.out;
  EXPECT_EQ(ParseFitJson(run.out).at("parameters")[2].at("name"), "decay_time");
}

TEST_F(FormulaFit, AParameterFileIsMatchedToTheFormulaByName) {
  // Its lines in another order, with a line of a name the formula does not have (passed
  // over) and none for base (which starts free at 0, with a note).
  folder.Write("start.par",
               "start\r\nsome formula\r\n heading\r\n"
               "tau       fixed  2  -0.5  -1E-8  -1E6  1E6\r\n"
               "other     free   7  -0.5  -1E-8  -1E6  1E6\r\n"
               "AMP       free   1  -0.5  -1E-8  -1E6  1E6\r\n"
               "chi       -1E-8\r\n");
  const FitProcess run = Fit({"--formula", "amp*exp(-x/tau)+base", "--par", "start.par", "--json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const FitJson j = ParseFitJson(run.out);
  EXPECT_TRUE(j.at("parameters")[0].at("free").get<bool>());   // amp
  EXPECT_TRUE(j.at("parameters")[1].at("free").get<bool>());   // base
  EXPECT_FALSE(j.at("parameters")[2].at("free").get<bool>());  // tau, fixed at 2
  EXPECT_EQ(*JsonField(run.out, "value", 2), 2);
  EXPECT_NEAR(*JsonField(run.out, "value", 0), 3, 0.02);
  EXPECT_NE(run.err.find("start.par: no line names the parameter base: it starts free at 0"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(run.err.find("other"), std::string::npos) << run.err;
  folder.Write("broken.par", "start\r\nf\r\n heading\r\ntau       fixed  2  -0.5\r\n");
  const FitProcess broken = Fit({"--formula", "amp*exp(-x/tau)", "--par", "broken.par"});
  EXPECT_EQ(broken.exitCode, 2);
  EXPECT_NE(broken.err.find("broken.par line 4: neither a parameter line nor the chi-square line"),
            std::string::npos)
      << broken.err;
}

TEST_F(FormulaFit, AnArithmeticFaultOfANamedModelGivesExitCode3) {
  // x = 2 is a data point: the pole of amp/(x - pole) at the fixed pole = 2.
  const FitProcess run =
      Fit({"--formula", "amp/(x - pole)", "--set", "amp=1,pole=2", "--fix", "pole"});
  EXPECT_EQ(run.exitCode, 3) << run.err;
  EXPECT_NE(run.err.find("arithmetic fault 200 (division by zero) in the model at amp=1, pole=2"),
            std::string::npos)
      << run.err;
}

// NIST's Nelson problem, ln(y) = b1 - b2 x1 exp(-b3 x2), with its two x columns: from
// both published starts the certified values to 8 digits and the certified residual sum
// of squares. Certified: b1 = 2.5906836021, b2 = 5.6177717026e-9, b3 = -5.7701013174e-2.
TEST(SeveralXColumns, FitNistsNelsonToItsCertifiedValues) {
  std::istringstream in(
      ReadFile(std::string(QUORVIX_SOURCE_DIR) + "/tests/fixtures/nist/Nelson.dat"));
  std::string line, data;
  bool inData = false;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    long double y, x1, x2;
    if (inData && fields >> y >> x1 >> x2) {
      char row[96];
      std::snprintf(row, sizeof row, "%.21Lg %Lg %Lg\n", std::log(y), x1, x2);
      data += row;
    }
    inData = inData || line.rfind("Data:", 0) == 0;
  }
  FitFolder folder;
  folder.Write("nelson.dat", data);
  const long double certified[] = {2.5906836021L, 5.6177717026e-9L, -5.7701013174e-2L};
  for (const char* start : {"b1=2,b2=0.0001,b3=-0.01", "b1=2.5,b2=5e-9,b3=-0.05"}) {
    SCOPED_TRACE(start);
    const FitProcess run =
        folder.Run({"nelson.dat", "--columns", "1,1", "--x-columns", "2,3", "--formula",
                    "b1 - b2*x1*exp(-b3*x2)", "--set", start, "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    EXPECT_NEAR(*JsonField(run.out, "chi2"), 3.7976833176L, 1e-9L) << run.out;
    EXPECT_EQ(JsonField(run.out, "ndf"), 125);
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(*JsonField(run.out, "value", i), certified[i], 1e-8L * std::fabs(certified[i]))
          << i;
  }
  // Without the second column the formula cannot be computed.
  const FitProcess one =
      folder.Run({"nelson.dat", "--columns", "2,1", "--formula", "b1 - b2*x1*exp(-b3*x2)"});
  EXPECT_EQ(one.exitCode, 2);
  EXPECT_NE(one.err.find("reads x2, but the data have one x column; --x-columns"),
            std::string::npos)
      << one.err;
}

// Four Gaussian peaks a_k exp(-((x - c_k) / w_k)^2) at x = 0, 0.5, ... 100 with a small
// fixed scatter and y errors 0.01, generated from
//   a1..a4 = 5, 3, 4, 2   c1..c4 = 20, 40, 60, 80   w1..w4 = 5, 8, 4, 10:
// twelve parameters, more than the parameter table's slots.
class TwelveParameters : public testing::Test {
 protected:
  void SetUp() override {
    const double a[] = {5, 3, 4, 2}, c[] = {20, 40, 60, 80}, w[] = {5, 8, 4, 10};
    std::string text;
    for (int i = 0; i <= 200; ++i) {
      const double x = 0.5 * i;
      double y = 0.01 * ((i * 37) % 11 - 5) / 5;
      for (int k = 0; k < 4; ++k) y += a[k] * std::exp(-std::pow((x - c[k]) / w[k], 2));
      char line[80];
      std::snprintf(line, sizeof line, "%g %.6f 0 0.01\n", x, y);
      text += line;
    }
    folder.Write("peaks.dat", text);
  }
  FitProcess Fit(std::vector<std::string> more) const {
    std::vector<std::string> args{"peaks.dat", "--formula", kModel, "--set", kStart};
    args.insert(args.end(), more.begin(), more.end());
    return folder.Run(args);
  }
  static constexpr const char* kModel =
      "a1*exp(-((x-c1)/w1)^2) + a2*exp(-((x-c2)/w2)^2) + a3*exp(-((x-c3)/w3)^2) + "
      "a4*exp(-((x-c4)/w4)^2)";
  static constexpr const char* kStart =
      "a1=4.5,a2=3.5,a3=3.5,a4=2.5,c1=21,c2=38,c3=61,c4=78,w1=6,w2=7,w3=5,w4=9";
  FitFolder folder;
};

TEST_F(TwelveParameters, LevenbergMarquardtFitsThemWithTheirStandardErrors) {
  const FitProcess run = Fit({"--json"});
  ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
  const FitJson j = ParseFitJson(run.out);
  ASSERT_EQ(j.at("parameters").size(), 12u);
  EXPECT_EQ(JsonField(run.out, "ndf"), 201 - 12);
  const double generating[] = {5, 3, 4, 2, 20, 40, 60, 80, 5, 8, 4, 10};
  const char* names[] = {"a1", "a2", "a3", "a4", "c1", "c2", "c3", "c4", "w1", "w2", "w3", "w4"};
  for (int i = 0; i < 12; ++i) {
    const FitJson& p = j.at("parameters")[static_cast<std::size_t>(i)];
    EXPECT_EQ(p.at("name"), names[i]);
    const long double error = *JsonField(run.out, "std_error", i);
    EXPECT_GT(error, 0) << names[i];
    EXPECT_LT(error, 0.02) << names[i];
    // The scatter is small and even: each value lies within a few errors of its own.
    EXPECT_NEAR(*JsonField(run.out, "value", i), generating[i], 5 * error) << names[i];
    EXPECT_TRUE(p.at("left_error").is_null());
    EXPECT_EQ(p.at("left_error_reason"), "not computed for more than 10 parameters");
  }
  const FitProcess report = Fit({});
  ASSERT_EQ(report.exitCode, 0) << report.err;
  EXPECT_NE(report.out.find("converged after"), std::string::npos) << report.out;
  EXPECT_NE(report.out.find(" name              value  standard error\r\n"), std::string::npos)
      << report.out;
  for (const char* row : {"\r\na1        ", "\r\nw4        ", "NDF = 189\r\n"})
    EXPECT_NE(report.out.find(row), std::string::npos) << row << report.out;
}

TEST_F(TwelveParameters, ProfileErrorsAndParameterFilesServeThemAsWell) {
  const FitProcess run =
      Fit({"--fix", "w4", "--profile-errors", "--save-par", "fit.par", "--json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const FitJson j = ParseFitJson(run.out);
  EXPECT_FALSE(j.at("parameters")[11].at("free").get<bool>());
  EXPECT_EQ(*JsonField(run.out, "value", 11), 9);
  EXPECT_EQ(JsonField(run.out, "ndf"), 201 - 11);
  for (int i = 0; i < 11; ++i) {
    const auto profile = JsonField(run.out, "profile_right_error", i);
    ASSERT_TRUE(profile) << i << run.out;
    EXPECT_NEAR(*profile, *JsonField(run.out, "std_error", i), 0.2L * *profile) << i;
  }
  // The saved file starts a fit of its own: every line read back by name.
  const FitProcess again =
      folder.Run({"peaks.dat", "--formula", kModel, "--par", "fit.par", "--json"});
  ASSERT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(again.err.find("no line names"), std::string::npos) << again.err;
  EXPECT_FALSE(ParseFitJson(again.out).at("parameters")[11].at("free").get<bool>());
  for (int i = 0; i < 11; ++i)
    EXPECT_NEAR(*JsonField(again.out, "value", i), *JsonField(run.out, "value", i),
                1e-5L * (1 + std::fabs(*JsonField(run.out, "value", i))))
        << i;
}

TEST_F(TwelveParameters, OnlyLmFitsThemAndAFaultGivesExitCode3) {
  const FitProcess simplex = Fit({"--method", "simplex"});
  EXPECT_EQ(simplex.exitCode, 2);
  EXPECT_NE(simplex.err.find("--method simplex: a formula of more than 10 parameters is fitted "
                             "by lm only"),
            std::string::npos)
      << simplex.err;
  // x = 50 is a data point: the pole of p/(x - c5) at the fixed c5 = 50.
  const FitProcess fault =
      folder.Run({"peaks.dat", "--formula", std::string(kModel) + " + p/(x - c5)", "--set",
                  std::string(kStart) + ",p=1,c5=50", "--fix", "c5"});
  EXPECT_EQ(fault.exitCode, 3) << fault.err;
  EXPECT_NE(fault.err.find("arithmetic fault 200 (division by zero) in the model at a1=4.5, "),
            std::string::npos)
      << fault.err;
  EXPECT_NE(fault.err.find(", c5=50, "), std::string::npos) << fault.err;
}

}  // namespace
