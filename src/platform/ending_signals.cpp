/*
 * Keeps a fixed table of the paths being written and unlinks them when an ending signal arrives.
 * Writers fill a slot with NoteUnfinishedFile and free it with ForgetUnfinishedFile. The table is
 * static storage, so the handler needs no allocation to read it.
 */
#include "platform/ending_signals.h"

#include <limits.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

namespace {

constexpr int kSlots = 8;

struct UnfinishedFiles {
  volatile sig_atomic_t used[kSlots] = {};
  char paths[kSlots][PATH_MAX] = {};
};
UnfinishedFiles gFiles;

void OnEndingSignal(int sig) {
  RemoveUnfinishedFiles();
  // The default action must be back before raise, or the signal would enter this handler again.
  std::signal(sig, SIG_DFL);
  raise(sig);  // delivered, with its default action, when the handler returns
}

}  // namespace

void NoteUnfinishedFile(const std::string& path) {
  // The terminating null needs a byte too, so the longest path taken has PATH_MAX - 1 characters.
  if (path.size() >= PATH_MAX) return;
  for (int i = 0; i < kSlots; ++i) {
    if (gFiles.used[i]) continue;
    std::memcpy(gFiles.paths[i], path.c_str(), path.size() + 1);
    // Marked only once the path is copied; a handler running before this skips the slot.
    gFiles.used[i] = 1;
    return;
  }
}

void ForgetUnfinishedFile(const std::string& path) {
  for (int i = 0; i < kSlots; ++i) {
    if (gFiles.used[i] && path == gFiles.paths[i]) {
      gFiles.used[i] = 0;
      return;
    }
  }
}

void RemoveUnfinishedFiles() {
  for (int i = 0; i < kSlots; ++i) {
    if (gFiles.used[i]) unlink(gFiles.paths[i]);
  }
}

const std::vector<int>& EndingSignals() {
  static const std::vector<int> signals = [] {
    std::vector<int> list = {SIGHUP,  SIGINT,    SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
                             SIGFPE,  SIGUSR1,   SIGSEGV, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,
                             SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS,  SIGSTKFLT};
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) list.push_back(sig);
    return list;
  }();
  return signals;
}

void InstallEndingSignalHandlers() {
  std::signal(SIGXFSZ, SIG_IGN);
  struct sigaction action {};
  action.sa_handler = OnEndingSignal;
  sigemptyset(&action.sa_mask);
  for (int sig : EndingSignals()) sigaction(sig, &action, nullptr);
}
