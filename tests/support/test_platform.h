// Test doubles for the platform services: a keyboard fed from a queue of PC key bytes, a
// clock that only advances on Delay, a speaker that records its tones, a printer and a
// shell that record what they were given. TestPlatform installs them and resets the
// console and the program state, so each test starts from a fresh program.
#pragma once

#include <deque>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/services.h"

// Thrown when the program waits for a key that the test did not provide.
struct KeysExhausted : std::runtime_error {
  KeysExhausted() : std::runtime_error("the test ran out of keys") {}
};

class QueueKeyboard : public Keyboard {
 public:
  // Text with names: "<Enter>", "<Esc>", "<F1>", "<Up>", ... as in key scripts.
  void Type(const std::string& keys);
  void Bytes(std::initializer_list<int> bytes);
  bool KeyPressed() override { return !keys_.empty(); }
  Byte PeekChar() override { return keys_.front(); }
  Byte ReadChar() override;
  void WaitForKey() override;
  std::size_t Left() const { return keys_.size(); }

 private:
  std::deque<Byte> keys_;
};

class FakeClock : public Clock {
 public:
  DateTime Now() override;
  void Delay(unsigned milliseconds) override { elapsed += milliseconds; }
  DateTime start{2026, 12, 22, 9, 5, 0, 0};
  unsigned long long elapsed = 0;
};

class RecordingSpeaker : public Speaker {
 public:
  void Sound(unsigned hertz) override { tones.push_back(hertz); }
  void NoSound() override { tones.push_back(0); }
  void Attention() override { ++attentions; }
  std::vector<unsigned> tones;
  int attentions = 0;
};

class RecordingPrinter : public PrinterPort {
 public:
  bool Send(const std::string& bytes) override {
    if (!ready) return false;
    printed += bytes;
    return true;
  }
  bool ready = true;
  std::string printed;
};

class RecordingShell : public CommandShell {
 public:
  void Run() override { ++runs; }
  int runs = 0;
};

struct TestPlatform {
  TestPlatform();
  ~TestPlatform();
  QueueKeyboard keyboard;
  FakeClock clock;
  RecordingSpeaker speaker;
  RecordingPrinter printer;
  RecordingShell shell;
};

// The 80 characters of a screen row (CP437 bytes).
std::string ScreenRow(int row);
// The attribute of a screen cell.
Byte AttrAt(int column, int row);
