// The real binary as a batch user runs it: `quorvix fit DATA ...` on a small data file,
// its JSON object, its report and its exit codes.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "batch_process.h"
#include "model/param_file_reader.h"
#include "state/param_table.h"

namespace {

// y = 2 exp(-0.5 x) at x = 0..9 with a small fixed scatter, y errors 0.05; a header line
// and a comment line that the reader skips.
std::string DecayData() {
  std::string text = "x y ex ey\r\n";
  const double scatter[] = {0.03, -0.02, 0.01, -0.04, 0.02, 0.0, -0.01, 0.03, -0.02, 0.01};
  for (int i = 0; i < 10; ++i) {
    char line[80];
    // The XErrors test searches for the text " 0 0.05" that this format writes, so the two must
    // change together.
    std::snprintf(line, sizeof line, "%d %.6f 0 0.05\r\n", i, 2 * std::exp(-0.5 * i) + scatter[i]);
    text += line;
  }
  // This line and the heading are the 2 skipped lines that the report test expects.
  return text + "# end\r\n";
}

FitFolder::Streams Limited(rlim_t bytes) {
  FitFolder::Streams streams;
  streams.fileSizeLimit = bytes;
  return streams;
}
FitFolder::Streams Into(const std::string& output) {
  FitFolder::Streams streams;
  streams.output = output;
  return streams;
}
FitFolder::Streams Fed(const std::string& input) {
  FitFolder::Streams streams;
  streams.input = input;
  return streams;
}

class FitCommand : public FitOnDecayData {
 protected:
  FitCommand() : FitOnDecayData(DecayData()) {}
};

TEST_F(FitCommand, AConvergedFitGivesTheJsonObjectAndExitCode0) {
  const FitProcess run =
      Fit({"--formula", "A*EXP(-B*X)+C", "--set", "A=1,B=0.1", "--fix", "C", "--json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string& j = run.out;
  EXPECT_EQ(j.rfind("{\"converged\": true, \"method\": \"lm\", \"iterations\": ", 0), 0u) << j;
  EXPECT_EQ(JsonField(j, "ndf"), 8);  // 10 points, 2 free: C is fixed
  EXPECT_NEAR(*JsonField(j, "value", 0), 2, 0.05);
  EXPECT_NEAR(*JsonField(j, "value", 1), 0.5, 0.02);
  for (const char* key : {"left_error", "right_error", "max_error", "std_error"}) {
    EXPECT_GT(*JsonField(j, key, 0), 0) << key;
    EXPECT_FALSE(JsonField(j, key, 2)) << key << ": C is fixed, its errors null";
  }
  EXPECT_NE(j.find("{\"name\": \"C\", \"value\": 0, \"free\": false"), std::string::npos) << j;
  EXPECT_EQ(j.back(), '\n');
  // The program's maximal error is twice the root of the inverse curvature of chi-square,
  // that is sqrt(2) standard errors but for the residuals' second derivatives, which
  // J^T J leaves out; with A and B correlated, the standard error (the others free)
  // exceeds the conditional right error (the others held).
  for (int i = 0; i < 2; ++i) {
    const long double standard = *JsonField(j, "std_error", i);
    EXPECT_NEAR(*JsonField(j, "max_error", i), std::sqrt(2.0L) * standard, 0.02L * standard);
    EXPECT_GT(standard, *JsonField(j, "right_error", i));
  }
}

TEST_F(FitCommand, TheJsonIsOneObjectOnOneLineThatAParserReads) {
  for (const char* method : {"lm", "complex", "simplex"}) {
    const FitProcess run = Fit({"--formula", "A*EXP(-B*X)", "--set", "A=1,B=0.1", "--method",
                                method, "--json", "--profile-errors"});
    ASSERT_LE(run.exitCode, 1) << run.err;
    ASSERT_EQ(run.out.find('\n'), run.out.size() - 1) << run.out;
    const FitJson json = ParseFitJson(run.out);
    EXPECT_EQ(json.at("method").get<std::string>(), method);
    EXPECT_EQ(json.at("converged").get<bool>(), run.exitCode == 0);
    ASSERT_EQ(json.at("parameters").size(), 2u);  // the formula's own: A and B
    for (const FitJson& p : json.at("parameters")) {
      EXPECT_TRUE(p.at("name").is_string());
      EXPECT_TRUE(p.at("value").is_number());
      EXPECT_TRUE(p.at("free").is_boolean());
      for (const char* key : {"left_error", "right_error", "max_error", "std_error",
                              "profile_left_error", "profile_right_error"})
        EXPECT_TRUE(p.at(key).is_number() || p.at(key).is_null()) << key;
    }
  }
}

TEST_F(FitCommand, TheReportIsTheLogFilesFinalValuesWithCrLf) {
  const FitProcess run = Fit({"--formula", "A*EXP(-B*X)", "--set", "A=1,B=0.1"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string& out = run.out;
  // Start of the second line: find gives the place of the first CR, and 2 steps over CR LF. The
  // first line is not compared.
  const std::size_t second = out.find("\r\n") + 2;
  const std::string dataLine = "Data from file: decay.dat\r\nMarquardt minimization ";
  EXPECT_EQ(out.compare(second, dataLine.size(), dataLine), 0) << out;
  EXPECT_NE(out.find("Marquardt minimization converged after "), std::string::npos);
  EXPECT_NE(out.find("\r\n name              value        left error     right error   "
                     "maximal error\r\nA         "),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("\r\nchi \xFD       "), std::string::npos) << "CP437 when not a terminal";
  // 10 points less the 2 free parameters.
  EXPECT_NE(out.find("NDF = 8\r\n"), std::string::npos);
  EXPECT_NE(run.err.find("decay.dat: 2 lines are not data points, skipped"), std::string::npos)
      << run.err;
}

TEST_F(FitCommand, OnATerminalTheReportIsUtf8) {
  // Standard output a pseudo-terminal: the CP437 superscript two of "chi ²" becomes UTF-8.
  int master = -1;
  // Run sends the output to files, so this test starts the program itself. forkpty gives the child
  // a terminal as its standard input, output and error, and the text read back holds both output
  // streams.
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (chdir(folder.Path("").c_str()) != 0) _exit(127);
    // The list ends in a null pointer that needs the cast, since a variadic call does not convert
    // a plain 0 to a pointer.
    execl(QUORVIX_BINARY, QUORVIX_BINARY, "fit", "decay.dat", "--formula", "A*EXP(-B*X)", "--set",
          "A=1,B=0.1", static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string out;
  char buffer[4096];
  // Reads until the child has closed its side, when read gives 0 or, on Linux, an error; both end
  // the loop. This has to come before waitpid, or a child blocked on a full terminal buffer would
  // not exit.
  for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) out.append(buffer, n);
  close(master);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // C2 B2 is the superscript two in UTF-8; the check below makes sure that the single byte FD is
  // gone.
  EXPECT_NE(out.find("chi \xC2\xB2       "), std::string::npos) << out;
  EXPECT_EQ(out.find("chi \xFD"), std::string::npos);
}

TEST_F(FitCommand, XErrorsAddTheModelsSpreadToTheVariance) {
  std::string text = DecayData();
  // Gives every point an x error of 0.4. The step of 7 ends inside the new text, " 0.4 0.05",
  // where the pattern cannot match again, so the search goes on to the next line.
  for (std::size_t at = 0; (at = text.find(" 0 0.05", at)) != std::string::npos; at += 7)
    text.replace(at, 7, " 0.4 0.05");
  folder.Write("decay.dat", text);
  const std::vector<std::string> args{"--formula", "A*EXP(-B*X)", "--set", "A=1,B=0.1", "--json"};
  std::vector<std::string> withX = args;
  withX.push_back("--x-errors");
  // Both runs read the same file and differ only in the option.
  const FitProcess plain = Fit(args), spread = Fit(withX);
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  ASSERT_EQ(spread.exitCode, 0) << spread.err;
  // At x = 0 the curve falls with slope -1, so an x error of 0.4 means a spread of about 0.4 in y,
  // eight times the y error of 0.05. The larger variance must bring chi-square below half.
  EXPECT_LT(*JsonField(spread.out, "chi2"), 0.5L * *JsonField(plain.out, "chi2"));
}

TEST_F(FitCommand, AFitThatReachesItsLimitGivesExitCode1AndNoErrors) {
  const FitProcess run = Fit({"--formula", "A*EXP(-B*X)", "--set", "A=1,B=0.1", "--method",
                              "simplex", "--limit", "3", "--json"});
  // Reaching the limit is not a usage error: the object is still written, with converged false and
  // the 3 iterations done.
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_EQ(run.out.rfind("{\"converged\": false, \"method\": \"simplex\", \"iterations\": 3,", 0),
            0u)
      << run.out;
  // JsonField gives none for a null.
  EXPECT_FALSE(JsonField(run.out, "left_error", 0));
  EXPECT_FALSE(JsonField(run.out, "std_error", 0));
}

TEST_F(FitCommand, BadUsageAndInputGiveExitCode2NamingTheOptionFileOrLine) {
  folder.Write("short.par",
               FormulaParFile({1, 0.1}, {true, true, false, false}, "-1E-6").substr(0, 90) +
                   "\r\nB         free  x\r\n");
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--formula", "A*EXP(-B*X)", "--method", "newton"}, "--method newton"},
      {{"--formula", "A*EXP(-B*X)", "--set", "Q=1"},
       "--set Q: no parameter of that name (the parameters: A, B)"},
      {{"--formula", "A*EXP(-B*X)", "--columns", "1,2,3"}, "--columns 1,2,3"},
      {{"--formula", "A*EXP(-B*X))", "--json"},
       "--formula A*EXP(-B*X)): cannot be read from character 12"},
      {{"--function", "G", "--formula", "A*X"}, "either as --function LETTER or as --formula"},
      {{"--formula", "A*X", "--par", "missing.par"}, "missing.par: cannot be read"},
      {{"--formula", "A*X", "--par", "short.par"}, "short.par line 5"},
      {{"--formula", "A*X", "--columns", "1,2,0,0"}, "decay.dat: no point has a positive y error"},
      {{"--formula", "A*X", "--lines", "30:0"}, "decay.dat: no correct data points"},
      {{"--formula", "A*X", "--fix", "A"}, "No free parameters !!!"},
  };
  for (const auto& c : cases) {
    const FitProcess run = Fit(c.args);
    EXPECT_EQ(run.exitCode, 2) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "") << c.message;
  }
  const FitProcess missing = folder.Run({"nothing.dat", "--formula", "A*X"});
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_NE(missing.err.find("nothing.dat: cannot be read"), std::string::npos) << missing.err;
}

TEST_F(FitCommand, ALinearFitStopsByARuleInAFewIterations) {
  // The run takes six steps on this line, converging once chi-square changes by less
  // than its tolerance (see MinimizeLeastSquares's linear problem) and then polishing its
  // point with the formula's own derivatives until no step improves it; its end determines
  // both parameters, so there is no second run. A convergence test that never fired would
  // run on until no step lowered chi-square, a hundred iterations and more, "stop":
  // "damping" and exit code 1.
  const FitProcess run = Fit({"--formula", "A+B*X", "--set", "A=1,B=-0.1", "--json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out.rfind("{\"converged\": true, \"method\": \"lm\", \"iterations\": 6, "
                          "\"stop\": \"chi_square\", ",
                          0),
            0u)
      << run.out;
}

// From a start far from both peaks, lm's first run (Marquardt's damping) on these data
// comes to a region where chi-square falls by less than a billionth over a hundred steps;
// it gives way to the second run (Levenberg's), which reaches the minimum, long before the
// first run's limit of 1000 steps (that took 1025 steps in all).
TEST(FitCommandStall, ARunWhoseChiSquareStoppedFallingGivesWayToTheSecond) {
  std::string data;
  for (int i = 1; i <= 250; ++i) {
    const double x = i, f = std::sin(i * 12.9898) * 43758.5453;
    const double y =
        98.78 * std::exp(-0.0105 * x) + 100.49 * std::exp(-std::pow((x - 67.48) / 23.13, 2)) +
        71.99 * std::exp(-std::pow((x - 179) / 18.39, 2)) + (f - std::trunc(f) - 0.5) * 2;
    char line[80];
    std::snprintf(line, sizeof line, "%d %.6f 0 1\n", i, y);
    data += line;
  }
  FitFolder folder;
  folder.Write("peaks.dat", data);
  const std::string farStart = "b1=97,b2=0.009,b3=100,b4=102,b5=20,b6=70,b7=213,b8=16.5";
  const FitProcess near =
      folder.Run({"peaks.dat", "--formula", kPeaks, "--set", kPeaksStart, "--json"});
  const FitProcess far =
      folder.Run({"peaks.dat", "--formula", kPeaks, "--set", farStart, "--json"});
  ASSERT_EQ(far.exitCode, 0) << far.err << far.out;
  ASSERT_EQ(near.exitCode, 0) << near.err;
  const double chi2 = *JsonField(near.out, "chi2");
  EXPECT_NEAR(*JsonField(far.out, "chi2"), chi2, 1e-9 * chi2);
  EXPECT_LT(*JsonField(far.out, "iterations"), 700) << far.out;
}

TEST_F(FitCommand, ReadErrorsOfTheInputGiveExitCode2NamingTheFile) {
  // Reading a process's own memory from address 0 fails with an input/output error.
  const FitProcess data = folder.Run({"/proc/self/mem", "--formula", "A+B*X"});
  EXPECT_EQ(data.exitCode, 2);
  EXPECT_NE(data.err.find("/proc/self/mem: cannot be read (run-time fault 100)"), std::string::npos)
      << data.err;
  const FitProcess par = Fit({"--formula", "A+B*X", "--par", "/proc/self/mem"});
  EXPECT_EQ(par.exitCode, 2);
  EXPECT_NE(par.err.find("/proc/self/mem: cannot be read (run-time fault 100)"), std::string::npos)
      << par.err;
  EXPECT_EQ(data.out + par.out, "");
}

TEST_F(FitCommand, LinesFirstEqualsLastReadsThatOnePoint) {
  // --lines 3:3 is accepted and reads one point: with one free parameter that leaves no
  // degree of freedom, the fit's own refusal; --lines 3:4 reads two and fits.
  const FitProcess one = Fit({"--formula", "A", "--lines", "3:3"});
  EXPECT_EQ(one.exitCode, 2);
  EXPECT_NE(one.err.find("Number of degrees of freedom (NDF) less than one"), std::string::npos)
      << one.err;
  EXPECT_EQ(one.err.find("--lines"), std::string::npos) << one.err;
  const FitProcess two = Fit({"--formula", "A", "--set", "A=1", "--lines", "3:4", "--json"});
  EXPECT_EQ(two.exitCode, 0) << two.err;
  EXPECT_EQ(JsonField(two.out, "ndf"), 1) << two.out;
}

TEST_F(FitCommand, AnArithmeticFaultInTheModelGivesExitCode3WithItsCodeAndTheParameters) {
  // x = 1 is a data point: the pole of A/(X-B) at the fixed B = 1.
  const FitProcess run = Fit({"--formula", "A/(X-B)", "--set", "A=2,B=1", "--fix", "B"});
  EXPECT_EQ(run.exitCode, 3) << run.err;
  EXPECT_NE(run.err.find("arithmetic fault 200 (division by zero) in the model at A=2, B=1\n"),
            std::string::npos)
      << run.err;
}

TEST_F(FitCommand, SaveParWritesTheFittedTableInTheProgramsFormat) {
  const FitProcess run = Fit({"--formula", "A*EXP(-B*X)+C", "--set", "A=1,B=0.1", "--fix", "C",
                              "--save-par", "fitted.par", "--json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ParamTable table;
  ResetParamTable(table);
  std::string title;
  // The formula's three parameters and the chi-square line.
  ReadParamFileLines(ReadFileLines(folder.Path("fitted.par")), 4, table, title);
  EXPECT_NEAR(table.Value[1], *JsonField(run.out, "value", 0), 1e-6);
  EXPECT_NEAR(table.Value[2], *JsonField(run.out, "value", 1), 1e-6);
  EXPECT_TRUE(table.Free[1]);
  EXPECT_FALSE(table.Free[3]);
  EXPECT_EQ(StoredFunctionTitle(ReadFileLines(folder.Path("fitted.par"))), "A*EXP(-B*X)+C");
}

TEST_F(FitCommand, ProfileErrorsStandBesideTheConditionalOnesAndAreWiderWhenCorrelated) {
  // A + B*X on x = 0..9: intercept and slope are strongly correlated.
  const FitProcess json =
      Fit({"--formula", "A+B*X", "--set", "A=1,B=-0.1", "--profile-errors", "--json"});
  ASSERT_EQ(json.exitCode, 0) << json.err;
  const auto profile = JsonField(json.out, "profile_right_error", 0);
  // Profile fields can be null, so this must hold before the value is used.
  ASSERT_TRUE(profile) << json.out;
  // For x = 0..9 with equal errors the mean of x squared is 28.5 and the variance of x is 8.25, so
  // letting B go free widens the error of A by sqrt(28.5 / 8.25), about 1.86. The factor 1.5
  // leaves a margin.
  EXPECT_GT(*profile, 1.5 * *JsonField(json.out, "right_error", 0));
  // The model is linear in A and B, so chi-square is an exact parabola and the profile error must
  // agree with the standard error.
  EXPECT_NEAR(*profile, *JsonField(json.out, "std_error", 0), 1e-4 * *profile);
  const FitProcess text = Fit({"--formula", "A+B*X", "--set", "A=1,B=-0.1", "--profile-errors"});
  EXPECT_NE(text.out.find("\r\nProfile errors (the other free parameters minimized again at "
                          "every point):\r\n name           left error     right error    "
                          "profile left   profile right\r\nA         "),
            std::string::npos)
      << text.out;
}

struct OneSidedCase {
  const char* formula;
  bool leftFound;
};

// y = 0.1 +- 1 at ten points, fitted by EXP(A) (or EXP(-A)): towards A = -inf (or +inf)
// chi-square flattens out 0.1 above its minimum and never reaches the minimum + 1, so
// that side's search does not find its error, while the other side's does. The missing
// error is null with its reason in the JSON and "not found" in its own column of the
// report; the other side keeps its number.
TEST_F(FitCommand, AnErrorSearchThatDidNotFinishGivesNoNumberOnItsSideOnly) {
  std::string tiny;
  for (int i = 0; i < 10; ++i) tiny += std::to_string(i) + " 0.1 0 1\r\n";
  folder.Write("tiny.dat", tiny);
  for (const OneSidedCase& c : {OneSidedCase{"EXP(A)", false}, OneSidedCase{"EXP(-A)", true}}) {
    SCOPED_TRACE(c.formula);
    const std::vector<std::string> args{"tiny.dat", "--formula", c.formula, "--set", "A=0"};
    std::vector<std::string> jsonArgs = args;
    jsonArgs.push_back("--json");
    const FitProcess json = folder.Run(jsonArgs);
    ASSERT_EQ(json.exitCode, 0) << json.err << json.out;
    const char* missing = c.leftFound ? "right_error" : "left_error";
    const char* found = c.leftFound ? "left_error" : "right_error";
    EXPECT_FALSE(JsonField(json.out, missing, 0)) << json.out;
    EXPECT_NE(json.out.find("\"" + std::string(missing) + "\": null, \"" + missing +
                            "_reason\": \"not found: chi-square does not change along the "
                            "parameter there\""),
              std::string::npos)
        << json.out;
    EXPECT_GT(*JsonField(json.out, found, 0), 1) << json.out;
    EXPECT_EQ(json.out.find(std::string(found) + "_reason"), std::string::npos) << json.out;

    const FitProcess text = folder.Run(args);
    const std::size_t row = text.out.find("\r\nA         ");
    ASSERT_NE(row, std::string::npos) << text.out;
    const std::string line = text.out.substr(row + 2, text.out.find("\r\n", row + 2) - row - 2);
    const std::string left = line.substr(29, 13), right = line.substr(45, 13);
    EXPECT_EQ(c.leftFound ? right : left, "  not found  ") << line;
    EXPECT_NE((c.leftFound ? left : right).find('.'), std::string::npos) << line;
  }
}

TEST_F(FitCommand, TheJsonSaysHowTheYErrorsWeighThePoints) {
  // The decay data as a spreadsheet writes them: commas, a header, x and y alone.
  std::string csv = "time,signal\r\n";
  for (int i = 0; i < 10; ++i) {
    char line[80];
    std::snprintf(line, sizeof line, "%d,%.6f\r\n", i, 2 * std::exp(-0.5 * i) + 0.01 * (i % 3 - 1));
    csv += line;
  }
  folder.Write("decay.csv", csv);
  const std::vector<std::string> fit{"--formula", "A*EXP(-B*X)", "--set", "A=1,B=0.1", "--json"};
  auto run = [&](std::vector<std::string> args, const std::string& file) {
    args.insert(args.begin(), file);
    args.insert(args.end(), fit.begin(), fit.end());
    return folder.Run(args);
  };
  const FitProcess column = run({}, "decay.dat");
  const FitProcess unit = run({"--columns", "1,2"}, "decay.csv");
  const FitProcess constant = run({"--columns", "1,2", "--y-error", "0.05"}, "decay.csv");
  for (const FitProcess* p : {&column, &unit, &constant}) ASSERT_EQ(p->exitCode, 0) << p->err;
  EXPECT_NE(column.out.find("\"ndf\": 8, \"weights\": \"errors from column 4\", \"parameters\""),
            std::string::npos)
      << column.out;
  EXPECT_NE(unit.out.find("\"weights\": \"unit weights\""), std::string::npos) << unit.out;
  EXPECT_NE(constant.out.find("\"weights\": \"constant 0.05\""), std::string::npos);
  EXPECT_NE(unit.err.find("decay.csv: 1 line is not a data point, skipped (line 1)"),
            std::string::npos)
      << unit.err;
  // The same minimum either way; chi-square in units of the constant error.
  const long double chiUnit = *JsonField(unit.out, "chi2"),
                    chiConstant = *JsonField(constant.out, "chi2");
  EXPECT_NEAR(chiConstant * 0.05L * 0.05L, chiUnit, 1e-9L * chiUnit);
  EXPECT_NEAR(*JsonField(unit.out, "value", 1), *JsonField(constant.out, "value", 1), 1e-9L);
  // With unit weights the standard errors come from the scatter, sqrt(chi-square / NDF)
  // times the curvature's; with the constant they are the constant's.
  for (int i = 0; i < 2; ++i) {
    const long double scaled = *JsonField(constant.out, "std_error", i) *
                               std::sqrt(chiConstant / *JsonField(constant.out, "ndf"));
    EXPECT_NEAR(*JsonField(unit.out, "std_error", i), scaled, 1e-6L * scaled);
  }
}

TEST_F(FitCommand, ValuesKeepTheDigitsAsWritten) {
  // y = 1 + 1e-9 x: 32-bit floats read every y as 1, and a line through them is flat.
  std::string text;
  for (int i = 1; i <= 9; ++i)
    text += std::to_string(i) + "\t1.00000000" + std::to_string(i) + "\n";
  folder.Write("slope.dat", text);
  folder.Write("start.par", FormulaParFile({1, 1e-8L}, {true, true, false, false}, "-1E-10"));
  const FitProcess run = folder.Run(
      {"slope.dat", "--columns", "1,2", "--formula", "A+B*X", "--par", "start.par", "--json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NEAR(*JsonField(run.out, "value", 0), 1, 1e-15L);
  EXPECT_NEAR(*JsonField(run.out, "value", 1), 1e-9L, 1e-15L) << run.out;
}

TEST_F(FitCommand, AnyNumberOfPointsWithTheirDegreesOfFreedom) {
  // More points than a 16-bit count holds.
  std::string text;
  text.reserve(40000 * 24);
  for (int i = 0; i < 40000; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "%.5f %.9f\n", i * 1e-4, 2 * std::exp(-0.5 * i * 1e-4));
    text += line;
  }
  folder.Write("many.dat", text);
  const std::vector<std::string> args{"many.dat",    "--columns", "1,2",      "--formula",
                                      "A*EXP(-B*X)", "--set",     "A=1,B=0.1"};
  std::vector<std::string> json = args;
  json.push_back("--json");
  const FitProcess run = folder.Run(json);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(JsonField(run.out, "ndf"), 39998);
  EXPECT_NEAR(*JsonField(run.out, "value", 1), 0.5L, 1e-8L);
  const FitProcess report = folder.Run(args);
  EXPECT_NE(report.out.find("NDF = 39998\r\n"), std::string::npos) << report.out;
}

TEST_F(FitCommand, ABuiltInFunctionUsesItsInstalledParameterFile) {
  const FitProcess run = Fit({"--function", "G", "--json"});
  EXPECT_NE(run.out.find("\"parameters\": [{\"name\": "), std::string::npos) << run.err;
  // The decay data need not suit this function, so a fit stopped at its limit is accepted too;
  // codes 2 and 3 would mean that no fit was completed.
  EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 1) << run.err;
}

// Several files in one run: each fitted as a run on it alone would fit it, the outputs in
// the order of the files whatever order the fits end in, a file that cannot be read
// reported in its place without stopping the others, the highest status the run's.
TEST_F(FitCommand, SeveralFilesGiveWhatRunsOnEachAloneGiveInTheirOrder) {
  std::string noisier = DecayData();
  noisier.replace(noisier.find(" 0 0.05"), 7, " 0 0.50");
  folder.Write("noisier.dat", noisier);
  const std::vector<std::string> model{"--formula", "A*EXP(-B*X)", "--set", "A=1,B=0.1", "--json"};
  const auto run = [&](std::vector<std::string> files) {
    files.insert(files.end(), model.begin(), model.end());
    return folder.Run(files);
  };
  const FitProcess decay = run({"decay.dat"}), other = run({"noisier.dat"});
  ASSERT_EQ(decay.exitCode, 0) << decay.err;
  ASSERT_EQ(other.exitCode, 0) << other.err;
  ASSERT_NE(decay.out, other.out);
  for (const char* jobs : {"1", "3"}) {
    SCOPED_TRACE(jobs);
    std::vector<std::string> files{"decay.dat", "noisier.dat", "missing.dat",
                                   "decay.dat", "--jobs",      jobs};
    const FitProcess all = run(files);
    EXPECT_EQ(all.out, decay.out + other.out + decay.out);
    EXPECT_EQ(all.exitCode, 2);
    EXPECT_NE(all.err.find("missing.dat: cannot be read"), std::string::npos) << all.err;
  }
  EXPECT_EQ(run({"decay.dat", "decay.dat"}).exitCode, 0);
}

TEST_F(FitCommand, SavingParametersTakesOneFile) {
  const FitProcess run = Fit({"decay.dat", "--formula", "A*EXP(-B*X)", "--save-par", "p.par"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("--save-par: only with one DATA file"), std::string::npos) << run.err;
}

// A report that cannot be written is an error of its own, exit code 4, also when the fit
// converged: on a full device (a node of the test's folder with the numbers of the
// system's full device) and past a file size limit, as on a full disk.
TEST_F(FitCommand, OutputThatCannotBeWrittenGivesExitCode4) {
  const std::vector<std::string> json{"--formula", "A*EXP(-B*X)", "--set", "A=1,B=0.1", "--json"};
  const FitProcess limited =
      folder.RunWith({"decay.dat", "--formula", "A*EXP(-B*X)", "--set", "A=1,B=0.1"}, Limited(100));
  EXPECT_EQ(limited.exitCode, 4) << limited.err;
  EXPECT_EQ(folder.RunWith({"--help"}, Limited(10)).exitCode, 4);
  // A formula of more parameters than the table holds is written by a path of its own.
  const FitProcess wide =
      folder.RunWith({"decay.dat", "--formula",
                      "a*exp(-b*x) + c1*0 + c2*0 + c3*0 + c4*0 + c5*0 + c6*0 + "
                      "c7*0 + c8*0 + c9*0",
                      "--set", "a=1,b=0.1", "--fix", "c1,c2,c3,c4,c5,c6,c7,c8,c9"},
                     Limited(100));
  EXPECT_EQ(wide.exitCode, 4) << wide.err;
  if (::mknod(folder.Path("full").c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0)
    GTEST_SKIP() << "mknod is not permitted here (it needs root): " << std::strerror(errno);
  std::vector<std::string> args{"decay.dat"};
  args.insert(args.end(), json.begin(), json.end());
  const FitProcess full = folder.RunWith(args, Into("full"));
  EXPECT_EQ(full.exitCode, 4);
  EXPECT_NE(full.err.find("quorvix fit: standard output: cannot be written (No space left on "
                          "device)"),
            std::string::npos)
      << full.err;
  EXPECT_EQ(folder.Run(args).exitCode, 0);  // the same fit, written: converged
}

// --save-par never replaces a device: it is refused as a file that cannot be written, and
// the node stays; through a link the save writes the file the link points to.
TEST_F(FitCommand, SaveParRefusesADeviceAndFollowsALink) {
  const std::vector<std::string> fit{"decay.dat", "--formula", "A*EXP(-B*X)",
                                     "--set",     "A=1,B=0.1", "--save-par"};
  std::filesystem::create_directory(folder.Path("par"));
  std::filesystem::create_symlink("par/fitted.par", folder.Path("link.par"));
  std::vector<std::string> linked = fit;
  linked.push_back("link.par");
  ASSERT_EQ(folder.Run(linked).exitCode, 0);
  EXPECT_TRUE(std::filesystem::is_symlink(folder.Path("link.par")));
  EXPECT_EQ(StoredFunctionTitle(ReadFileLines(folder.Path("par/fitted.par"))), "A*EXP(-B*X)");

  if (::mknod(folder.Path("full").c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0)
    GTEST_SKIP() << "mknod is not permitted here (it needs root): " << std::strerror(errno);
  std::vector<std::string> device = fit;
  device.push_back("full");
  const FitProcess run = folder.Run(device);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("--save-par full: cannot be written"), std::string::npos) << run.err;
  struct stat st {};
  ASSERT_EQ(::lstat(folder.Path("full").c_str(), &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  EXPECT_EQ(st.st_rdev, makedev(1, 7));
}

// "-" reads the data from standard input, here a pipe; so does a pipe's own name.
TEST_F(FitCommand, DataFromStandardInput) {
  const std::vector<std::string> model{"--formula", "A*EXP(-B*X)", "--set", "A=1,B=0.1", "--json"};
  const FitProcess file = Fit(model);
  ASSERT_EQ(file.exitCode, 0) << file.err;
  for (const char* name : {"-", "/dev/stdin"}) {
    std::vector<std::string> args{name};
    args.insert(args.end(), model.begin(), model.end());
    const FitProcess piped = folder.RunWith(args, Fed(DecayData()));
    EXPECT_EQ(piped.exitCode, 0) << name << ": " << piped.err;
    EXPECT_EQ(JsonField(piped.out, "chi2"), JsonField(file.out, "chi2")) << name;
  }
  const FitProcess empty = folder.RunWith({"-", "--formula", "A*X"}, Fed(""));
  EXPECT_EQ(empty.exitCode, 2);
  EXPECT_NE(empty.err.find("standard input: no correct data points"), std::string::npos)
      << empty.err;
}

// A data set that no Gauss can reach (a point of 287640 with an error of 0.02 far from the
// others): chi-square is the same wherever the Complex chain goes. With small limits no
// Gradient attempt can stagnate and no pass repeats; the batch run ends all the same, not
// converged, after more than 10 passes without a lower chi-square, or at its bound on passes.
TEST_F(FitCommand, EveryComplexRunEnds) {
  folder.Write("plateau.dat",
               "0.0 1.0 0.1 0.5\n5.40 287640 0.02 0.5\n6 3 0 0\n7 2.5 0.1 0.5\n7 2.5 0.1 0.5\n");
  for (const char* limits : {"1,1,1", "10,20,1", "1,1,1,3", "10,20,100"}) {
    const FitProcess run = folder.Run(
        {"plateau.dat", "--function", "H", "--method", "complex", "--limits", limits, "--json"});
    EXPECT_EQ(run.exitCode, 1) << limits << ": " << run.err;
    EXPECT_NE(run.out.find("{\"converged\": false, \"method\": \"complex\""), std::string::npos)
        << run.out;
  }
}

}  // namespace
