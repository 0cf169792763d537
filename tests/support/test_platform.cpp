/*
 * Feeds prepared keys to the program and connects the test doubles to the shared services while a
 * TestPlatform lives. Type and Bytes fill one queue, which ReadChar empties from the front. An
 * empty queue throws, so a test that lacks a key ends instead of hanging.
 */
#include "support/test_platform.h"

#include "display/console.h"
#include "headless/key_script.h"
#include "state/program_state.h"

void QueueKeyboard::Type(const std::string& keys) {
  std::vector<ScriptItem> items;
  std::string error;
  // Throws before any key of a bad script is queued.
  if (!ParseKeyScript(keys, items, error)) throw std::invalid_argument(error);
  for (const ScriptItem& item : items) {
    for (char b : item.bytes) keys_.push_back(static_cast<Byte>(b));
  }
}

void QueueKeyboard::Bytes(std::initializer_list<int> bytes) {
  for (int b : bytes) keys_.push_back(static_cast<Byte>(b));
}

Byte QueueKeyboard::ReadChar() {
  if (keys_.empty()) throw KeysExhausted();
  const Byte b = keys_.front();
  keys_.pop_front();
  return b;
}

void QueueKeyboard::WaitForKey() {
  if (keys_.empty()) throw KeysExhausted();
}

DateTime FakeClock::Now() {
  DateTime t = start;
  // Whole minutes only, with a carry into the hour: 09:05 plus 3300000 ms is 55 minutes, so 10:00.
  const unsigned long long minutes = elapsed / 60000;
  t.minute += static_cast<int>(minutes % 60);
  t.hour += static_cast<int>(minutes / 60 % 24) + t.minute / 60;
  t.minute %= 60;
  return t;
}

TestPlatform::TestPlatform() {
  Services& s = Sys();
  Con().Reset();
  s.keyboard = &keyboard;
  s.clock = &clock;
  s.speaker = &speaker;
  s.printer = &printer;
  s.shell = &shell;
  s.breakPending = false;
  State() = ProgramState();
}

TestPlatform::~TestPlatform() {
  // The doubles are members and die with this object, so the services must not keep pointing to
  // them.
  Services& s = Sys();
  s.keyboard = nullptr;
  s.clock = nullptr;
  s.speaker = nullptr;
  s.printer = nullptr;
  s.shell = nullptr;
}

std::string ScreenRow(int row) { return Con().RowText(row); }

Byte AttrAt(int column, int row) { return Con().At(column, row).attr; }
