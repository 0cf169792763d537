#include "batch/many_fits.h"

#include <poll.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <deque>

#include "batch/batch_fit.h"

namespace {

// The exit status of a fit that died without giving one: a fault, as a model fault is.
constexpr int kFitDied = kExitModelFault;

struct Job {
  std::string out, err;
  int outFd = -1, errFd = -1;
  pid_t pid = -1;
  int status = 0;
  bool ended = false;
};

// Runs one fit in a child whose standard output and error go to two pipes.
bool StartJob(const std::string& file, const FitOneFile& fit, Job& job) {
  int outPipe[2], errPipe[2];
  if (pipe(outPipe) != 0) return false;
  if (pipe(errPipe) != 0) {
    close(outPipe[0]);
    close(outPipe[1]);
    return false;
  }
  std::fflush(nullptr);
  job.pid = fork();
  if (job.pid == 0) {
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
  if (job.pid < 0) {
    close(outPipe[0]);
    close(errPipe[0]);
    return false;
  }
  job.outFd = outPipe[0];
  job.errFd = errPipe[0];
  return true;
}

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

// Waits for output of the running jobs and takes what came; a job whose pipes are both
// closed is reaped.
void Collect(std::deque<Job*>& running) {
  std::vector<pollfd> fds;
  std::vector<std::pair<Job*, bool>> owners;  // job, is stdout
  for (Job* job : running) {
    if (job->outFd >= 0) fds.push_back({job->outFd, POLLIN, 0}), owners.push_back({job, true});
    if (job->errFd >= 0) fds.push_back({job->errFd, POLLIN, 0}), owners.push_back({job, false});
  }
  if (!fds.empty() && poll(fds.data(), fds.size(), -1) < 0) return;
  for (std::size_t i = 0; i < fds.size(); ++i) {
    if (fds[i].revents == 0) continue;
    Job& job = *owners[i].first;
    if (owners[i].second) {
      Drain(job.outFd, job.out);
    } else {
      Drain(job.errFd, job.err);
    }
  }
  for (auto it = running.begin(); it != running.end();) {
    Job& job = **it;
    if (job.outFd >= 0 || job.errFd >= 0) {
      ++it;
      continue;
    }
    int wstatus = 0;
    while (waitpid(job.pid, &wstatus, 0) < 0 && errno == EINTR) {
    }
    job.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : kFitDied;
    job.ended = true;
    it = running.erase(it);
  }
}

bool WriteAll(const std::string& text, std::FILE* to) {
  return text.empty() || std::fwrite(text.data(), 1, text.size(), to) == text.size();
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
  std::vector<Job> jobs(files.size());
  std::deque<Job*> running;
  std::size_t started = 0, written = 0;
  int worst = 0;
  while (written < files.size()) {
    while (started < files.size() && static_cast<int>(running.size()) < std::max(workers, 1)) {
      Job& job = jobs[started];
      if (StartJob(files[started], fit, job)) {
        running.push_back(&job);
      } else if (!running.empty()) {
        break;  // no process to be had now: again when a running fit has ended
      } else {
        job.err = "quorvix fit: " + files[started] + ": no process can be started for the fit\n";
        job.status = kFitDied;
        job.ended = true;
      }
      ++started;
    }
    while (written < started && jobs[written].ended) {
      Job& job = jobs[written];
      if (!WriteAll(job.out, out) || std::fflush(out) != 0)
        worst = std::max(worst, kExitOutputLost);
      WriteAll(job.err, err);
      std::fflush(err);
      worst = std::max(worst, job.status);
      job.out.clear();
      job.out.shrink_to_fit();
      job.err.clear();
      ++written;
    }
    if (!running.empty()) Collect(running);
  }
  return worst;
}
