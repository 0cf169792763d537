// The date and time as the header line and the reports show them: "YYYY.MM.DD HH:MM",
// the hour padded with a blank.
#pragma once

#include <string>

#include "platform/services.h"

// Of the clock's time now.
std::string DateTimeText();
// Of a given time.
std::string DateTimeText(const DateTime& t);
