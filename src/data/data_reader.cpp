/*
 * Turns text lines into points through a chain in which a failure at any step yields nullopt:
 * SplitFields cuts the line, ReadNumberField converts a field, ParseDataLine picks the columns and
 * MakeRawPoint forms the bounds. ReadDataPoints drives the chain line by line and fills a
 * PointRead, with the settings const; TakeOverPoints is the step that writes to a DataSet. Columns
 * and points count from 1, so element 0 of their arrays is unused.
 */
#include "data/data_reader.h"

#include <cmath>
#include <string>
#include <vector>

#include "text/number_text.h"

namespace {

// A tab separates fields as a space does: tables exported by spreadsheets use tabs.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The views point into the characters of line and are valid only while that text lives.
std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    // Trailing blanks leave start equal to i; the test keeps them from adding an empty field.
    if (i > start) fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

// Rounds first and tests the result: 1e39 becomes infinite and is refused, while 1e-60 passes as
// 0.
std::optional<Single> ToSingle(Extended value) {
  const Single single = static_cast<Single>(value);
  if (!std::isfinite(single)) return std::nullopt;
  return single;
}

// The fields 1..n as 32-bit values, or none when one is missing or no number.
std::optional<std::vector<Single>> ReadFields(std::string_view line, int n) {
  const std::vector<std::string_view> fields = SplitFields(line);
  if (static_cast<int>(fields.size()) < n) return std::nullopt;
  std::vector<Single> values(static_cast<std::size_t>(n) + 1, 0);
  for (int i = 1; i <= n; ++i) {
    const auto number = ReadNumberField(fields[static_cast<std::size_t>(i - 1)]);
    if (!number) return std::nullopt;
    const auto single = ToSingle(*number);
    if (!single) return std::nullopt;
    values[static_cast<std::size_t>(i)] = *single;
  }
  return values;
}

Single Column(const std::vector<Single>& values, int column) {
  if (column < 1 || column >= static_cast<int>(values.size())) return 0;
  return values[static_cast<std::size_t>(column)];
}

// With FirstLine 3 and LastLine 7 this stops at 5 stored points. Points are counted, not lines, so
// a refused line moves the stop further down the file.
bool ReachedLastLine(const DataSet& settings, int stored) {
  return settings.LastLine != 0 && stored == settings.LastLine - settings.FirstLine + 1;
}

}  // namespace

Integer MaxInteger(Integer a, Integer b) { return a > b ? a : b; }

Integer LargestColumn(const DataSet& data) {
  return MaxInteger(MaxInteger(data.XColumn, data.YColumn),
                    MaxInteger(data.XErrorColumn, data.YErrorColumn));
}

std::optional<Extended> ReadNumberField(std::string_view field) {
  if (auto value = ConvertReal(field)) return value;
  std::string retry(field);
  if (!retry.empty() && retry[0] == '.') {
    retry.insert(0, "0");
    if (auto value = ConvertReal(retry)) return value;
  }
  // A refused "-.5" is tried again here as "-0.5".
  if (!retry.empty() && retry[0] == '-') return ConvertReal("-0" + retry.substr(1));
  return std::nullopt;
}

std::optional<LineValues> ParseDataLine(std::string_view line, int n, int xColumn, int yColumn,
                                        int xErrorColumn, int yErrorColumn) {
  const auto values = ReadFields(line, n);
  if (!values) return std::nullopt;
  return LineValues{Column(*values, xColumn), Column(*values, yColumn),
                    Column(*values, xErrorColumn), Column(*values, yErrorColumn)};
}

std::optional<RawPoint> MakeRawPoint(const LineValues& v) {
  const Extended x = v.x, y = v.y, ex = v.ex, ey = v.ey;
  const auto xLow = ToSingle(x - ex), yLow = ToSingle(y - ey);
  const auto xHigh = ToSingle(x + ex), yHigh = ToSingle(y + ey);
  if (!xLow || !yLow || !xHigh || !yHigh) return std::nullopt;
  return RawPoint{v.x, v.y, *xLow, *yLow, *xHigh, *yHigh};
}

PointRead ReadDataPoints(TextReader& file, const DataSet& settings, const LineEcho& echo) {
  PointRead read;
  for (int line = 1; line < settings.FirstLine; ++line) file.ReadLine();
  const int n = LargestColumn(settings);
  int k = 1;
  do {
    // k is the slot for the next point. A file that ends right after point 500 has left the loop
    // by now; with more to read, k is 501 and the reading is refused before another line is
    // fetched.
    if (k == kMaxDataPoints + 1) {
      read.outcome = ReadOutcome::kTooMany;
      return read;
    }
    const std::string text = Cut(file.ReadLine(), kMaxDataLineLength);
    const auto values = ParseDataLine(text, n, settings.XColumn, settings.YColumn,
                                      settings.XErrorColumn, settings.YErrorColumn);
    const auto point = values ? MakeRawPoint(*values) : std::nullopt;
    if (point) {
      read.Points[static_cast<std::size_t>(k++)] = *point;
    } else if (echo) {
      echo(text);
    }
  } while (!file.Eof() && !ReachedLastLine(settings, k - 1));
  // k is one past the last point: FirstLine 3 and 5 points give 7, no points give FirstLine - 1.
  read.LastLine = static_cast<Integer>(settings.FirstLine + (k - 1) - 1);
  read.Count = static_cast<Integer>(k - 1);
  read.outcome = read.Count > 0 ? ReadOutcome::kLoaded : ReadOutcome::kNoPoints;
  return read;
}

// Slots above the new Count keep their old contents, so Count must bound every use of Points.
void TakeOverPoints(const PointRead& read, DataSet& data) {
  if (read.outcome == ReadOutcome::kTooMany) return;
  for (int i = 1; i <= read.Count; ++i) data.Points[i] = read.Points[i];
  data.Count = read.Count;
  data.LastLine = read.LastLine;
}
