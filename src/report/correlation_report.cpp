/*
 * Builds the correlation matrix as report lines and sends them to a sink. One slot list and one
 * column width, both settled at the start, shape the names line and every row, which keeps the
 * columns in step.
 */
#include "report/correlation_report.h"

#include <algorithm>
#include <cmath>

#include "report/report_heading.h"
#include "text/date_time_text.h"
#include "text/format.h"
#include "text/text_fields.h"

namespace {

constexpr int kMaxDecimals = 18;

std::string RightAligned(const std::string& text, int width) {
  const int blanks = width - static_cast<int>(text.size());
  return blanks > 0 ? std::string(static_cast<std::size_t>(blanks), ' ') + text : text;
}

// The slots that get a row and a column: the free ones on the screen, all in a file.
std::vector<int> MatrixSlots(const ParamTable& table, int rowCount, ReportForm form) {
  std::vector<int> slots;
  // Slot N is left out because it holds the function's value, not a parameter.
  for (int i = 1; i < rowCount; ++i) {
    if (form == ReportForm::File || table.Free[i]) slots.push_back(i);
  }
  return slots;
}

// After w + 3 blanks and one more before the name, a name starts three columns into its entry
// field, since the rows begin their entries after w + 1 columns.
ReportLine NamesLine(const ParamTable& table, const std::vector<int>& slots, int w) {
  std::string text(static_cast<std::size_t>(w + 3), ' ');
  for (int i : slots) text += RightAligned(PadRight(table.Name[i], w - 1), w);
  return {{Ink::Normal, text}};
}

std::string MatrixEntry(const FitResult& fit, const ParamTable& table, int i, int j, int w) {
  if (table.Free[i] && table.Free[j]) {
    // N = 5 gives w = 15 and 11 decimals; N = 3 gives w = 25, where the cap cuts 21 to 18.
    const int decimals = std::min(w - 4, kMaxDecimals);
    return RightAligned(FixedText(Correlation(fit.InverseCurvature, i, j), decimals), w);
  }
  return RightAligned(" fixed", w - 8) + std::string(8, ' ');
}

ReportLine MatrixRow(const FitResult& fit, const ParamTable& table, const std::vector<int>& slots,
                     int i, int w) {
  std::string entries;
  for (int j : slots) entries += MatrixEntry(fit, table, i, j, w);
  return {{Ink::Normal, PadRight(table.Name[i], w + 1)}, {Ink::Bright, entries}};
}

}  // namespace

Extended Correlation(const SlotMatrix& inverse, int i, int j) {
  // An element of 3 with diagonal elements 4 and 9 gives 3 / 6 = 0.5.
  return inverse[i][j] / std::sqrt(inverse[j][j] * inverse[i][i]);
}

// Slot N has no column, so its share pays for the name field: N = 5 makes 16 + 4 * 15 = 76
// columns. The max keeps N = 0 from dividing by zero.
int CorrelationColumnWidth(int rowCount) { return 77 / std::max(rowCount, 1); }

ReportText CorrelationText(const ProgramState& state, const FitResult& fit, const ParamTable& table,
                           const std::string& dateTime, ReportForm form) {
  const int n = state.CurrentRowCount;
  const int w = CorrelationColumnWidth(n);
  const std::vector<int> slots = MatrixSlots(table, n, form);
  ReportText text{TitleLine(state.Title, dateTime),
                  {{Ink::Normal, ReportMethodName(state.MethodCode) + " minimization "}},
                  {},
                  {{Ink::Bright, "Correlation matrix:"}},
                  {},
                  NamesLine(table, slots, w)};
  for (int i : slots) text.push_back(MatrixRow(fit, table, slots, i, w));
  return text;
}

void WriteCorrelations(ReportSink& target) {
  target.StartPage();
  WriteReport(CorrelationText(State(), LastFit(), Params(), DateTimeText(), target.Form()), target);
}
