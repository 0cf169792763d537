/*
 * Collects printer bytes on the caller's thread while a second thread rewrites the whole printout
 * whenever sending pauses. Send appends under the mutex and wakes that thread, which writes from a
 * copy with the mutex released. A failed write comes back through a flag that makes the next Send
 * refuse.
 */
#include "paper/page_printer.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "paper/printout_file.h"
#include "platform/files.h"

// The thread may start at once: writer_ is declared last, so the mutex and the flags it uses exist
// already.
PagePrinterPort::PagePrinterPort(std::string target)
    : target_(std::move(target)), writer_([this] { WriteWhenQuiet(); }) {}

bool PagePrinterPort::Send(const std::string& bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (writeFailed_) {
    writeFailed_ = false;  // told now; a later print tries again
    return false;
  }
  if (!CanOpenForWriting(target_)) return false;
  bytes_ += bytes;
  unwritten_ = true;
  lastSend_ = std::chrono::steady_clock::now();
  changed_.notify_one();
  return true;
}

void PagePrinterPort::WriteWhenQuiet() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!finishing_) {
    if (!unwritten_) {
      changed_.wait(lock);
    } else if (std::chrono::steady_clock::now() < lastSend_ + kQuiet) {
      // A Send meanwhile moves the deadline: sends at 0 and 300 ms are written at 800 ms.
      changed_.wait_until(lock, lastSend_ + kQuiet);
    } else {
      const std::string bytes = bytes_;
      // Cleared before unlocking, so that a Send during the write sets it again.
      unwritten_ = false;
      lock.unlock();
      Write(bytes);
      lock.lock();
    }
  }
}

void PagePrinterPort::Finish() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    finishing_ = true;
  }
  changed_.notify_one();
  // After the join no lock is needed here, and Write must be called without it because it locks
  // the mutex itself on failure.
  if (writer_.joinable()) writer_.join();
  if (!unwritten_) return;
  unwritten_ = false;
  Write(bytes_);
}

void PagePrinterPort::Write(const std::string& bytes) {
  std::string error;
  if (WritePrintout(bytes, target_, error)) return;
  std::fprintf(stderr, "quorvix: %s\n", error.c_str());
  std::lock_guard<std::mutex> lock(mutex_);
  writeFailed_ = true;
}

bool InstallPagePrinter(const std::string& target) {
  if (PrintoutKind(target).empty()) return false;
  static std::unique_ptr<PagePrinterPort> port;
  // The program may change its folder; the printout goes where the name pointed at start.
  std::error_code ignored;
  port = std::make_unique<PagePrinterPort>(std::filesystem::absolute(target, ignored).string());
  Sys().printer = port.get();
  return true;
}
