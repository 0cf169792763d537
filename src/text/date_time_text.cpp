/*
 * The form without arguments reads the clock once and passes that value on, so all fields share
 * one reading; 9:05 ends in " 9:05".
 */
#include "text/date_time_text.h"

#include <cstdio>

namespace {

std::string Two(int value) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%02d", value);
  return buffer;
}

}  // namespace

std::string DateTimeText() { return DateTimeText(Now()); }

std::string DateTimeText(const DateTime& t) {
  char hour[8];
  std::snprintf(hour, sizeof hour, "%2d", t.hour);
  return std::to_string(t.year) + "." + Two(t.month) + "." + Two(t.day) + " " + hour + ":" +
         Two(t.minute);
}
