/*
 * Builds the parameter table as fixed-width lines and sends the same lines to a file or the
 * printer. Both outputs take them from CurrentLines, which reads the program state and the clock
 * at each call.
 */
#include "model/param_table_text.h"

#include "platform/services.h"
#include "state/program_state.h"
#include "text/date_time_text.h"
#include "text/format.h"
#include "text/text_fields.h"

const char kParamHeading[] =
    " name    status       value    start step    accuracy      l.bound     u.bound";

namespace {

std::vector<std::string> CurrentLines() {
  const ProgramState& s = State();
  return ParamTableLines(Params(), s.Title, s.CurrentTitle, s.CurrentRowCount, DateTimeText());
}

}  // namespace

// Both words are five characters wide, because the parameter file reader takes this field as five
// characters and compares it with "free ".
std::string FreeText(bool free) { return free ? "free " : "fixed"; }

std::string ParamLine(const ParamTable& table, int i) {
  return PadRight(table.Name[i], 10) + FreeText(table.Free[i]) + FormatReal(table.Value[i]) +
         FormatReal(table.StartStep[i]) + FormatReal(table.Accuracy[i]) +
         FormatReal(table.LowerBound[i]) + FormatReal(table.UpperBound[i]);
}

std::string ChiSquareLine(const ParamTable& table, int n) {
  // 41 = 10 + 5 + 13 + 13, the widths of name, status, value and start step, so this number stands
  // in the accuracy column.
  return PadRight(table.Name[n], 41) + FormatReal(table.Accuracy[n]);
}

std::vector<std::string> ParamTableLines(const ParamTable& table, const std::string& title,
                                         const std::string& functionTitle, int rowCount,
                                         const std::string& dateTime) {
  std::vector<std::string> lines{PadRight(title, 64) + dateTime, functionTitle, kParamHeading};
  for (int i = 1; i < rowCount; ++i) lines.push_back(ParamLine(table, i));
  lines.push_back(ChiSquareLine(table, rowCount));
  return lines;
}

void WriteParamTable(TextWriter& file) {
  for (const std::string& line : CurrentLines()) file.WriteLn(line);
}

void PrintParamTable() {
  PrinterSend("\r\n");
  for (const std::string& line : CurrentLines()) PrinterSend(line + "\r\n");
  PrinterSend("\r\n");
}
