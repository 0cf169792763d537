/*
 * Samples an evaluator at evenly spaced points and turns the curve into text lines for a file. The
 * whole curve is computed first, then formatted, then written, so a fault raised by the evaluator
 * surfaces before the output file is opened. The edges and the function values both pass through
 * ToSingle.
 */
#include "model/function_array.h"

#include <cmath>

#include "platform/fault.h"
#include "platform/files.h"
#include "state/param_table.h"
#include "state/plot_point.h"
#include "state/program_state.h"
#include "text/date_time_text.h"
#include "text/format.h"
#include "text/text_fields.h"

namespace {

// Rounds to a 32-bit float; a finite value beyond its range overflows.
Single ToSingle(Extended value) {
  const auto single = static_cast<Single>(CheckedValue(value));
  // 1e39 is finite as an Extended but becomes infinity here, since a 32-bit float ends near
  // 3.4e38.
  if (std::isinf(single)) RaiseFault(fault::kOverflow);
  return single;
}

// Needs count >= 1: element 0 is unused, so count 3 allocates four elements and fills 1 to 3,
// while count 0 would leave no element 1 to write.
std::vector<PlotPoint> CurveOf(Evaluator f, const ParamVector& values, Single a, Single b,
                               int count) {
  std::vector<PlotPoint> points(static_cast<std::size_t>(count) + 1);
  if (count >= 2) {
    FillAbscissae(points, 1, count, a, b);
  } else {
    points[1].x = a;  // one point: no step to take
  }
  for (int i = 1; i <= count; ++i) points[i].y = ToSingle(f(points[i].x, values));
  return points;
}

}  // namespace

std::vector<std::string> FunctionArrayLines(const std::string& title, const std::string& dateTime,
                                            Evaluator f, const ParamVector& values, Extended left,
                                            Extended right, int count) {
  std::vector<std::string> lines{PadRight(title, 64) + dateTime};
  if (count <= 0) return lines;
  const std::vector<PlotPoint> points = CurveOf(f, values, ToSingle(left), ToSingle(right), count);
  for (int i = 1; i <= count; ++i)
    lines.push_back(FormatReal(points[i].x) + FormatReal(points[i].y));
  return lines;
}

void WriteFunctionArrayFile(const std::string& name) {
  const ProgramState& s = State();
  const std::vector<std::string> lines =
      FunctionArrayLines(s.Title, DateTimeText(), s.CurrentEvaluator, Params().Value,
                         s.DrawWindow.XLow, s.DrawWindow.XHigh, s.CurvePoints);
  TextWriter file(name, TextWriter::Mode::kReplaceAtomically);
  for (const std::string& line : lines) file.WriteLn(line);
  file.Commit();
}
