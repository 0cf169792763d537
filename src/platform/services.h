// The platform services the program runs on: keyboard, clock, speaker, printer port,
// command shell and graphics canvas (the text console grid is display/console.h). A frontend
// (terminal, window, headless) or a test installs its implementations; the program reaches them
// only through the free functions below, which also turn the break key (Ctrl+C, or a
// SIGINT noted by the frontend) into run-time fault 255.
#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "platform/types.h"

struct DateTime {
  int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0, hundredths = 0;
};

// Keys arrive in PC form: an extended key is 0 followed by its PC scan code.
class Keyboard {
 public:
  virtual ~Keyboard() = default;
  virtual bool KeyPressed() = 0;  // a key is waiting; never waits
  virtual Byte PeekChar() = 0;    // the waiting key, not consumed (only after KeyPressed)
  virtual Byte ReadChar() = 0;    // waits for a key and consumes it
  virtual void WaitForKey() = 0;  // waits until a key is waiting, without reading it
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual DateTime Now() = 0;
  virtual void Delay(unsigned milliseconds) = 0;
};

class Speaker {
 public:
  virtual ~Speaker() = default;
  virtual void Sound(unsigned hertz) = 0;
  virtual void NoSound() = 0;
  // A signal that asks for the user's attention (a question, an error, the end of a long
  // computation) begins; a speaker that cannot sound its tones may ring a bell instead.
  virtual void Attention() {}
};

// A byte sink standing for the first parallel port.
class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  // Sends bytes; false when the printer is not ready (nothing or only part was taken).
  virtual bool Send(const std::string& bytes) = 0;
};

// Runs the user's command shell and waits for it; the frontend gives the terminal back
// to the shell meanwhile.
class CommandShell {
 public:
  virtual ~CommandShell() = default;
  virtual void Run() = 0;
};

class GraphicsCanvas;

struct Services {
  Keyboard* keyboard = nullptr;
  Clock* clock = nullptr;
  Speaker* speaker = nullptr;
  PrinterPort* printer = nullptr;
  CommandShell* shell = nullptr;
  GraphicsCanvas* graph = nullptr;
  std::atomic<bool> breakPending{false};
  // The frontend's restore of the terminal, run before the program ends abruptly.
  std::function<void()> restoreScreen;
};

Services& Sys();

bool KeyPressed();
Byte ReadChar();
void WaitForKey();
void Delay(unsigned milliseconds);
DateTime Now();
void Sound(unsigned hertz);
void NoSound();
void Attention();
// Sends bytes to the printer port; raises fault 160 when it is not ready.
void PrinterSend(const std::string& bytes);
// Raises fault 255 when the break key was pressed since the last check.
void CheckBreak();

// Ends the program at once: the program's unfinished files are removed, the frontend
// restores the terminal, the text goes to standard output (no line end added) and the
// process exits with the code.
[[noreturn]] void Terminate(int exitCode, const std::string& stdoutText = {});
