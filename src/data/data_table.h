// The batch's data table: the points of a text file as written, at full precision and in
// any number, with one or more x columns. A line splits into fields at blanks (spaces and
// tabs) and at commas (a comma with nothing before it, or two commas with nothing between
// them, leave an empty field, which is no number); a # and what follows it are a comment.
// A line is a point when its fields up to the largest column read are all numbers (later
// fields are not read); a blank line is passed over, every other line (a header, a
// comment, a short line) is skipped and counted. A number is an optional sign, digits with
// an optional point (digits on at least one side of it) and an optional exponent (E or e,
// an optional sign, digits); its value is the 80-bit real nearest to it, and a number out
// of that range is no number.
// The line range and the columns are those of the READ DATA POINTS reader: lines before
// FirstLine are passed over; with LastLine not 0 reading stops once LastLine - FirstLine + 1
// points are stored; a column number 0 reads as the constant 0. The x error belongs to the
// first x column. The y errors come from their column, or are all 1 (unit weights), or are
// all one constant; the table says which.
#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

enum class YErrorSource { kColumn, kUnit, kConstant };

struct DataTableSettings {
  Integer FirstLine = 1, LastLine = 0;
  std::vector<Integer> XColumns{1};
  Integer YColumn = 2, XErrorColumn = 3, YErrorColumn = 4;
  YErrorSource YErrors = YErrorSource::kColumn;
  Extended ConstantYError = 1;  // every y error, for kConstant
};

struct DataTable {
  std::vector<std::vector<Extended>> X;  // X[j][i]: x column j of point i
  std::vector<Extended> Y, XError, YError;
  YErrorSource YErrors = YErrorSource::kColumn;
  Integer YErrorColumn = 0;     // for kColumn
  Extended ConstantYError = 1;  // for kConstant
  long SkippedLines = 0;        // lines that are not points, neither blank nor before FirstLine
  long FirstSkippedLine = 0;    // the number (from 1) of the first of them in the file; 0: none
  std::size_t Count() const { return Y.size(); }
};

// The number of fields a line needs to be a point: the largest column number read.
int ColumnsNeeded(const DataTableSettings& settings);

// Reads the stream to its end, to a Ctrl-Z or to the last point of the range; lines may
// end in LF or CR LF. A stream that fails other than at its end raises fault 100.
DataTable ReadDataTable(std::istream& in, const DataTableSettings& settings);

// The value of a field that is a number by the rules above; false for any other field.
bool ReadTableNumber(std::string_view field, Extended& value);

// Removes the points whose y error is not positive, which cannot take part in a fit;
// returns how many were removed.
std::size_t KeepPositiveYErrors(DataTable& table);

// How the y errors weigh the points: "errors from column 4", "unit weights" or
// "constant 0.05".
std::string WeightingText(const DataTable& table);

// The note on skipped lines, as "3 lines are not data points, skipped (the first is line 1)";
// empty when no line was skipped.
std::string SkippedLinesNote(const DataTable& table);
