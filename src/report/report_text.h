// A report as text: lines of pieces, each piece in an ink (normal, bright, heading) that
// the screen shows as a colour and a text file ignores. A line carries no line end; the
// target ends each line in its own way. Reports are built from the program's records by
// pure functions and handed to a ReportSink.
#pragma once

#include <string>
#include <vector>

enum class Ink { Normal, Bright, Heading };

// Where a report goes: the screen and the text files (log, printer) differ in a few lines.
enum class ReportForm { Screen, File };

struct ReportPiece {
  Ink ink = Ink::Normal;
  std::string text;
  bool operator==(const ReportPiece&) const = default;
};

using ReportLine = std::vector<ReportPiece>;
using ReportText = std::vector<ReportLine>;

// The text of a line without its inks.
std::string PlainLine(const ReportLine& line);
// Every line of a report without inks.
std::vector<std::string> PlainLines(const ReportText& text);
