#include "platform/file_replacement.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/ending_signals.h"

namespace {

constexpr int kMaxLinks = 40;  // as the system's own limit on a chain of links

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return path.substr(0, slash + 1);
}

// Blocks the ending signals in the calling thread for the life of the object.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : EndingSignals()) sigaddset(&set, sig);
    pthread_sigmask(SIG_BLOCK, &set, &saved_);
  }
  ~EndingSignalsHeld() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t saved_{};
};

bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n =
        ::pwrite(fd, text.data() + done, text.size() - done, static_cast<off_t>(done));
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::string FollowLinks(const std::string& path) {
  std::string current = path;
  for (int hop = 0; hop < kMaxLinks; ++hop) {
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    char link[PATH_MAX];
    const ssize_t n = ::readlink(current.c_str(), link, sizeof link - 1);
    if (n <= 0) return current;
    const std::string to(link, static_cast<std::size_t>(n));
    current = to[0] == '/' ? to : FolderOf(current) + to;
  }
  return current;  // a loop: the link itself, which the plan refuses
}

ReplacementPlan PlanReplacement(const std::string& path) {
  ReplacementPlan plan;
  plan.target = FollowLinks(path);
  plan.replacement = plan.target + ".new~";
  struct stat st {};
  if (::lstat(plan.target.c_str(), &st) != 0) {
    plan.kind = ReplacementPlan::Kind::kNew;
    return plan;
  }
  if (!S_ISREG(st.st_mode)) return plan;  // kRefused
  plan.kind = st.st_nlink > 1 ? ReplacementPlan::Kind::kInPlace : ReplacementPlan::Kind::kRename;
  plan.mode = st.st_mode & 07777;
  plan.owner = st.st_uid;
  plan.group = st.st_gid;
  return plan;
}

int CreateReplacementFile(const ReplacementPlan& plan) {
  ::unlink(plan.replacement.c_str());  // one left by a run that was killed
  const bool old = plan.kind != ReplacementPlan::Kind::kNew;
  const int fd = ::open(plan.replacement.c_str(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, old ? 0600 : 0666);
  if (fd < 0 || !old) return fd;
  // The owner first: changing it clears the set-id bits that the mode then restores.
  if (::fchown(fd, plan.owner, plan.group) != 0) {
    // Not permitted: the new file is the user's own, with the old mode.
  }
  if (::fchmod(fd, plan.mode) != 0) {
    // A file system without modes: the new file has its own.
  }
  return fd;
}

bool OverwriteInPlace(const std::string& target, const std::string& text) {
  const EndingSignalsHeld held;
  const int fd = ::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = WriteAll(fd, text) && ::ftruncate(fd, static_cast<off_t>(text.size())) == 0 &&
                  ::fsync(fd) == 0;
  return ::close(fd) == 0 && ok;
}
