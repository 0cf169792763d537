// The pieces every report begins with: the title line (the work title in 64 columns and
// the 16-character date and time, 80 characters in the heading colour) and the name of
// the last fit's method without the blanks around it ("Simplex" for MethodCode 7).
#pragma once

#include <string>

#include "platform/types.h"
#include "report/report_text.h"

ReportLine TitleLine(const std::string& title, const std::string& dateTime);
std::string ReportMethodName(Integer methodCode);
