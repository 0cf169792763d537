// The printer port of the machine: bytes go to the target named by $QUORVIX_PRINTER, a
// device or file path (appended to) or "|command" (a pipe to that command, started at the
// first send and kept open until the program ends, so one run is one print job); without
// it, to the file "Quorvix.prn" in the current folder. A target that cannot be opened or
// written, or takes nothing for the port's patience (printer_pipe.h), makes Send return
// false, which the program reports as "printer not ready".
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "platform/printer_pipe.h"
#include "platform/services.h"

// $QUORVIX_PRINTER, or "Quorvix.prn" when it is unset or empty.
std::string PrinterTarget();

class SystemPrinterPort : public PrinterPort {
 public:
  explicit SystemPrinterPort(std::string target,
                             std::chrono::milliseconds patience = kPrinterPatience);
  ~SystemPrinterPort() override;
  SystemPrinterPort(const SystemPrinterPort&) = delete;
  SystemPrinterPort& operator=(const SystemPrinterPort&) = delete;

  bool Send(const std::string& bytes) override;
  const std::string& Target() const { return target_; }

 private:
  bool SendToPipe(const std::string& bytes);
  bool AppendToFile(const std::string& bytes);

  std::string target_;
  std::chrono::milliseconds patience_;
  std::unique_ptr<PrinterPipe> pipe_;
};

// Installs a port for PrinterTarget() into Sys().printer.
void InstallPrinterPort();
