/*
 * Picks a shell and runs it by fork and exec, with SIGINT and SIGQUIT ignored in the parent until
 * the child ends. The child resets its signals first, because ignored signals and the blocked mask
 * survive exec.
 */
#include "platform/shell_runner.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace {

constexpr int kExecFailed = 127;

bool Given(const char* value) { return value && *value; }

}  // namespace

void ResetSignalsForChild() {
  for (int sig : {SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU, SIGTERM, SIGHUP, SIGWINCH, SIGCONT,
                  SIGPIPE, SIGCHLD, SIGXFSZ}) {
    std::signal(sig, SIG_DFL);
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

std::string ShellProgram(const char* comspec, const char* shell) {
  if (Given(comspec)) return comspec;
  if (Given(shell)) return shell;
  return "/bin/sh";
}

void RunCommandShell() {
  const std::string program = ShellProgram(std::getenv("COMSPEC"), std::getenv("SHELL"));
  struct sigaction ignore {
  }, oldInt{}, oldQuit{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &oldInt);
  sigaction(SIGQUIT, &ignore, &oldQuit);
  const pid_t child = fork();
  if (child == 0) {
    ResetSignalsForChild();
    char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};
    execvp(argv[0], argv);
    // _exit skips the exit handlers and the stdio buffers copied from the parent.
    _exit(kExecFailed);
  }
  if (child > 0) {
    int status = 0;
    // Only a wait interrupted by a signal is repeated.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }
  // Reached after a failed fork too, so the old handling comes back either way.
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGQUIT, &oldQuit, nullptr);
}
