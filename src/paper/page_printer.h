// The page printer: a printer port whose target is a .pdf or .png file. It takes every
// byte at once (it is always ready) and keeps them: the printout of the whole run, one
// print job, is written to the target (printout/printout_file.h), replacing the earlier
// one, once the printer has been quiet for a moment, and finally when the program ends,
// so the file shows what was printed while the program goes on. Nothing is written when
// nothing was printed. A target that cannot be written makes the printer "not ready", so
// the program says so on its screen: at once for a file that cannot be created, and at the
// next print when writing it failed in the background (which is told on standard error too).
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "platform/services.h"

class PagePrinterPort : public PrinterPort {
 public:
  static constexpr std::chrono::milliseconds kQuiet{500};

  explicit PagePrinterPort(std::string target);
  ~PagePrinterPort() override { Finish(); }
  PagePrinterPort(const PagePrinterPort&) = delete;
  PagePrinterPort& operator=(const PagePrinterPort&) = delete;

  bool Send(const std::string& bytes) override;
  // Stops the writing in the background and writes what is not written yet; a message on
  // standard error when the file cannot be written.
  void Finish();

 private:
  void WriteWhenQuiet();
  void Write(const std::string& bytes);

  std::string target_, bytes_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::chrono::steady_clock::time_point lastSend_;
  bool unwritten_ = false, finishing_ = false;
  bool writeFailed_ = false;  // the last write failed, and no print has been refused for it
  std::thread writer_;
};

// When `target` names a .pdf or .png file, installs a page printer for it into
// Sys().printer (written at exit) and returns true.
bool InstallPagePrinter(const std::string& target);
