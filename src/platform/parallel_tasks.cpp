#include "platform/parallel_tasks.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace {
thread_local bool inTask = false;
}  // namespace

bool InTaskThread() { return inTask; }

// The threads begin together once all are started, and the calling thread then only
// waits: a thread that works from its start can take the processor of the one starting
// the others, and one started beside a thread that keeps working can be left waiting for
// its processor until that one stops.
void RunTasks(int count, int threads, const std::function<void(int)>& task) {
  std::atomic<int> next = 0;
  std::atomic<bool> begun = false;
  auto work = [&] {
    begun.wait(false, std::memory_order_acquire);
    for (int i; (i = next.fetch_add(1, std::memory_order_relaxed)) < count;) task(i);
  };
  std::vector<std::thread> started;
  try {
    for (int k = 0; k < std::min(threads, count); ++k)
      started.emplace_back([&work] {
        inTask = true;
        work();
      });
  } catch (const std::system_error&) {
  }
  begun.store(true, std::memory_order_release);
  begun.notify_all();
  if (started.empty()) return work();
  for (std::thread& t : started) t.join();
}

int ThreadsWorthStarting(double serialSeconds, const std::function<double(int)>& work, int most) {
  int best = 0;
  double fastest = serialSeconds;
  for (int t = 2; t <= most; ++t) {
    const double shared = work(t) + t * kThreadSeconds + kTasksSeconds;
    if (shared < fastest) best = t, fastest = shared;
  }
  return best;
}
