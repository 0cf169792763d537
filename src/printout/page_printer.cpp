/*
 * Gathers printed bytes in memory and writes them as one printout when Finish is called or the
 * port is destroyed.
 */
#include "printout/page_printer.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "printout/printout_file.h"

bool PagePrinterPort::Send(const std::string& bytes) {
  bytes_ += bytes;
  written_ = false;
  return true;
}

void PagePrinterPort::Finish() {
  if (written_) return;
  // Set before the write, so a failed write is reported once and the destructor does not try
  // again.
  written_ = true;
  std::string error;
  if (!WritePrintout(bytes_, target_, error)) std::fprintf(stderr, "quorvix: %s\n", error.c_str());
}

bool InstallPagePrinter(const std::string& target) {
  if (PrintoutKind(target).empty()) return false;
  // The static owner lives until normal program exit, when its destructor writes the printout;
  // Sys().printer only borrows the pointer.
  static std::unique_ptr<PagePrinterPort> port;
  // The program may change its folder; the printout goes where the name pointed at start.
  std::error_code ignored;
  port = std::make_unique<PagePrinterPort>(std::filesystem::absolute(target, ignored).string());
  Sys().printer = port.get();
  return true;
}
