// The cost of computing the printer bytes of a full 640 x 480 graphics page, for each of
// the four printer types, with a picture like a plot's: a frame, a curve and a few points.
#include <benchmark/benchmark.h>

#include <cmath>

#include "hardcopy/page_dump.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;

InkPage PlotLikePage() {
  InkPage page(kWidth, kHeight);
  for (int x = 20; x < kWidth - 20; ++x) {
    page.Set(x, 20);
    page.Set(x, kHeight - 30);
    const int y = 240 + static_cast<int>(150 * std::sin(x / 60.0));
    page.Set(x, y);
  }
  for (int y = 20; y <= kHeight - 30; ++y) {
    page.Set(20, y);
    page.Set(kWidth - 21, y);
  }
  for (int x = 40; x < kWidth - 40; x += 37) page.Set(x, 200 + x % 90);
  return page;
}

void BM_DumpPage(benchmark::State& state) {
  const Integer type = static_cast<Integer>(state.range(0));
  const InkPage page = PlotLikePage();
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    DumpPage(type, page, [&bytes](const std::string& b) { bytes += b.size(); });
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_DumpPage)->DenseRange(1, 4);

}  // namespace
