// The contour plot of chi-square for the example data with the Gauss function after a
// Simplex fit, read back from the dumped graphics page: the frame, one pixel at the best
// values, the contour levels in the colours of the level table.
#include <gtest/gtest.h>

#include <string>

#include "refused_plot.h"
#include "support/png_reader.h"
#include "support/screen_run.h"

namespace {

// Title, log, example.dat, Gauss (installed Gauss.par), a Simplex fit and back to the
// main menu, then CONTOUR PLOT.
const std::string kAfterFit = "<Space><Enter>R<Enter>HGS<Esc><Esc>C";

// The colour adapter's palette for the plot colours.
constexpr unsigned kCyan = 0x00AAAA;        // GraphColor1, the frame
constexpr unsigned kLightRed = 0xFF5555;    // GraphColor7, the best values
constexpr unsigned kBrown = 0xAA5500;       // GraphTableColor(1), the lowest level
constexpr unsigned kLightGreen = 0x55FF55;  // GraphTableColor(2), the next level
constexpr unsigned kBlue = 0x0000AA;        // GraphTableColor(3)

// The first and last row (or column) holding more than `least` pixels of the colour: the
// frame's lines, which the contours cross here and there.
void FrameLines(const PngImage& image, unsigned colour, bool rows, int least, int& first,
                int& last) {
  first = last = -1;
  const int lines = rows ? image.height : image.width;
  for (int l = 0; l < lines; ++l) {
    const int n = rows ? image.Count(0, l, image.width - 1, l, colour)
                       : image.Count(l, 0, l, image.height - 1, colour);
    if (n <= least) continue;
    if (first < 0) first = l;
    last = l;
  }
}

TEST(ContourPlotScreen, ChiSquareOfTheGaussFitIsDrawnAroundTheBestValues) {
  // Contour step 5: the levels from the minimum to 30 above it are seven, in the table's
  // entries 1 to 7, none of them in GraphColor7.
  const ScreenRun run = RunQuorvix(kAfterFit + "<Dump>C5<Enter>D<Dump><Esc><Dump><Esc>Qy");
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  ASSERT_EQ(run.screens.size(), 3u);
  EXPECT_TRUE(run.screens[0].Shows(" CONTOUR PLOT "));
  EXPECT_TRUE(run.screens[0].Shows("X variable         1: m"));
  EXPECT_TRUE(run.screens[0].Shows("Y variable         2: sigma"));
  ASSERT_TRUE(run.screens[1].graphics);
  EXPECT_TRUE(run.screens[2].Shows(" CONTOUR PLOT "));

  PngImage image;
  ASSERT_TRUE(ReadPng(run.screens[1].pngPath, image));
  ASSERT_EQ(image.width, 640);
  // The frame: cyan lines across and down the plot, apart from where contours cross them.
  int top = 0, bottom = 0, left = 0, right = 0;
  FrameLines(image, kCyan, true, 400, top, bottom);
  FrameLines(image, kCyan, false, 300, left, right);
  ASSERT_GE(top, 0);
  ASSERT_GE(left, 0);
  EXPECT_GT(bottom - top, 380);
  EXPECT_GT(right - left, 520);
  // One pixel at the best values, near the middle of the plot (the edges lie three maximal
  // errors on either side of them, and the errors on both sides are nearly equal).
  ASSERT_EQ(image.Count(0, 0, 639, 479, kLightRed), 1);
  int markX = -1, markY = -1;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (image.Pixel(x, y) == kLightRed) markX = x, markY = y;
  constexpr int kMiddleSlack = 20;  // pixels, of a plot about 580 by 420
  EXPECT_NEAR(markX, (left + right) / 2, kMiddleSlack);
  EXPECT_NEAR(markY, (top + bottom) / 2, kMiddleSlack);
  // The lowest level is the minimum itself, which no line reaches; the next ones ring it.
  EXPECT_EQ(image.Count(0, 0, 639, 479, kBrown), 0);
  EXPECT_GT(image.Count(0, 0, 639, 479, kLightGreen), 100);
  EXPECT_GT(image.Count(0, 0, 639, 479, kBlue), 100);
  // Inside the innermost ring, around the mark, nothing but the mark is drawn.
  EXPECT_EQ(image.Count(markX - 20, markY - 20, markX + 20, markY + 20, 0x000000), 41 * 41 - 1);
}

TEST(ContourPlotScreen, AGraphicFitOpensTheContourDialogueAsItsView) {
  // "View for fit" graphic: the Simplex fit waits in the contour dialogue, then draws its
  // path on the plot, converges and shows its final values.
  const ScreenRun run =
      RunQuorvix("<Space><Enter>R<Enter>HOV<Esc>GS<Dump>D<Dump><Esc><Dump><Esc><Dump>Qy");
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  ASSERT_GE(run.screens.size(), 2u);
  const DumpedScreen& view = run.screens[0];
  EXPECT_TRUE(view.Shows(" CONTOUR PLOT "));
  EXPECT_TRUE(view.Shows("X variable         1: m"));
  // Edges ten times wider than outside a fit: m = 5 with start step -0.5 (relative) gives
  // 5 -+ |10 * 0.5 * 5| / 2; sigma = 1 gives 1 -+ 2.5, cut at its lower bound 1E-6.
  const auto value = [&view](int row) { return view.Row(row).substr(43, 16); };
  EXPECT_NE(value(7).find(" -7.500000 "), std::string::npos) << value(7);
  EXPECT_NE(value(8).find(" 17.500000 "), std::string::npos) << value(8);
  EXPECT_NE(value(10).find(" 1.000E-0006 "), std::string::npos) << value(10);
  EXPECT_NE(value(11).find(" 3.500000 "), std::string::npos) << value(11);
  EXPECT_TRUE(run.screens[1].Shows("Simplex minimization converged after "));
}

// Equal edges give the plot an empty world: it is refused in the dialogue, nothing lost.
TEST(ContourPlotScreen, EqualEdgesAreRefusedInTheDialogue) {
  ExpectEqualEdgesRefused(kAfterFit, " CONTOUR PLOT ");
}

// After the X variable changes to sigma, the left and right edge rows show sigma's edges,
// which the Y variable's bottom and top rows showed before.
TEST(ContourPlotScreen, TheEdgeRowsFollowTheChosenVariable) {
  const ScreenRun run = RunQuorvix(kAfterFit + "<Dump>X2<Enter><Dump>Y1<Enter><Dump><Esc>Qy");
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  ASSERT_EQ(run.screens.size(), 3u);
  const auto value = [](const DumpedScreen& s, int row) { return s.Row(row).substr(43, 20); };
  const DumpedScreen &before = run.screens[0], &x2 = run.screens[1], &y1 = run.screens[2];
  ASSERT_NE(value(before, 7), value(before, 10));
  EXPECT_TRUE(x2.Shows("X variable         2: sigma"));
  EXPECT_EQ(value(x2, 7), value(before, 10));  // left edge = sigma's bottom edge
  EXPECT_EQ(value(x2, 8), value(before, 11));
  EXPECT_EQ(value(y1, 10), value(before, 7));  // bottom edge = m's left edge
  EXPECT_EQ(value(y1, 11), value(before, 8));
}

// The graphic fit view is the same dialogue: equal edges are refused there too, and Esc
// still abandons the fit.
TEST(ContourPlotScreen, TheGraphicFitViewRefusesEqualEdgesInItsDialogue) {
  ExpectPlotsRefused("<Space><Enter>R<Enter>HOV<Esc>GS", " CONTOUR PLOT ",
                     {{"L5<Enter>R5<Enter>", " Xmin=Xmax !!! "}});
}

}  // namespace
