/*
 * Checks the final values report as text, from the method line through the parameter rows to the
 * chi-square and NDF rows. Tests set the global state and last fit, build the lines with
 * FinalValuesText, and compare them with full expected rows, so both numbers and column positions
 * are fixed. Several tables of cases vary one thing at a time: the method, convergence, error
 * searches or degrees of freedom. The remaining tests write through the log and printer sinks,
 * which must produce the file form, and check the fault of a printer that is not ready.
 */
#include "report/final_values_report.h"

#include <gtest/gtest.h>

#include "platform/fault.h"
#include "report/report_test_support.h"

namespace {

using namespace report_test;

const std::string kDateTime = "2026.12.22  9:05";

// Reads the globals at the moment of the call, so state changed between two calls shows up in the
// second.
std::vector<std::string> Lines(ReportForm form) {
  return PlainLines(FinalValuesText(State(), LastFit(), Params(), kDateTime, form));
}

// Adds no fit of its own: the base SetUp leaves an empty FitResult, and each test chooses whether
// the fit has converged and has errors.
class FinalValuesReport : public ReportTest {};

// Fixes the line order that other tests index into: 2 is the method, 3 the titles, 4 to 6 the
// slots A to C, 7 chi-square and 8 the NDF row.
TEST_F(FinalValuesReport, FileFormOfAConvergedFitWithErrors) {
  ConvergedFitWithErrors();
  const std::vector<std::string> expected = {
      kHeader,
      "Data from file: example.dat",
      "Simplex minimization converged after 42 iterations.",
      kTitlesAll,
      kRowA,
      kRowB,
      kRowC,
      kChiRow,
      kNdfRow,
  };
  EXPECT_EQ(Lines(ReportForm::File), expected);
}

// The two extra empty lines come after the method line, so index 2 is the method in both forms,
// but later indexes differ from the file form.
TEST_F(FinalValuesReport, ScreenFormHasEmptyLinesAfterMethodAndTitles) {
  ConvergedFitWithErrors();
  const std::vector<std::string> expected = {
      kHeader,
      "Data from file: example.dat",
      "Simplex minimization converged after 42 iterations.",
      "",
      kTitlesAll,
      "",
      kRowA,
      kRowB,
      kRowC,
      kChiRow,
      kNdfRow,
  };
  EXPECT_EQ(Lines(ReportForm::Screen), expected);
}

// One state of the last fit and the method line expected from it in each form.
struct MethodCase {
  const char* what;
  bool fitDone, converged, countsCalls;
  Integer methodCode, count;
  const char* screen;
  const char* file;
};

// The file form always counts iterations, even after a Random run that counts calls.
const MethodCase kMethodCases[] = {
    {"no fit", false, false, false, 7, 0, "Values calculated without minimization.",
     "Values calculated without minimization."},
    {"converged", true, true, false, 7, 42, "Simplex minimization converged after 42 iterations.",
     "Simplex minimization converged after 42 iterations."},
    {"stopped", true, false, false, 9, 1000,
     "Gradient minimization NOT converged after 1000 iterations.",
     "Gradient minimization NOT converged after 1000 iterations."},
    {"random", true, false, true, 5, 100, "Random minimization  has made 100 function calls.",
     "Random minimization NOT converged after 100 iterations."},
    {"random converged", true, true, true, 5, 37,
     "Random minimization  has made 37 function calls.",
     "Random minimization converged after 37 iterations."},
    {"complex", true, true, false, 1, 3, "Complex minimization converged after 3 iterations.",
     "Complex minimization converged after 3 iterations."},
};

// On the screen a run that counts calls reports its calls whether or not it converged; the file
// form keeps the converged or NOT converged wording.
TEST_F(FinalValuesReport, MethodLineNamesHowTheValuesWereFound) {
  for (const MethodCase& c : kMethodCases) {
    SCOPED_TRACE(c.what);
    State().FitDone = c.fitDone;
    State().MethodCode = c.methodCode;
    LastFit().Converged = c.converged;
    LastFit().CountsCalls = c.countsCalls;
    LastFit().IterationCount = c.count;
    EXPECT_EQ(Lines(ReportForm::Screen)[2], c.screen);
    EXPECT_EQ(Lines(ReportForm::File)[2], c.file);
  }
}

// The rows hold the whole width of the table, so a column that should be absent makes the
// comparison fail.
struct ColumnsCase {
  const char* what;
  bool converged, errorsComputed;
  std::vector<std::string> rows;  // titles, A, B, C, chi-square
};

// Without convergence even the fixed B shows just its value. Convergence brings the left and right
// errors, and the maximal error needs the error analysis as well.
const ColumnsCase kColumnsCases[] = {
    {"values only",
     false,
     false,
     {" name              value", "A                 1.500000", "B                -2.000000",
      "C              1.235E+0004", kChiName + "             8.500000"}},
    {"errors not computed",
     true,
     false,
     {" name              value        left error     right error",
      "A                 1.500000        0.250000        0.300000",
      "B                -2.000000         fixed           fixed",
      "C              1.235E+0004     1.000E-0003        2.500000", kChiRow}},
    {"errors computed", true, true, {kTitlesAll, kRowA, kRowB, kRowC, kChiRow}},
};

TEST_F(FinalValuesReport, ErrorColumnsFollowConvergenceAndErrorAnalysis) {
  // Set once for the whole table, as only convergence and the error analysis vary between the
  // cases.
  State().FitDone = true;
  State().MethodCode = 7;
  for (const ColumnsCase& c : kColumnsCases) {
    SCOPED_TRACE(c.what);
    LastFit().Converged = c.converged;
    LastFit().ErrorsComputed = c.errorsComputed;
    const std::vector<std::string> lines = Lines(ReportForm::File);
    const std::vector<std::string> rows(lines.begin() + 3, lines.begin() + 8);
    EXPECT_EQ(rows, c.rows);
  }
}

TEST_F(FinalValuesReport, FixedSlotWritesTheReportsFixedTexts) {
  ConvergedFitWithErrors();
  const std::vector<std::string> lines = Lines(ReportForm::File);
  const std::string& free = lines[4];   // A
  const std::string& fixed = lines[5];  // B
  // The fixed texts are two columns shorter than the free slot's error fields.
  ASSERT_EQ(fixed.size() + 2, free.size());
  constexpr int kFixedEnds[] = {40, 56, 72};  // 1-based last columns of each "fixed"
  for (int end : kFixedEnds) {
    SCOPED_TRACE(end);
    // Columns are 1-based and substr is 0-based: for end 40 it starts at index 35, which is column
    // 36, and index 34 below is the blank before the word.
    EXPECT_EQ(fixed.substr(end - 5, 5), "fixed");
    EXPECT_EQ(fixed[end - 6], ' ');
  }
}

// The marks must be the same in the built text, the log and the printer output, so each case goes
// through all three.
TEST_F(FinalValuesReport, AnErrorWhoseSearchDidNotFindItSaysNotFoundOnItsOwnSide) {
  for (const UnfoundCase& c : kUnfoundCases) {
    SCOPED_TRACE(c.rowA);
    ConvergedFitWithErrors();
    // Both sides are set in each round, since ConvergedFitWithErrors does not touch the searches
    // and the previous case's results would remain.
    LastFit().LeftSearch[1] = c.left;
    LastFit().RightSearch[1] = c.right;
    EXPECT_EQ(Lines(ReportForm::File)[4], c.rowA);
    EXPECT_EQ(Lines(ReportForm::File)[6], kRowC);  // the other slots keep their numbers
    OpenLog();
    TextFileSink log(*State().LogFile);
    WriteFinalValues(log);
    // The line ends around the row make this match a whole line, so extra text before or after it
    // would fail.
    EXPECT_NE(LogText().find("\r\n" + c.rowA + "\r\n"), std::string::npos) << LogText();
    // Output of the previous case would otherwise still be there and could satisfy a search meant
    // for this one.
    p.printer.printed.clear();
    PrinterSink printer;
    WriteFinalValues(printer);
    EXPECT_NE(p.printer.printed.find("\r\n" + c.rowA + "\r\n"), std::string::npos);
    // Closes this round's log before the next OpenLog, which uses the same path because the name
    // comes from the process and the test.
    State().LogFile.reset();
    State().LogOpen = false;
  }
  constexpr int kFixedEnds[] = {40, 56};  // "not found" ends where "fixed" does
  const std::string& both = kUnfoundCases[2].rowA;
  // For end 40 the nine characters start at index 31, so the text fills columns 32 to 40.
  for (int end : kFixedEnds) EXPECT_EQ(both.substr(end - 9, 9), "not found") << end;
}

// A count of degrees of freedom and what must follow the parameter rows for it.
struct NdfCase {
  Integer ndf;
  std::vector<std::string> tail;  // the rows after parameter C
};

// chi-square 8.5: per degree of freedom 8.5 / 17 = 0.5 and 8.5 / -2 = -4.25.
const NdfCase kNdfCases[] = {
    {17, {kChiRow, kNdfRow}},
    {0, {"Function          8.500000        1.000000        1.000000"}},
    {-2, {kChiRow, kChiName + "/ NDF       -4.250000                NDF = -2"}},
};

// Zero would mean dividing by zero, so the ratio row disappears and the label changes; a negative
// count still gets its ratio.
TEST_F(FinalValuesReport, NdfZeroLabelsTheLastRowFunctionWithoutTheRatio) {
  ConvergedFitWithErrors();
  for (const NdfCase& c : kNdfCases) {
    SCOPED_TRACE(c.ndf);
    State().Ndf = c.ndf;
    const std::vector<std::string> lines = Lines(ReportForm::File);
    // Compares through the end of the report, so for zero an additional row after Function would
    // be noticed.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 7, lines.end()), c.tail);
  }
}

TEST_F(FinalValuesReport, TheDegreesOfFreedomGivenApartFromTheStatesCount) {
  // A batch fit of more points than the 16-bit Ndf holds.
  ConvergedFitWithErrors();
  // Kept different from the argument: 8.5 / 85000 = 1.000E-0004 can only come from the count
  // passed in, while 17 would give 0.5.
  State().Ndf = 17;
  const std::vector<std::string> lines =
      PlainLines(FinalValuesText(State(), LastFit(), Params(), kDateTime, ReportForm::File, 85000));
  EXPECT_EQ(lines.back(), kChiName + "/ NDF     1.000E-0004                NDF = 85000");
  EXPECT_EQ(lines[lines.size() - 2], kChiRow);
  const std::vector<std::string> none =
      PlainLines(FinalValuesText(State(), LastFit(), Params(), kDateTime, ReportForm::File, 0));
  // A passed 0 counts as a real zero and does not fall back to the state's 17.
  EXPECT_EQ(none.back(), kNdfCases[1].tail[0]);
}

TEST_F(FinalValuesReport, LogAndPrinterGetTheFileFormWithCrLf) {
  ConvergedFitWithErrors();
  // A Random run that counts calls is worded differently in the two forms, so the method line
  // shows that the sinks received the file form.
  LastFit().CountsCalls = true;
  State().MethodCode = 5;
  const std::string expected = JoinCrLf({
      kHeader,
      "Data from file: example.dat",
      "Random minimization converged after 42 iterations.",
      kTitlesAll,
      kRowA,
      kRowB,
      kRowC,
      kChiRow,
      kNdfRow,
  });
  OpenLog();
  TextFileSink log(*State().LogFile);
  WriteFinalValues(log);
  EXPECT_EQ(LogText(), expected);
  PrinterSink printer;
  WriteFinalValues(printer);
  EXPECT_EQ(p.printer.printed, expected);
}

TEST_F(FinalValuesReport, PrinterNotReadyIsFault160) {
  p.printer.ready = false;
  PrinterSink printer;
  try {
    WriteFinalValues(printer);
    FAIL() << "no fault";
  } catch (const RunTimeFault& f) {
    // The code is compared as well as the type, since RunTimeFault carries other faults too.
    EXPECT_EQ(f.code(), fault::kPrinterNotReady);
  }
  // The fault must come before any output, so no partial report is left on the printer.
  EXPECT_EQ(p.printer.printed, "");
}

}  // namespace
