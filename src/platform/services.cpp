/*
 * Forwards the program's calls to the implementations installed in Sys() and turns a break into a
 * fault on the way. A break comes either as the breakPending flag, checked before the keyboard is
 * touched, or as a Ctrl+C key. Speaker and printer may be null, but keyboard and clock must be
 * installed before their functions are called.
 */
#include "platform/services.h"

#include <cstdio>
#include <cstdlib>

#include "platform/ending_signals.h"
#include "platform/fault.h"

namespace {
constexpr Byte kCtrlC = 3;
}

Services& Sys() {
  static Services services;
  return services;
}

void CheckBreak() {
  // The exchange reads and clears in one step, so one noted break raises one fault.
  if (Sys().breakPending.exchange(false)) RaiseFault(fault::kBreak);
}

bool KeyPressed() {
  CheckBreak();
  Keyboard& kb = *Sys().keyboard;
  if (!kb.KeyPressed()) return false;
  if (kb.PeekChar() == kCtrlC) {
    // Consumed before the fault, or the next call would find the same Ctrl+C again.
    kb.ReadChar();
    RaiseFault(fault::kBreak);
  }
  return true;
}

Byte ReadChar() {
  CheckBreak();
  const Byte c = Sys().keyboard->ReadChar();
  if (c == kCtrlC) RaiseFault(fault::kBreak);
  return c;
}

void WaitForKey() {
  CheckBreak();
  Sys().keyboard->WaitForKey();
  KeyPressed();  // a waiting Ctrl+C is the break key
}

void Delay(unsigned milliseconds) { Sys().clock->Delay(milliseconds); }

DateTime Now() { return Sys().clock->Now(); }

void Sound(unsigned hertz) {
  if (Sys().speaker) Sys().speaker->Sound(hertz);
}

void NoSound() {
  if (Sys().speaker) Sys().speaker->NoSound();
}

void Attention() {
  if (Sys().speaker) Sys().speaker->Attention();
}

void PrinterSend(const std::string& bytes) {
  if (!Sys().printer || !Sys().printer->Send(bytes)) RaiseFault(fault::kPrinterNotReady);
}

void Terminate(int exitCode, const std::string& stdoutText) {
  RemoveUnfinishedFiles();  // exit runs no destructor of a writer still open
  // Restored before the write, so that the text lands on the restored terminal.
  if (Sys().restoreScreen) Sys().restoreScreen();
  std::fwrite(stdoutText.data(), 1, stdoutText.size(), stdout);
  std::fflush(stdout);
  std::exit(exitCode);
}
