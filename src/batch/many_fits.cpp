#include "batch/many_fits.h"

#include <poll.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "batch/batch_fit.h"

namespace {

// The exit status of a fit that died without giving one: a fault, as a model fault is.
constexpr int kFitDied = kExitModelFault;

// What one fit gave: its status, its output and its messages.
struct FitOutcome {
  int status = 0;
  std::string out, err;
  bool ended = false;
};

// How a result travels from a worker to this process: the header, then the output and
// the messages.
struct RecordHeader {
  std::uint64_t index, outSize, errSize;
  std::int32_t status;
};

// A fit that gave no status of its own, with the message that says why.
FitOutcome Died(const std::string& file, const char* why) {
  return {kFitDied, "", "quorvix fit: " + file + ": " + why + "\n", true};
}

constexpr const char* kNoProcess = "no process can be started for the fit";
constexpr const char* kNoResult = "the fit ended without a result";

// Reads what is there from one pipe; closes it at its end.
void Drain(int& fd, std::string& into) {
  char buffer[65536];
  const ssize_t n = read(fd, buffer, sizeof buffer);
  if (n > 0) {
    into.append(buffer, static_cast<std::size_t>(n));
  } else if (n == 0 || errno != EINTR) {
    close(fd);
    fd = -1;
  }
}

// A child process of this one, fork's answer retried a few times while the system has no
// process to spare; -1 when there is none.
pid_t ForkPatiently() {
  for (int attempt = 0;; ++attempt) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid >= 0 || errno != EAGAIN || attempt == 50) return pid;
    usleep(2000);
  }
}

// Runs one fit in a child process whose standard output and error go to two pipes, and
// takes all of both.
FitOutcome RunInChild(const std::string& file, const FitOneFile& fit) {
  FitOutcome outcome;
  outcome.ended = true;
  int outPipe[2], errPipe[2];
  if (pipe(outPipe) != 0) return Died(file, kNoProcess);
  if (pipe(errPipe) != 0) {
    close(outPipe[0]);
    close(outPipe[1]);
    return Died(file, kNoProcess);
  }
  const pid_t pid = ForkPatiently();
  if (pid == 0) {
    close(outPipe[0]);
    close(errPipe[0]);
    std::FILE* out = fdopen(outPipe[1], "w");
    std::FILE* err = fdopen(errPipe[1], "w");
    int code = out && err ? fit(file, out, err) : kFitDied;
    if (out && std::fclose(out) != 0) code = std::max(code, kExitOutputLost);
    if (err) std::fclose(err);
    _exit(code);
  }
  close(outPipe[1]);
  close(errPipe[1]);
  int fds[2] = {outPipe[0], errPipe[0]};
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return Died(file, kNoProcess);
  }
  while (fds[0] >= 0 || fds[1] >= 0) {
    pollfd polled[2] = {{fds[0], POLLIN, 0}, {fds[1], POLLIN, 0}};
    if (poll(polled, 2, -1) < 0 && errno != EINTR) break;
    if (polled[0].revents != 0) Drain(fds[0], outcome.out);
    if (polled[1].revents != 0) Drain(fds[1], outcome.err);
  }
  for (int& fd : fds)
    if (fd >= 0) close(fd);
  int wstatus = 0;
  while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
  }
  outcome.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : kFitDied;
  return outcome;
}

bool WriteFully(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool SendRecord(int fd, std::size_t index, const FitOutcome& outcome) {
  const RecordHeader header{index, outcome.out.size(), outcome.err.size(), outcome.status};
  return WriteFully(fd, reinterpret_cast<const char*>(&header), sizeof header) &&
         WriteFully(fd, outcome.out.data(), outcome.out.size()) &&
         WriteFully(fd, outcome.err.data(), outcome.err.size());
}

// A worker process: fits the files first, first + step, ... one after another, each in a
// child of its own (forked here, so the workers share the cost of forking), and sends
// each result to this process's pipe.
struct Worker {
  pid_t pid = -1;
  int fd = -1;
  std::size_t first = 0;
  std::string received;
};

bool StartWorker(const std::vector<std::string>& files, const FitOneFile& fit, std::size_t step,
                 Worker& worker) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return false;
  worker.pid = ForkPatiently();
  if (worker.pid == 0) {
    close(pipeFds[0]);
    bool sent = true;
    for (std::size_t i = worker.first; i < files.size() && sent; i += step)
      sent = SendRecord(pipeFds[1], i, RunInChild(files[i], fit));
    _exit(0);
  }
  close(pipeFds[1]);
  if (worker.pid < 0) {
    close(pipeFds[0]);
    return false;
  }
  worker.fd = pipeFds[0];
  return true;
}

