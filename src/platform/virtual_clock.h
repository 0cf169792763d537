// A clock that takes no real time: Delay advances it by the milliseconds asked for, and
// Now is the start time plus the time delayed so far, with the calendar carried over
// seconds, days, months and (leap) years. Used by scripted runs and by tests.
// ParseClockText reads "YYYY-MM-DD HH:MM" (optionally ":SS") and checks every field.
#pragma once

#include <cstdint>
#include <string>

#include "platform/services.h"

class VirtualClock : public Clock {
 public:
  explicit VirtualClock(const DateTime& start = {});
  DateTime Now() override;
  void Delay(unsigned milliseconds) override;
  std::uint64_t ElapsedMilliseconds() const { return elapsed_; }

 private:
  std::int64_t startMs_;  // milliseconds since 1970-01-01 00:00, local calendar
  std::uint64_t elapsed_ = 0;
};

// Milliseconds since 1970-01-01 00:00 of a calendar time (hundredths included), and back.
std::int64_t CalendarMilliseconds(const DateTime& t);
DateTime CalendarTime(std::int64_t milliseconds);

bool ParseClockText(const std::string& text, DateTime& time);
// The current local time of the machine.
DateTime LocalTimeNow();
