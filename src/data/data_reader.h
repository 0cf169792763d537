// The data file reader. A line (cut to 255 characters) splits into fields at runs of
// spaces and tabs (a comma is part of a field); fields 1..n must all be numbers within the
// range of a 32-bit float, where n is the largest column number, and column 0 stands for
// the constant 0. A file is read into a scratch store that replaces the held points only
// when the caller takes it over, so a refused file never leaves the points a mix of two
// files.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "state/data_set.h"

constexpr std::size_t kMaxDataLineLength = 255;

// The values of one correct line: x, y and the two errors (0 for column 0).
struct LineValues {
  Single x = 0, y = 0, ex = 0, ey = 0;
};

Integer MaxInteger(Integer a, Integer b);
// n: the largest of the four column numbers of the data set.
Integer LargestColumn(const DataSet& data);

// The value of one field, or none when it is no number. A field that does not read as a
// number is tried again with "0" in front when it begins with a point, and then as "-0"
// and the rest when it begins with a minus sign (so a lone minus sign reads as 0).
std::optional<Extended> ReadNumberField(std::string_view field);
// The values of a line, or none when it is not a correct data point.
std::optional<LineValues> ParseDataLine(std::string_view line, int n, int xColumn, int yColumn,
                                        int xErrorColumn, int yErrorColumn);
// The point of a line: X, Y and the bounds X -/+ ex, Y -/+ ey formed in extended precision
// and rounded to 32 bits; none when a bound lies outside the 32-bit range.
std::optional<RawPoint> MakeRawPoint(const LineValues& values);

enum class ReadOutcome { kLoaded, kNoPoints, kTooMany };

// What one reading of a file found. Points and LastLine hold the new values only for
// kLoaded and kNoPoints; a kTooMany reading is refused as a whole.
struct PointRead {
  ReadOutcome outcome = ReadOutcome::kNoPoints;
  std::array<RawPoint, kMaxDataPoints + 1> Points{};  // from 1
  Integer Count = 0;
  Integer LastLine = 0;  // FirstLine + Count - 1
};

// Receives every line that is not a correct point, as read.
using LineEcho = std::function<void(const std::string& line)>;

// Skips lines 1..FirstLine-1, then reads correct points until the end of the file or,
// when LastLine is not 0, until LastLine - FirstLine + 1 of them are stored. A 501st
// correct point before the stop gives kTooMany.
PointRead ReadDataPoints(TextReader& file, const DataSet& settings, const LineEcho& echo);

// Takes a reading over into the data set: Points 1..Count, Count and LastLine. A kTooMany
// reading leaves the data set as it was.
void TakeOverPoints(const PointRead& read, DataSet& data);
