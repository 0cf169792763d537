// Keys from a key script, typed the way a careful person types: the next key is typed
// only when the program waits for one (ReadChar, WaitForKey); a poll (KeyPressed) sees a
// key only when one was typed and not yet read, or when the next key is marked async.
// A <Dump> is written when the program next waits for a key, a <Snap> when it next waits
// at all (also a Delay of the ScriptClock). When the program waits for a key and the
// script has none left, `exhausted` runs; it must not return (it ends the run or throws).
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <vector>

#include "headless/key_script.h"
#include "platform/services.h"
#include "platform/virtual_clock.h"

class ScriptKeyboard : public Keyboard {
 public:
  ScriptKeyboard(std::vector<ScriptItem> items, std::function<void()> dump,
                 std::function<void()> exhausted);

  bool KeyPressed() override;
  Byte PeekChar() override;  // 0 when no key is waiting
  Byte ReadChar() override;
  void WaitForKey() override;

  // The program pauses for a time: writes the snaps that are due.
  void Pausing();
  // Script items not yet used.
  std::size_t Remaining() const { return items_.size() - next_; }

 private:
  void WriteDueDumps(bool keyWait);
  void TypeNextKey();
  void Type(const ScriptItem& key);

  std::vector<ScriptItem> items_;
  std::size_t next_ = 0;
  std::deque<Byte> typed_;  // typed and not yet read
  std::function<void()> dump_;
  std::function<void()> exhausted_;
};

// The virtual clock of a scripted run: each Delay first lets the keyboard write its snaps.
class ScriptClock : public VirtualClock {
 public:
  ScriptClock(const DateTime& start, ScriptKeyboard& keyboard)
      : VirtualClock(start), keyboard_(keyboard) {}
  void Delay(unsigned milliseconds) override;

 private:
  ScriptKeyboard& keyboard_;
};
