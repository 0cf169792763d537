#include "plots/grid_fill.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

constexpr int kMaxThreads = 16;
constexpr int kNoFault = 1 << 30;  // the first faulting row while none faulted
constexpr auto kPollInterval = std::chrono::milliseconds(10);

// Cells from (p0, q0) on in the count-down order.
void FillFrom(const GridFill& fill, int p0, int q0) {
  for (int p = p0; p >= 0; --p) {
    fill.Poll();
    for (int q = p == p0 ? q0 : fill.N; q >= 0; --q) {
      fill.Shown(p, q);
      fill.Cell(p, q);
    }
  }
}

// Rows handed out in the count-down order (row k is p = N - k). A row whose cell faults
// stops there; rows after the first faulting one are not started.
class RowWork {
 public:
  explicit RowWork(const GridFill& fill) : fill_(fill), done_(fill.N + 1, false) {}

  void Work() {
    for (;;) {
      const int k = next_++;
      if (k > fill_.N || k > firstFault_ || stop_) return;
      const bool faulted = !Row(fill_.N - k);
      const std::lock_guard lock(mutex_);
      if (faulted) firstFault_ = std::min(firstFault_.load(), k);
      done_[k] = true;
      changed_.notify_one();
    }
  }

  // Waits until the next row in order is done or the poll interval passes; the count of
  // rows done in order from the first.
  int WaitForRows(int known) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, kPollInterval, [&] { return known <= fill_.N && done_[known]; });
    while (known <= fill_.N && done_[known]) ++known;
    return known;
  }

  int FirstFault() const { return firstFault_; }
  void Stop() { stop_ = true; }

 private:
  // False when a cell faulted; the last cell of the grid is left to the calling thread.
  bool Row(int p) {
    const int last = p == 0 ? 1 : 0;
    try {
      for (int q = fill_.N; q >= last && !stop_; --q) fill_.Cell(p, q);
    } catch (...) {
      return false;
    }
    return true;
  }

  const GridFill& fill_;
  std::vector<bool> done_;
  std::atomic<int> next_ = 0, firstFault_ = kNoFault;
  std::atomic<bool> stop_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
};

// Threads that run Work and are stopped and joined however the calling thread leaves.
class Workers {
 public:
  // As many as the system lets start, up to count.
  Workers(RowWork& work, int count) : work_(work) {
    try {
      for (int i = 0; i < count; ++i) threads_.emplace_back([&work] { work.Work(); });
    } catch (const std::system_error&) {
    }
  }
  int Count() const { return static_cast<int>(threads_.size()); }
  ~Workers() { Join(); }
  void Join() {
    work_.Stop();
    for (std::thread& t : threads_) t.join();
    threads_.clear();
  }

 private:
  RowWork& work_;
  std::vector<std::thread> threads_;
};

}  // namespace

void FillGridInOrder(const GridFill& fill) { FillFrom(fill, fill.N, fill.N); }

void FillGridInParallel(const GridFill& fill, int threads) {
  if (threads <= 0 || fill.N <= 0) return FillGridInOrder(fill);
  RowWork work(fill);
  Workers workers(work, threads);
  if (workers.Count() == 0) return FillGridInOrder(fill);
  // Waits for every row up to the first faulting one, or to the last row, which leaves its
  // last cell to the order fill below.
  for (int rows = 0; rows <= std::min(fill.N, work.FirstFault());) {
    fill.Poll();
    const int now = work.WaitForRows(rows);
    for (; rows < now; ++rows) {
      if (rows < fill.N && rows < work.FirstFault()) fill.Shown(fill.N - rows, 0);
    }
  }
  workers.Join();
  const int fault = work.FirstFault();
  if (fault <= fill.N) return FillFrom(fill, fill.N - fault, fill.N);
  FillFrom(fill, 0, 0);
}

int GridFillThreads(int rows) {
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(std::min(cores, rows) - 1, 0, kMaxThreads);
}
