// The cost of computing the printer bytes of a full 640 x 480 graphics page, for each of
// the four printer types, with a picture like a plot's: a frame, a curve and a few points;
// and of rendering printer bytes as PDF pages.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "hardcopy/page_dump.h"
#include "paper/printout_file.h"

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

// Rendering a printout of n sheets as PDF, sheet by sheet: report text (60 lines of 80
// characters a sheet) or sheets left blank by form feeds. The time grows with the sheets;
// the memory is that of one sheet ("max_rss_kb", the process's peak so far).
void BM_RenderPrintout(benchmark::State& state) {
  const int sheets = static_cast<int>(state.range(0));
  const bool text = state.range(1) != 0;
  std::string bytes;
  for (int s = 0; s < sheets; ++s) {
    for (int line = 0; text && line < 60; ++line)
      bytes += std::string(80, static_cast<char>('A' + (s + line) % 26)) + "\r\n";
    bytes += s + 1 < sheets ? "\f" : "x";
  }
  const std::string path = std::filesystem::temp_directory_path() / "quorvix-bench.pdf";
  for (auto _ : state) {
    std::string error;
    if (!WritePrintout(bytes, path, error)) state.SkipWithError(error.c_str());
  }
  std::filesystem::remove(path);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["max_rss_kb"] = static_cast<double>(usage.ru_maxrss);
}
BENCHMARK(BM_RenderPrintout)
    ->ArgsProduct({{4, 16, 64}, {1}})
    ->ArgsProduct({{1000, 4000, 16000}, {0}})
    ->Unit(benchmark::kMillisecond);
