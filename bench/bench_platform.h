// The platform pieces a benchmark of screen code needs: a keyboard with no key ever
// waiting and a clock that stands still (the screens show its date).
#pragma once

#include "platform/services.h"

class NoKeys : public Keyboard {
 public:
  bool KeyPressed() override { return false; }
  Byte PeekChar() override { return 0; }
  Byte ReadChar() override { return 0; }
  void WaitForKey() override {}
};

class StillClock : public Clock {
 public:
  DateTime Now() override { return {2026, 12, 22, 14, 5, 0, 0}; }
  void Delay(unsigned) override {}
};
