#include "headless/script_player.h"

#include <cstdlib>
#include <utility>

ScriptKeyboard::ScriptKeyboard(std::vector<ScriptItem> items, std::function<void()> dump,
                               std::function<void()> exhausted)
    : items_(std::move(items)), dump_(std::move(dump)), exhausted_(std::move(exhausted)) {}

bool ScriptKeyboard::KeyPressed() {
  if (!typed_.empty()) return true;
  if (next_ < items_.size() && items_[next_].kind == ScriptItemKind::Key && items_[next_].async) {
    Type(items_[next_++]);
    return true;
  }
  return false;
}

Byte ScriptKeyboard::PeekChar() { return KeyPressed() ? typed_.front() : 0; }

Byte ScriptKeyboard::ReadChar() {
  WaitForKey();
  const Byte c = typed_.front();
  typed_.pop_front();
  return c;
}

void ScriptKeyboard::WaitForKey() {
  if (typed_.empty()) TypeNextKey();
}

void ScriptKeyboard::Pausing() { WriteDueDumps(false); }

// Dumps are written in script order: a <Dump> waits for a key wait and holds back
// the items after it. A pause takes one <Snap>, so <Snap><Snap> catches two successive
// pauses; a key wait takes every dump due.
void ScriptKeyboard::WriteDueDumps(bool keyWait) {
  while (next_ < items_.size()) {
    const ScriptItemKind kind = items_[next_].kind;
    if (kind == ScriptItemKind::Key || (kind == ScriptItemKind::Dump && !keyWait)) return;
    ++next_;
    dump_();
    if (!keyWait) return;
  }
}

void ScriptKeyboard::TypeNextKey() {
  WriteDueDumps(true);
  if (next_ == items_.size()) {
    exhausted_();
    std::abort();  // exhausted_ must not return: there is no key to give
  }
  Type(items_[next_++]);
}

void ScriptKeyboard::Type(const ScriptItem& key) {
  for (char c : key.bytes) typed_.push_back(static_cast<Byte>(c));
}

void ScriptClock::Delay(unsigned milliseconds) {
  keyboard_.Pausing();
  VirtualClock::Delay(milliseconds);
}
