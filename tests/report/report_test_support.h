// Helpers for the report tests: a fresh program with a three-parameter function (N = 4,
// slots A, B, C and the chi-square slot) whose last fit is set by the test, a stand-in
// chi-square, a scratch log file and CR LF joining of expected lines.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fit/fit_result.h"
#include "fit/objective.h"
#include "state/param_table.h"
#include "state/program_state.h"
#include "support/test_platform.h"

namespace report_test {

// The chi-square slot's name as choosing a function sets it ("chi" and superscript 2).
inline const std::string kChiName = "chi \xFD";
// The header line at the fake clock's start for the default title.
inline const std::string kHeader = "Quorvix" + std::string(57, ' ') + "2026.12.22  9:05";

constexpr Byte kNormal = 7, kBright = 15, kHeading = 9, kStatus = 112;

// A screen row's expected text: the text and blanks up to 80 columns.
inline std::string Row80(std::string text) {
  text.resize(80, ' ');
  return text;
}

inline std::string JoinCrLf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

class ReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedChiSquare_ = ChiSquareHook;
    savedBeforeReport_ = BeforeReportHook;
    ResetParamTable(Params());
    LastFit() = FitResult{};
    UseThreeParameters();
  }

  void TearDown() override {
    ChiSquareHook = savedChiSquare_;
    BeforeReportHook = savedBeforeReport_;
    State().LogFile.reset();
    State().LogOpen = false;
    std::filesystem::remove_all(dir_);
  }

  // A (free), B (fixed) and C (free) with values and errors whose 13-character texts show
  // both number forms; chi-square 8.5 with NDF 17.
  static void UseThreeParameters() {
    ProgramState& s = State();
    s.CurrentRowCount = 4;
    s.Ndf = 17;
    ParamTable& t = Params();
    t.Name[4] = kChiName;
    t.Free[2] = false;
    t.Value[1] = 1.5L, t.LeftError[1] = 0.25L, t.RightError[1] = 0.3L, t.MaxError[1] = 0.5L;
    t.Value[2] = -2, t.LeftError[2] = 7, t.RightError[2] = 7, t.MaxError[2] = 7;
    t.Value[3] = 12345.678L, t.LeftError[3] = 0.001L, t.RightError[3] = 2.5L, t.MaxError[3] = 3;
    t.Value[4] = 8.5L;
  }

  // A converged Simplex fit of 42 iterations with errors computed.
  static void ConvergedFitWithErrors() {
    State().FitDone = true;
    State().MethodCode = 7;
    FitResult& fit = LastFit();
    fit.Converged = true;
    fit.ErrorsComputed = true;
    fit.IterationCount = 42;
  }

  // Opens a log file in a scratch folder as choosing a log file does.
  void OpenLog() {
    dir_ = std::filesystem::temp_directory_path() /
           ("quorvix-report-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    logPath_ = (dir_ / "Quorvix.log").string();
    State().LogFile = std::make_unique<TextWriter>(logPath_);
    State().LogOpen = true;
  }

  std::string LogText() const {
    State().LogFile->Flush();
    std::ifstream in(logPath_, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  TestPlatform p;

 private:
  ChiSquareFunction savedChiSquare_ = nullptr;
  FitHook savedBeforeReport_ = nullptr;
  std::filesystem::path dir_;
  std::string logPath_;
};

// Expected rows of the three-parameter table (values and errors set by the fixture). The
// numbers are 13-character fields after three blanks: the value in columns 14-26, the
// left error in 30-42, the right error in 46-58, the maximal error in 62-74.
inline const std::string kTitlesAll =
    " name              value        left error     right error   maximal error";
inline const std::string kRowA =
    "A                 1.500000        0.250000        0.300000        0.500000";
inline const std::string kRowB =
    "B                -2.000000         fixed           fixed           fixed";
inline const std::string kRowC =
    "C              1.235E+0004     1.000E-0003        2.500000        3.000000";
inline const std::string kChiRow =
    kChiName + "             8.500000        1.000000        1.000000";
inline const std::string kNdfRow = kChiName + "/ NDF        0.500000                NDF = 17";

// The inverse curvature of slots 1..3 used below (positive definite, determinant 23):
//   4  2 -1
//   2  9  0
//  -1  0  1
// r12 = 2 / sqrt(4 * 9) = 1/3, r13 = -1 / sqrt(4 * 1) = -0.5, r23 = 0 / sqrt(9 * 1) = 0.
inline void UseHandMatrix() {
  const Extended c[4][4] = {{0, 0, 0, 0}, {0, 4, 2, -1}, {0, 2, 9, 0}, {0, -1, 0, 1}};
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) LastFit().InverseCurvature[i][j] = c[i][j];
  }
}

struct UnfoundCase {
  ErrorSearch left, right;
  std::string rowA;  // A's row with the marks
};

// An error whose search did not find it is never shown as a number: "not found" stands in
// its field, ending where "fixed" ends, on the other side the number stays; on the
// screen, in the log and on the printer alike.
inline const UnfoundCase kUnfoundCases[] = {
    {ErrorSearch::Found, ErrorSearch::StepLimit,
     "A                 1.500000        0.250000     not found          0.500000"},
    {ErrorSearch::Fault, ErrorSearch::Found,
     "A                 1.500000     not found          0.300000        0.500000"},
    {ErrorSearch::Flat, ErrorSearch::Interrupted,
     "A                 1.500000     not found       not found          0.500000"},
};

}  // namespace report_test