// Takes the whole records that a worker's bytes hold so far.
void TakeRecords(Worker& worker, std::vector<FitOutcome>& outcomes) {
  std::size_t at = 0;
  while (worker.received.size() - at >= sizeof(RecordHeader)) {
    RecordHeader header;
    std::memcpy(&header, worker.received.data() + at, sizeof header);
    const std::size_t size = sizeof header + header.outSize + header.errSize;
    if (worker.received.size() - at < size || header.index >= outcomes.size()) break;
    FitOutcome& outcome = outcomes[header.index];
    const char* body = worker.received.data() + at + sizeof header;
    outcome.out.assign(body, header.outSize);
    outcome.err.assign(body + header.outSize, header.errSize);
    outcome.status = header.status;
    outcome.ended = true;
    at += size;
  }
  worker.received.erase(0, at);
}

// A worker's pipe has closed: the worker is reaped, and a fit of its share that sent
// nothing died.
void EndWorker(const std::vector<std::string>& files, std::size_t step, Worker& worker,
               std::vector<FitOutcome>& outcomes) {
  while (waitpid(worker.pid, nullptr, 0) < 0 && errno == EINTR) {
  }
  worker.pid = -1;
  for (std::size_t i = worker.first; i < files.size(); i += step)
    if (!outcomes[i].ended) outcomes[i] = Died(files[i], kNoResult);
}

bool WriteAll(const std::string& text, std::FILE* to) {
  return text.empty() || std::fwrite(text.data(), 1, text.size(), to) == text.size();
}

// Writes the outcomes that have ended, from the next to write on, while every one before
// them has; gives the highest status written.
int WriteInOrder(std::vector<FitOutcome>& outcomes, std::size_t& written, std::FILE* out,
                 std::FILE* err) {
  int worst = 0;
  for (; written < outcomes.size() && outcomes[written].ended; ++written) {
    FitOutcome& o = outcomes[written];
    if (!WriteAll(o.out, out) || std::fflush(out) != 0) worst = std::max(worst, kExitOutputLost);
    WriteAll(o.err, err);
    std::fflush(err);
    worst = std::max(worst, o.status);
    o.out = std::string();
    o.err = std::string();
  }
  return worst;
}

}  // namespace

int DefaultWorkers() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set) > 0 ? CPU_COUNT(&set) : 1;
  const long n = sysconf(_SC_NPROCESSORS_ONLN);
  return n > 0 ? static_cast<int>(n) : 1;
}

int FitManyFiles(const std::vector<std::string>& files, const FitOneFile& fit, std::FILE* out,
                 std::FILE* err, int workers) {
  const std::size_t step = std::clamp<std::size_t>(static_cast<std::size_t>(std::max(workers, 1)),
                                                   1, std::max<std::size_t>(files.size(), 1));
  std::vector<FitOutcome> outcomes(files.size());
  std::vector<Worker> started(step);
  for (std::size_t k = 0; k < step; ++k) {
    started[k].first = k;
    if (StartWorker(files, fit, step, started[k])) continue;
    // No worker for this share: this process fits it, one child at a time.
    for (std::size_t i = k; i < files.size(); i += step) outcomes[i] = RunInChild(files[i], fit);
  }
  std::size_t written = 0;
  int worst = WriteInOrder(outcomes, written, out, err);
  while (written < files.size()) {
    std::vector<pollfd> fds;
    std::vector<Worker*> owners;
    for (Worker& w : started)
      if (w.fd >= 0) fds.push_back({w.fd, POLLIN, 0}), owners.push_back(&w);
    if (fds.empty()) break;
    if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) break;
    for (std::size_t i = 0; i < fds.size(); ++i) {
      if (fds[i].revents == 0) continue;
      Worker& w = *owners[i];
      Drain(w.fd, w.received);
      TakeRecords(w, outcomes);
      if (w.fd < 0) EndWorker(files, step, w, outcomes);
    }
    worst = std::max(worst, WriteInOrder(outcomes, written, out, err));
  }
  for (std::size_t i = written; i < files.size(); ++i)
    if (!outcomes[i].ended) outcomes[i] = Died(files[i], kNoResult);
  return std::max(worst, WriteInOrder(outcomes, written, out, err));
}
