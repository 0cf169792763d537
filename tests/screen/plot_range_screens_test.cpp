// The minimised-function plot and the data-and-range display as a person reaches them:
// example.dat read at start-up, Gauss chosen (installed Gauss.par: m = 5, sigma = 1,
// N = 50), a Simplex fit, then "draw Minimized fun." or "show data & Range".
#include <gtest/gtest.h>

#include <string>

#include "support/png_reader.h"
#include "support/screen_run.h"

namespace {

const std::string kStartAndFit = "<Space><Enter>R<Enter>HGS<Esc><Esc>";

// EGA colours of the plot colours on a colour adapter.
constexpr unsigned kCyan = 0x00AAAA;        // GraphColor1: frame
constexpr unsigned kLightCyan = 0x55FFFF;   // GraphColor2: data points
constexpr unsigned kLightGreen = 0x55FF55;  // GraphColor3: curves
constexpr unsigned kLightBlue = 0x5555FF;   // GraphColor6: range bounds
constexpr unsigned kLightRed = 0xFF5555;    // GraphColor7: the mark of the best value
constexpr unsigned kWhite = 0xFFFFFF;       // a black pixel inverted by the bound marker
constexpr unsigned kBrown = 0xAA5500;       // colour 6, a GraphColor6 pixel inverted

// The plot area of a titled plot on the 640 x 480 screen, in PNG pixels (the viewport
// starts at pixel 1): columns 58 to 636, rows 15 to 455.
constexpr int kLeft = 58, kTop = 15, kRight = 636, kBottom = 455;
constexpr int kPixelSlack = 4;  // rounding of world values to pixels, either way

// The middle of the columns whose pixels of the colour reach lowest down the plot area.
int LowestColumn(const PngImage& png, unsigned colour) {
  int first = -1, last = -1, lowestRow = -1;
  for (int x = kLeft + 1; x < kRight; ++x) {
    for (int y = kBottom; y >= lowestRow && y > kTop; --y) {
      if (png.Pixel(x, y) != colour) continue;
      if (y > lowestRow) first = x, lowestRow = y;
      last = x;
      break;
    }
  }
  return (first + last) / 2;
}

// The column of the plot area holding the most pixels of the colour.
int FullestColumn(const PngImage& png, unsigned colour, int* count = nullptr) {
  int best = -1, bestCount = 0;
  for (int x = kLeft + 1; x < kRight; ++x) {
    const int n = png.Count(x, kTop + 1, x, kBottom - 1, colour);
    if (n > bestCount) best = x, bestCount = n;
  }
  if (count) *count = bestCount;
  return best;
}

TEST(MinimizedFunctionScreen, MenuAfterAFitAndThePlotWithItsMinimumAtTheBestValue) {
  const ScreenRun run = RunQuorvix(kStartAndFit + "M<Dump>D<Dump><Esc><Esc>Qy");
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  ASSERT_EQ(run.screens.size(), 2u);
  const DumpedScreen& menu = run.screens[0];
  EXPECT_EQ(menu.Row(8).substr(26, 20), "Variable        1: m");
  EXPECT_EQ(menu.Row(11).substr(26, 22), "Scale           linear");

  const DumpedScreen& plot = run.screens[1];
  ASSERT_TRUE(plot.graphics);
  PngImage png;
  ASSERT_TRUE(ReadPng(plot.pngPath, png));
  EXPECT_EQ(png.Count(kLeft, kTop + 20, kLeft, kBottom - 20, kCyan), kBottom - kTop - 39)
      << "the frame's left side";
  // After a converged fit with errors the edges are the best m -/+ 3 maximal errors, so
  // the lowest chi-square and the mark of the best value stand in the middle.
  const int middle = (kLeft + kRight) / 2;
  EXPECT_NEAR(LowestColumn(png, kLightGreen), middle, kPixelSlack) << plot.pngPath;
  const int markColumn = FullestColumn(png, kLightRed);
  EXPECT_NEAR(markColumn, middle, kPixelSlack);
  EXPECT_EQ(png.Count(markColumn, 0, markColumn, png.height - 1, kLightRed), 21)
      << "the mark runs from 4 pixels below the point to 16 above it";
}

TEST(MinimizedFunctionScreen, LogarithmicScaleStillHasItsMinimumInTheMiddle) {
  const ScreenRun run = RunQuorvix(kStartAndFit + "MSD<Dump><Esc><Esc>Qy");
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  ASSERT_EQ(run.screens.size(), 1u);
  PngImage png;
  ASSERT_TRUE(ReadPng(run.Last().pngPath, png));
  EXPECT_NEAR(LowestColumn(png, kLightGreen), (kLeft + kRight) / 2, kPixelSlack);
}

TEST(DataRangeScreen, FreshDataShowNoBoundsAndATypedBoundIsDashed) {
  // Without a changed range: no dashed line. Then a left bound of 4 typed in the menu.
  const ScreenRun run =
      RunQuorvix(kStartAndFit + "RG<Dump><Esc>L4<Enter><Dump>G<Dump><Right><Dump><Esc><Esc>Qy");
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  ASSERT_EQ(run.screens.size(), 4u);
  PngImage fresh;
  ASSERT_TRUE(ReadPng(run.screens[0].pngPath, fresh));
  EXPECT_EQ(fresh.Count(kLeft, kTop, kRight, kBottom, kLightBlue), 0);
  EXPECT_EQ(fresh.Count(kLeft, kTop, kRight, kBottom, kWhite), 0) << "no marker";
  EXPECT_GT(fresh.Count(kLeft, kTop, kRight, kBottom, kLightCyan), 51 * 9)
      << "51 points, each at least a plus sign";

  EXPECT_TRUE(run.screens[1].Shows("Left bound      " + std::string("     4.000000")));

  // x = 4 on the extent of example.dat (0 to 10 with x errors 0.02 and a margin of three
  // pixels' worth): about 4.07 / 10.13 of the plot width from the left.
  PngImage bound;
  ASSERT_TRUE(ReadPng(run.screens[2].pngPath, bound));
  const int expected = kLeft + (kRight - kLeft) * 407 / 1013;
  int dashes = 0;
  const int dashedColumn = FullestColumn(bound, kLightBlue, &dashes);
  EXPECT_NEAR(dashedColumn, expected, kPixelSlack);
  EXPECT_GT(dashes, (kBottom - kTop) / 3) << "a dashed line";
  EXPECT_LT(dashes, kBottom - kTop - 20) << "not a solid one";
  // The marker inverts every fourth row of the bound's column: here dashes only.
  int marker = 0;
  EXPECT_EQ(FullestColumn(bound, kBrown, &marker), dashedColumn) << "the left bound's marker";
  EXPECT_GT(marker, (kBottom - kTop) / 4 - 5);

  // Right arrow: the bound moves by a hundredth of the extent (about 5.7 pixels); the
  // dashed line stays.
  PngImage moved;
  ASSERT_TRUE(ReadPng(run.screens[3].pngPath, moved));
  EXPECT_EQ(FullestColumn(moved, kLightBlue, &dashes), dashedColumn);
  EXPECT_EQ(moved.Count(dashedColumn, kTop, dashedColumn, kBottom, kBrown), 0) << "restored";
  EXPECT_NEAR(FullestColumn(moved, kWhite, &marker), dashedColumn + 6, 1);
  EXPECT_GT(marker, (kBottom - kTop) / 4 - 10);
}

TEST(DataRangeScreen, LeavingSelectsTheFitPointsOfTheNewRange) {
  // Left bound 5.01 keeps the 25 points at x = 5.2 .. 10: with three free parameters the
  // final values report 22 degrees of freedom (51 - 3 = 48 before).
  const ScreenRun run = RunQuorvix(kStartAndFit + "RL5.01<Enter><Esc>V<Dump><Esc>Qy");
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  ASSERT_EQ(run.screens.size(), 1u);
  EXPECT_TRUE(run.Last().Shows("NDF = 22")) << run.Last().Row(5);
}

}  // namespace
