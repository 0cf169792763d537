/*
 * Moves a simulated clock by delays and checks the calendar time it then shows, along with the
 * conversion between dates and milliseconds. Start times are parsed from text and results are
 * formatted back to text, so a failure reads as two dates. The parser therefore serves the delay
 * and conversion tests as well as its own.
 */
#include "platform/virtual_clock.h"

#include <gtest/gtest.h>

namespace {

std::string Text(const DateTime& t) {
  char s[40];
  std::snprintf(s, sizeof s, "%04d-%02d-%02d %02d:%02d:%02d.%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second, t.hundredths);
  return s;
}

DateTime At(const char* text) {
  DateTime t;
  // A failed parse is reported here but does not stop the test, which goes on with whatever t then
  // holds.
  EXPECT_TRUE(ParseClockText(text, t)) << text;
  return t;
}

}  // namespace

TEST(VirtualClock, DelaysAdvanceTheTimeAcrossTheCalendar) {
  constexpr unsigned kMinute = 60'000, kDay = 86'400'000;
  const struct {
    const char* start;
    std::vector<unsigned> delays;
    const char* now;
  } cases[] = {
      {"2024-03-05 10:15", {}, "2024-03-05 10:15:00.00"},
      {"2024-03-05 10:15", {10, 10, 5}, "2024-03-05 10:15:00.02"},  // milliseconds are kept
      {"2024-03-05 10:15", {999, 1}, "2024-03-05 10:15:01.00"},
      {"2024-03-05 10:59", {kMinute}, "2024-03-05 11:00:00.00"},
      {"2024-03-05 23:59", {kMinute}, "2024-03-06 00:00:00.00"},
      {"2024-02-28 23:59", {kMinute}, "2024-02-29 00:00:00.00"},  // 2024 is a leap year
      {"2023-02-28 23:59", {kMinute}, "2023-03-01 00:00:00.00"},
      {"2100-02-28 12:00", {kDay}, "2100-03-01 12:00:00.00"},  // century, not a leap year
      {"2000-02-28 12:00", {kDay}, "2000-02-29 12:00:00.00"},  // 400-year leap year
      {"2024-04-30 23:59", {kMinute}, "2024-05-01 00:00:00.00"},
      {"1999-12-31 23:59:59", {1000}, "2000-01-01 00:00:00.00"},
      {"2024-01-01 00:00", {kDay, kDay, kDay, kDay}, "2024-01-05 00:00:00.00"},
  };
  for (const auto& c : cases) {
    VirtualClock clock(At(c.start));
    // The delays run one after another on the same clock, so lost fractions would show: 999 and 1
    // ms must make a full second, while cutting each to hundredths would give only 0.99.
    for (unsigned d : c.delays) clock.Delay(d);
    EXPECT_EQ(Text(clock.Now()), c.now) << c.start;
  }
}

TEST(VirtualClock, CountsTheTimeDelayed) {
  VirtualClock clock;
  clock.Delay(1000);
  clock.Delay(250);
  EXPECT_EQ(clock.ElapsedMilliseconds(), 1250u);
}

TEST(CalendarTime, RoundTripsThroughMilliseconds) {
  for (const char* text : {"1970-01-01 00:00", "1969-12-31 23:59:59", "1600-02-29 01:02:03",
                           "2024-12-31 23:59:59", "9999-12-31 23:59"}) {
    const DateTime t = At(text);
    EXPECT_EQ(Text(CalendarTime(CalendarMilliseconds(t))), Text(t)) << text;
  }
  // The round trip alone would pass with any origin; this pins zero to the start of 1970, one day
  // of 86,400,000 ms earlier.
  EXPECT_EQ(CalendarMilliseconds(At("1970-01-02 00:00")), 86'400'000);
}

TEST(ParseClockText, RefusesBadLayoutsAndFields) {
  for (const char* text :
       {"", "2024-03-05", "2024-3-05 10:15", "2024-03-05 9:15", "2024-03-05T10:15",
        "2024-03-05 10:15 ", "2024-13-01 10:00", "2024-00-01 10:00", "2023-02-29 10:00",
        "2024-04-31 10:00", "2024-03-05 24:00", "2024-03-05 10:60", "2024-03-05 10:15:60",
        "2024-03-05 10:15:5", "abcd-03-05 10:15"}) {
    DateTime t;
    EXPECT_FALSE(ParseClockText(text, t)) << text;
  }
}
