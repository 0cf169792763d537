#include "platform/printer_port.h"

#include <signal.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr char kDefaultTarget[] = "Quorvix.prn";

bool WriteAll(std::FILE* file, const std::string& bytes) {
  return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0;
}

// A command that ended (or never started) closes its end of the pipe; writing then must
// fail with an error instead of ending the program by SIGPIPE.
class IgnoreBrokenPipe {
 public:
  IgnoreBrokenPipe() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &saved_);
  }
  ~IgnoreBrokenPipe() { sigaction(SIGPIPE, &saved_, nullptr); }

 private:
  struct sigaction saved_ {};
};

}  // namespace

std::string PrinterTarget() {
  const char* target = std::getenv("QUORVIX_PRINTER");
  return target && *target ? target : kDefaultTarget;
}

SystemPrinterPort::SystemPrinterPort(std::string target) : target_(std::move(target)) {}

SystemPrinterPort::~SystemPrinterPort() { ClosePipe(); }

bool SystemPrinterPort::Send(const std::string& bytes) {
  if (!target_.empty() && target_[0] == '|') return SendToPipe(bytes);
  return AppendToFile(bytes);
}

bool SystemPrinterPort::SendToPipe(const std::string& bytes) {
  const std::string command = target_.substr(1);
  if (command.find_first_not_of(" \t") == std::string::npos) return false;
  IgnoreBrokenPipe guard;
  if (!pipe_) pipe_ = popen(command.c_str(), "w");
  if (!pipe_) return false;
  if (WriteAll(pipe_, bytes)) return true;
  ClosePipe();  // the next send starts the command again
  return false;
}

bool SystemPrinterPort::AppendToFile(const std::string& bytes) {
  std::FILE* file = std::fopen(target_.c_str(), "ab");
  if (!file) return false;
  const bool written = WriteAll(file, bytes);
  return std::fclose(file) == 0 && written;
}

void SystemPrinterPort::ClosePipe() {
  if (!pipe_) return;
  IgnoreBrokenPipe guard;
  pclose(pipe_);
  pipe_ = nullptr;
}

void InstallPrinterPort() {
  static std::unique_ptr<SystemPrinterPort> port;
  port = std::make_unique<SystemPrinterPort>(PrinterTarget());
  Sys().printer = port.get();
}
