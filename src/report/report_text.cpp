/*
 * Joins the pieces of each report line into one plain string, in order, for targets that show no
 * colours.
 */
#include "report/report_text.h"

std::string PlainLine(const ReportLine& line) {
  std::string text;
  for (const ReportPiece& piece : line) text += piece.text;
  return text;
}

std::vector<std::string> PlainLines(const ReportText& text) {
  std::vector<std::string> lines;
  lines.reserve(text.size());
  for (const ReportLine& line : text) lines.push_back(PlainLine(line));
  return lines;
}
