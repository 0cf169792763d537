/*
 * Turns calendar times into milliseconds since 1970 and back, which lets a clock advance by plain
 * addition. VirtualClock converts its start once, and Now converts start plus elapsed time back,
 * so month and leap-year carries fall out of the day-number arithmetic. ParseClockText checks the
 * layout, then the field ranges, and writes its result only on success.
 */
#include "platform/virtual_clock.h"

#include <chrono>
#include <ctime>
#include <string_view>

namespace {

constexpr std::int64_t kMsPerSecond = 1000;
constexpr std::int64_t kMsPerMinute = 60 * kMsPerSecond;
constexpr std::int64_t kMsPerHour = 60 * kMsPerMinute;
constexpr std::int64_t kMsPerDay = 24 * kMsPerHour;

// Day number of a proleptic Gregorian date, day 0 being 1970-01-01 (eras of 400 years).
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
  // January and February count as the last months of the year before, which puts a leap day at the
  // year's end.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  // Days since 1 March, where months run in groups of 153 days per five: 1 April gives (153 * 1 +
  // 2) / 5 + 1 - 1 = 31.
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // Shifts day 0 from 0000-03-01 to 1970-01-01, for which the sum is 4 * 146097 + 135080 - 719468
  // = 0.
  return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  // The leap days are taken out before dividing. Day 1460, the leap day that ends the fourth year,
  // gives (1460 - 1) / 365 = 3, where 1460 / 365 would already give 4.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

bool ValidTime(const DateTime& t) {
  return t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= DaysInMonth(t.year, t.month) &&
         t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59 && t.second >= 0 &&
         t.second <= 59;
}

}  // namespace

std::int64_t CalendarMilliseconds(const DateTime& t) {
  return DaysFromCivil(t.year, t.month, t.day) * kMsPerDay + t.hour * kMsPerHour +
         t.minute * kMsPerMinute + t.second * kMsPerSecond + t.hundredths * 10;
}

DateTime CalendarTime(std::int64_t milliseconds) {
  std::int64_t days = milliseconds / kMsPerDay;
  std::int64_t rest = milliseconds % kMsPerDay;
  // Division truncates toward zero, so a time before 1970 borrows a day: -1 ms becomes day -1 with
  // 86399999 ms left.
  if (rest < 0) {
    rest += kMsPerDay;
    --days;
  }
  DateTime t;
  CivilFromDays(days, t.year, t.month, t.day);
  t.hour = static_cast<int>(rest / kMsPerHour);
  t.minute = static_cast<int>(rest % kMsPerHour / kMsPerMinute);
  t.second = static_cast<int>(rest % kMsPerMinute / kMsPerSecond);
  t.hundredths = static_cast<int>(rest % kMsPerSecond / 10);
  return t;
}

VirtualClock::VirtualClock(const DateTime& start) : startMs_(CalendarMilliseconds(start)) {}

DateTime VirtualClock::Now() {
  return CalendarTime(startMs_ + static_cast<std::int64_t>(elapsed_));
}

void VirtualClock::Delay(unsigned milliseconds) { elapsed_ += milliseconds; }

bool ParseClockText(const std::string& text, DateTime& time) {
  // Layout with 'd' for a digit; the seconds are optional.
  static constexpr std::string_view kLayout = "dddd-dd-dd dd:dd:dd";
  // 16 characters end after the minutes, 19 after the seconds; this also keeps the index below
  // within kLayout.
  if (text.size() != 16 && text.size() != 19) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (kLayout[i] == 'd' ? !digit : text[i] != kLayout[i]) return false;
  }
  auto number = [&](std::size_t at, std::size_t length) {
    int value = 0;
    for (std::size_t i = at; i < at + length; ++i) value = value * 10 + (text[i] - '0');
    return value;
  };
  DateTime t{number(0, 4), number(5, 2), number(8, 2), number(11, 2), number(14, 2), 0, 0};
  if (text.size() == 19) t.second = number(17, 2);
  if (!ValidTime(t)) return false;
  time = t;
  return true;
}

DateTime LocalTimeNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  return DateTime{
      local.tm_year + 1900, local.tm_mon + 1,         local.tm_mday, local.tm_hour, local.tm_min,
      local.tm_sec,         static_cast<int>(ms / 10)};
}
