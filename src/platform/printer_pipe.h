// The printer's end of the line: writes that never block the program. A printer that takes
// no byte for `patience` is "not ready", as a real port reports a printer that does not
// answer. A pipe target runs its command under /bin/sh in a process group of its own,
// reading the bytes on its standard input, its own output and messages going nowhere (they
// would land on the program's screen); a send there succeeds only once the command has
// read every byte, so a command that ends (or closes its input) before reading a print
// makes that print fail instead of losing it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>

// The default patience of the printer port: a few seconds.
inline constexpr std::chrono::milliseconds kPrinterPatience{5000};

// Writes all bytes to a non-blocking descriptor. False on a write error, or when the other
// side took nothing for `patience`.
bool WritePatiently(int fd, const std::string& bytes, std::chrono::milliseconds patience);

class PrinterPipe {
 public:
  PrinterPipe(std::string command, std::chrono::milliseconds patience);
  ~PrinterPipe();
  PrinterPipe(const PrinterPipe&) = delete;
  PrinterPipe& operator=(const PrinterPipe&) = delete;

  // Starts the command at the first send (again after a failed one). False when it cannot
  // start, ended, or did not read all bytes in time; the command is then ended.
  bool Send(const std::string& bytes);
  // Ends the command's input and waits for it a moment; a command still running after that
  // is ended. Leaving the program never waits longer on the printer.
  void Close();

 private:
  bool Start();
  bool Drained(std::chrono::milliseconds patience);
  void Stop(std::chrono::milliseconds grace);

  std::string command_;
  std::chrono::milliseconds patience_;
  int fd_ = -1;
  pid_t pid_ = -1;
};
