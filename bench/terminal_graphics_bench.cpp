// One frame of the DRAW FIT plot (example.dat with its Simplex Gauss fit, drawn by the program
// headless) as the terminal frontend sends it, at 80x25, 100x30 and 200x60 cells, in each
// rendering: sixel (cells of 7x14 pixels, xterm's 1000x1000 limit), kitty (cells of 9x18)
// and Unicode quadrant blocks (cells of 8x16). The counter "bytes" is what one frame
// sends; for blocks it is the cells' UTF-8 characters and one colour change (an
// 8-bit-colour SGR of 11 bytes) wherever a cell's colours differ from the cell before, as
// a full repaint sends them. Timed: scaling, encoding and compression (sixel, kitty), the
// block rendering (blocks).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "display/graph.h"
#include "pictures/block_renderer.h"
#include "pictures/indexed_image.h"
#include "pictures/kitty_image.h"
#include "pictures/sixel_encoder.h"
#include "support/png_reader.h"
#include "support/screen_run.h"
#include "terminal/picture_fit.h"

namespace {

constexpr int kBandRows = 10;

struct Page {
  IndexedImage picture;  // without the status band
  std::array<Rgb, 16> palette{};
};

// The plot as the program draws it, its RGB pixels turned back into colour numbers.
const Page& DrawFitPage() {
  static const Page page = [] {
    Page p;
    const ScreenRun run = RunQuorvix("<Space><Enter>R<Enter>HGS<Esc><Esc>FD<Dump><Esc><Esc>Qy");
    PngImage png;
    if (run.screens.empty() || !ReadPng(run.screens.front().pngPath, png)) std::abort();
    std::vector<unsigned> colours;
    p.picture = IndexedImage(png.width, png.height - kBandRows);
    for (int y = 0; y < p.picture.height; ++y) {
      for (int x = 0; x < p.picture.width; ++x) {
        const unsigned c = png.Pixel(x, y);
        std::size_t i = 0;
        while (i < colours.size() && colours[i] != c) ++i;
        if (i == colours.size() && colours.size() < 16) colours.push_back(c);
        p.picture.Set(x, y, static_cast<Byte>(i < 16 ? i : 0));
      }
    }
    for (std::size_t i = 0; i < colours.size(); ++i) {
      p.palette[i] = Rgb{static_cast<Byte>(colours[i] >> 16), static_cast<Byte>(colours[i] >> 8),
                         static_cast<Byte>(colours[i])};
    }
    return p;
  }();
  return page;
}

void Sixel(benchmark::State& state) {
  const Page& page = DrawFitPage();
  const int columns = static_cast<int>(state.range(0)), rows = static_cast<int>(state.range(1)) - 1;
  const std::vector<Rgb> palette(page.palette.begin(), page.palette.end());
  std::size_t bytes = 0;
  for (auto _ : state) {
    const SixelFit fit = FitSixel(page.picture.width, page.picture.height, columns, rows, 7, 14,
                                  PixelSize{1000, 1000});
    const std::string out =
        EncodeSixel(ScaleKeepingInk(page.picture, fit.width, fit.height), palette);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

void Kitty(benchmark::State& state) {
  const Page& page = DrawFitPage();
  const int columns = static_cast<int>(state.range(0)), rows = static_cast<int>(state.range(1)) - 1;
  std::size_t bytes = 0;
  for (auto _ : state) {
    const CellBox box = FitCells(page.picture.width, page.picture.height, columns, rows, 9, 18);
    const std::string out = KittyPicture(page.picture, page.palette, box.columns, box.rows, 1);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

std::size_t BlockBytes(const std::vector<BlockCell>& cells) {
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    bytes += cells[i].glyph == U' ' ? 1 : 3;
    if (i == 0 || cells[i].fg != cells[i - 1].fg || cells[i].bg != cells[i - 1].bg) bytes += 11;
  }
  return bytes;
}

void Blocks(benchmark::State& state) {
  const Page& page = DrawFitPage();
  const int columns = static_cast<int>(state.range(0)), rows = static_cast<int>(state.range(1)) - 1;
  std::size_t bytes = 0;
  for (auto _ : state) {
    const CellBox box = FitCells(page.picture.width, page.picture.height, columns, rows, 8, 16, 80);
    const std::vector<BlockCell> cells =
        RenderBlocks(page.picture, box.columns, box.rows, BlockShape::Quadrants);
    bytes = BlockBytes(cells) + static_cast<std::size_t>(columns - box.columns) * box.rows;
    benchmark::DoNotOptimize(cells.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Args({80, 25})->Args({100, 30})->Args({200, 60})->Unit(benchmark::kMillisecond);
}

BENCHMARK(Sixel)->Apply(Sizes);
BENCHMARK(Kitty)->Apply(Sizes);
BENCHMARK(Blocks)->Apply(Sizes);

}  // namespace
