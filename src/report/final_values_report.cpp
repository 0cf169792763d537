/*
 * Builds the final values as report lines and sends them to a sink. The fit's Converged and
 * ErrorsComputed flags decide which error columns appear; the titles and the rows each test them
 * on their own, so a change to the columns has to be made in every one of these places. Zero
 * degrees of freedom mark a plain function value, which gets another label and no row per degree
 * of freedom.
 */
#include "report/final_values_report.h"

#include "report/report_heading.h"
#include "text/date_time_text.h"
#include "text/format.h"
#include "text/text_fields.h"

namespace {

const std::string kGap = "   ";
// A fixed slot's error fields, in the report's own words: the first "fixed" stands two
// columns left of the end of its number field, and what follows moves with it.
const std::string kFixedErrors = "         fixed           fixed";
// This is 16 wide, a gap and a number field. After kFixedErrors, which is 30 wide where two such
// fields take 32, it too ends two columns to the left.
const std::string kFixedMaxError = "           fixed";
// The three labels are 10 wide, like the padded parameter names. FD is the superscript two of code
// page 437; a hex digit straight after it would be read as part of the escape.
const std::string kChiLabel = "chi \xFD     ";
const std::string kFunctionLabel = "Function  ";
const std::string kChiPerNdfLabel = "chi \xFD/ NDF";

ReportLine MethodLine(const ProgramState& state, const FitResult& fit, ReportForm form) {
  if (!state.FitDone) return {{Ink::Normal, "Values calculated without minimization."}};
  const std::string method = ReportMethodName(state.MethodCode) + " minimization ";
  const std::string count = std::to_string(fit.IterationCount);
  if (fit.CountsCalls && form == ReportForm::Screen) {
    return {{Ink::Normal, method + " has made "},
            {Ink::Bright, count},
            {Ink::Normal, " function calls."}};
  }
  ReportLine line{{Ink::Normal, method}};
  // A piece of its own, so that this word alone is bright.
  if (!fit.Converged) line.push_back({Ink::Bright, "NOT "});
  line.push_back({Ink::Normal, "converged after " + count + " iterations."});
  return line;
}

ReportLine ColumnTitles(const FitResult& fit) {
  std::string text = " name              value";
  if (fit.Converged) text += "        left error     right error";
  if (fit.ErrorsComputed) text += "   maximal error";
  return {{Ink::Bright, text}};
}

// A left or right error, or the mark of a search that did not find it.
std::string SideError(ErrorSearch search, Extended error) {
  return search == ErrorSearch::Found ? FormatReal(error) : kNotFoundField;
}

// With a name of up to 10 characters a free slot's row is 26 columns wide, 58 with the side errors
// and 74 with the maximal error as well.
ReportLine ParamRow(const FitResult& fit, const ParamTable& table, int i) {
  const bool free = table.Free[i];
  std::string text = PadRight(table.Name[i], 10) + kGap + FormatReal(table.Value[i]);
  if (fit.Converged) {
    text += free ? kGap + SideError(fit.LeftSearch[i], table.LeftError[i]) + kGap +
                       SideError(fit.RightSearch[i], table.RightError[i])
                 : kFixedErrors;
  }
  if (fit.ErrorsComputed) text += free ? kGap + FormatReal(table.MaxError[i]) : kFixedMaxError;
  return {{Ink::Normal, text}};
}

// The chi-square row shows 1 in both error columns: chi-square itself defines the errors.
ReportLine ChiSquareRow(long ndf, const FitResult& fit, Extended chiSquare) {
  std::string text = (ndf != 0 ? kChiLabel : kFunctionLabel) + kGap + FormatReal(chiSquare);
  if (fit.Converged) text += kGap + FormatReal(1) + kGap + FormatReal(1);
  return {{Ink::Bright, text}};
}

// Divides by ndf, so the caller must leave this row out when it is zero. A chi-square of 12 with 8
// degrees of freedom gives 1.5.
ReportLine ChiPerNdfRow(long ndf, Extended chiSquare) {
  return {{Ink::Bright, kChiPerNdfLabel + kGap + FormatReal(chiSquare / ndf) +
                            "                NDF = " + std::to_string(ndf)}};
}

}  // namespace

ReportText FinalValuesText(const ProgramState& state, const FitResult& fit, const ParamTable& table,
                           const std::string& dateTime, ReportForm form) {
  return FinalValuesText(state, fit, table, dateTime, form, state.Ndf);
}

ReportText FinalValuesText(const ProgramState& state, const FitResult& fit, const ParamTable& table,
                           const std::string& dateTime, ReportForm form, long ndf) {
  const bool screen = form == ReportForm::Screen;
  const int n = state.CurrentRowCount;
  ReportText text{TitleLine(state.Title, dateTime),
                  {{Ink::Normal, "Data from file: " + state.Options.DataFileName}},
                  MethodLine(state, fit, form)};
  if (screen) text.push_back({});
  text.push_back(ColumnTitles(fit));
  if (screen) text.push_back({});
  for (int i = 1; i < n; ++i) text.push_back(ParamRow(fit, table, i));
  // Slot N of the table holds the function's value, which is why the parameter rows stop at N - 1.
  text.push_back(ChiSquareRow(ndf, fit, table.Value[n]));
  if (ndf != 0) text.push_back(ChiPerNdfRow(ndf, table.Value[n]));
  return text;
}

// Asks the target for no page of its own, unlike the correlations.
void WriteFinalValues(ReportSink& target) {
  WriteReport(FinalValuesText(State(), LastFit(), Params(), DateTimeText(), target.Form()), target);
}
