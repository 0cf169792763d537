#include "platform/printer_pipe.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/shell_runner.h"

namespace {

using Steady = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds kStep{1};          // how often a waiting send looks again
constexpr milliseconds kCloseGrace{500};  // how long closing waits for the command to end
constexpr milliseconds kTermGrace{100};   // and then for it to end when asked to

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

// Waits up to one step for room in the descriptor (or, with `events` 0, for nothing but an
// error). False when the other side is gone.
bool WaitStep(int fd, short events) {
  pollfd p{fd, events, 0};
  const int n = poll(&p, 1, static_cast<int>(kStep.count()));
  return !(n > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL)));
}

// Bytes written to a pipe and not yet read by the command.
int Unread(int fd) {
  int n = 0;
  return ioctl(fd, FIONREAD, &n) == 0 ? n : 0;
}

// True when the process ended (and was reaped) within the time.
bool EndedWithin(pid_t pid, milliseconds time) {
  const auto deadline = Steady::now() + time;
  while (waitpid(pid, nullptr, WNOHANG) == 0) {
    if (Steady::now() >= deadline) return false;
    poll(nullptr, 0, static_cast<int>(kStep.count()));
  }
  return true;
}

// The child's side: the pipe as standard input, default signal handling, the command.
// What the command or the shell says (a command not found, a spooler's job number) goes
// nowhere: the program's screen is the terminal, and a printer that fails is "not ready".
[[noreturn]] void RunCommand(int input, const std::string& command) {
  setpgid(0, 0);
  dup2(input, STDIN_FILENO);
  if (input != STDIN_FILENO) close(input);
  const int nowhere = open("/dev/null", O_WRONLY);
  if (nowhere >= 0) {
    dup2(nowhere, STDOUT_FILENO);
    dup2(nowhere, STDERR_FILENO);
    if (nowhere > STDERR_FILENO) close(nowhere);
  } else {
    close(STDOUT_FILENO);
    close(STDERR_FILENO);
  }
  ResetSignalsForChild();
  execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
  _exit(127);
}

}  // namespace

bool WritePatiently(int fd, const std::string& bytes, milliseconds patience) {
  IgnoreBrokenPipe guard;
  std::size_t done = 0;
  auto lastProgress = Steady::now();
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      lastProgress = Steady::now();
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
    if (Steady::now() - lastProgress > patience || !WaitStep(fd, POLLOUT)) return false;
  }
  return true;
}

PrinterPipe::PrinterPipe(std::string command, milliseconds patience)
    : command_(std::move(command)), patience_(patience) {}

PrinterPipe::~PrinterPipe() { Close(); }

bool PrinterPipe::Send(const std::string& bytes) {
  if (fd_ < 0 && !Start()) return false;
  if (WritePatiently(fd_, bytes, patience_) && Drained(patience_)) return true;
  Stop(milliseconds{0});  // the next send starts the command again, for a new job
  return false;
}

void PrinterPipe::Close() { Stop(kCloseGrace); }

bool PrinterPipe::Start() {
  if (command_.find_first_not_of(" \t") == std::string::npos) return false;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return false;
  const pid_t pid = fork();
  if (pid == 0) RunCommand(ends[0], command_);
  close(ends[0]);
  if (pid < 0) {
    close(ends[1]);
    return false;
  }
  setpgid(pid, pid);  // also here, so that ending the group never misses an early child
  fcntl(ends[1], F_SETFL, fcntl(ends[1], F_GETFL) | O_NONBLOCK);
  fd_ = ends[1];
  pid_ = pid;
  return true;
}

// Waits until the command has read everything written. False when it ended or closed its
// input with bytes unread, or read nothing for `patience`.
bool PrinterPipe::Drained(milliseconds patience) {
  int unread = Unread(fd_);
  auto lastProgress = Steady::now();
  while (unread > 0) {
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;  // ended, with bytes left in the pipe
      return false;
    }
    if (!WaitStep(fd_, 0) || Steady::now() - lastProgress > patience) return false;
    const int now = Unread(fd_);
    if (now < unread) lastProgress = Steady::now();
    unread = now;
  }
  return true;
}

// Closes the input, gives the command `grace` to end, then ends its process group.
void PrinterPipe::Stop(milliseconds grace) {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (pid_ < 0) return;
  if (!EndedWithin(pid_, grace)) {
    kill(-pid_, SIGTERM);
    if (!EndedWithin(pid_, kTermGrace)) {
      kill(-pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  pid_ = -1;
}
