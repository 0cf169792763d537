/*
 * Sends print bytes either to a command kept open across sends or to a file opened and closed for
 * each send, chosen by the first character of the target.
 */
#include "platform/printer_port.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr char kDefaultTarget[] = "Quorvix.prn";

}  // namespace

std::string PrinterTarget() {
  const char* target = std::getenv("QUORVIX_PRINTER");
  return target && *target ? target : kDefaultTarget;
}

SystemPrinterPort::SystemPrinterPort(std::string target, std::chrono::milliseconds patience)
    : target_(std::move(target)), patience_(patience) {}

SystemPrinterPort::~SystemPrinterPort() = default;

bool SystemPrinterPort::Send(const std::string& bytes) {
  if (!target_.empty() && target_[0] == '|') return SendToPipe(bytes);
  return AppendToFile(bytes);
}

bool SystemPrinterPort::SendToPipe(const std::string& bytes) {
  if (!pipe_) pipe_ = std::make_unique<PrinterPipe>(target_.substr(1), patience_);
  return pipe_->Send(bytes);
}

// Opened without blocking, so a device or named pipe that does not answer is not ready
// instead of holding the program.
bool SystemPrinterPort::AppendToFile(const std::string& bytes) {
  const int fd =
      open(target_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  const bool written = WritePatiently(fd, bytes, patience_);
  // close stands first in the test so that the descriptor is closed even after a failed write.
  return close(fd) == 0 && written;
}

void InstallPrinterPort() {
  // The static owns the port, since Sys() gets only a raw pointer; a repeated call replaces both
  // and reads the target again.
  static std::unique_ptr<SystemPrinterPort> port;
  port = std::make_unique<SystemPrinterPort>(PrinterTarget());
  Sys().printer = port.get();
}
