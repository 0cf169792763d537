// The page printer: a printer port whose target is a .pdf or .png file. It takes every
// byte at once (it is always ready) and keeps them; when the program ends, the printout
// of the whole run, one print job, is written to the target (printout/printout_file.h),
// replacing an earlier one. Nothing is written when nothing was printed.
#pragma once

#include <string>

#include "platform/services.h"

class PagePrinterPort : public PrinterPort {
 public:
  explicit PagePrinterPort(std::string target) : target_(std::move(target)) {}
  ~PagePrinterPort() override { Finish(); }
  PagePrinterPort(const PagePrinterPort&) = delete;
  PagePrinterPort& operator=(const PagePrinterPort&) = delete;

  bool Send(const std::string& bytes) override;
  // Writes the printout now, if anything was printed; a message on standard error when it
  // cannot be written.
  void Finish();

 private:
  std::string target_, bytes_;
  bool written_ = true;
};

// When `target` names a .pdf or .png file, installs a page printer for it into
// Sys().printer (written at exit) and returns true.
bool InstallPagePrinter(const std::string& target);
