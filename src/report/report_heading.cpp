/*
 * Pads the title so that a date follows it in column 65, and trims the method's name for running
 * text.
 */
#include "report/report_heading.h"

#include "fit/method_name.h"
#include "text/text_fields.h"

ReportLine TitleLine(const std::string& title, const std::string& dateTime) {
  return {{Ink::Heading, PadRight(title, 64) + dateTime}};
}

std::string ReportMethodName(Integer methodCode) { return TrimBlanks(MethodName(methodCode)); }
