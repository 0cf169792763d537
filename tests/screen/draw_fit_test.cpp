// The data-and-fit plot as a person draws it: example.dat read at start-up, Gauss chosen
// and fitted with Simplex, then "draw Fit" and "Draw": the framed plot with the data
// points, the fitted curve through the peak and the key help on the status band.
#include <gtest/gtest.h>

#include <string>

#include "refused_plot.h"
#include "support/png_reader.h"
#include "support/screen_run.h"

namespace {

const std::string kFittedGauss = "<Space><Enter>R<Enter>HGS<Esc><Esc>";
constexpr unsigned kCyan = 0x00AAAA;        // GraphColor1: frame and ticks
constexpr unsigned kLightCyan = 0x55FFFF;   // GraphColor2: data points
constexpr unsigned kLightGreen = 0x55FF55;  // GraphColor3: the fitted curve
constexpr unsigned kLightGrey = 0xAAAAAA;   // GraphColor4: the status band
constexpr unsigned kBlack = 0x000000;

TEST(DrawFitScreen, MenuShowsTheDrawWindowOfTheData) {
  const ScreenRun run = RunQuorvix(kFittedGauss + "F<Dump><Esc><Dump>Qy");
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  ASSERT_EQ(run.screens.size(), 2u);
  const DumpedScreen& menu = run.screens[0];
  EXPECT_TRUE(menu.Shows(" DRAW FIT "));
  EXPECT_EQ(menu.Row(7).substr(20, 4), "Draw");
  EXPECT_EQ(menu.Row(14).substr(20, 24), "Nr of points          60");
  EXPECT_EQ(menu.Row(25).substr(0, 50), " Arrows, <Enter>, Highlighted letters - select;   ");
  EXPECT_TRUE(run.screens[1].Shows("MAIN MENU"));
}

TEST(DrawFitScreen, PlotShowsFrameDataCurveAndKeyHelp) {
  const ScreenRun run = RunQuorvix(kFittedGauss + "FD<Dump><Esc><Dump><Esc>Qy");
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  ASSERT_EQ(run.screens.size(), 2u);
  ASSERT_TRUE(run.screens[0].graphics);
  PngImage page;
  ASSERT_TRUE(ReadPng(run.screens[0].pngPath, page));
  ASSERT_EQ(page.width, 640);
  // The frame of a titled plot on 640x480: plot area 57..635 by 14..454 in viewport
  // pixels, one more on the page.
  EXPECT_EQ(page.Pixel(58, 200), kCyan);
  EXPECT_EQ(page.Pixel(636, 200), kCyan);
  EXPECT_EQ(page.Pixel(300, 15), kCyan);
  EXPECT_EQ(page.Pixel(300, 455), kCyan);
  // 51 points drawn as crosses or bars, every one inside the frame.
  const int points = page.Count(0, 0, 639, 479, kLightCyan);
  EXPECT_GT(points, 51 * 5);
  EXPECT_EQ(page.Count(58, 15, 636, 455, kLightCyan), points);
  // The fitted curve (m = 4.94, N = 101.7, sigma = 1.195: a peak of 33.9 at x = 4.94)
  // climbs to the top part of the plot near the middle column and stays low at the edges.
  const int curve = page.Count(0, 0, 639, 479, kLightGreen);
  EXPECT_GT(curve, 400);
  EXPECT_GT(page.Count(300, 16, 380, 120, kLightGreen), 0);
  EXPECT_EQ(page.Count(59, 16, 150, 300, kLightGreen), 0);
  // The key help in black on the grey band.
  EXPECT_GT(page.Count(0, 470, 639, 479, kLightGrey), 3000);
  EXPECT_GT(page.Count(400, 470, 639, 479, kBlack), 50);
  EXPECT_TRUE(run.screens[1].Shows(" DRAW FIT "));
}

TEST(DrawFitScreen, SubFunctionsAreDrawnInTheNextTableColours) {
  const ScreenRun run = RunQuorvix(kFittedGauss + "FsAB<Enter>D<Dump><Esc><Dump><Esc>Qy");
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  ASSERT_EQ(run.screens.size(), 2u);
  PngImage page;
  ASSERT_TRUE(ReadPng(run.screens[0].pngPath, page));
  constexpr unsigned kLightMagenta = 0xFF55FF;  // colour 13: GraphColorTable entry 4
  constexpr unsigned kRed = 0xAA0000;           // colour 4: entry 5
  EXPECT_GT(page.Count(58, 15, 636, 455, kLightMagenta), 100);
  EXPECT_GT(page.Count(58, 15, 636, 455, kRed), 100);
  EXPECT_GT(page.Count(58, 15, 636, 455, kLightGreen), 100);  // the fit comes first
  EXPECT_TRUE(run.screens[1].Shows("AB  "));
}

// Equal edges give the plot an empty world: it is refused in the dialogue, nothing lost.
TEST(DrawFitScreen, AnEmptyWorldIsRefusedInTheDialogue) {
  ExpectEqualEdgesRefused(kFittedGauss + "F", " DRAW FIT ");
}

// A constant Y' scale maps the bottom and top edges onto one value; data whose x values
// are all equal (and without x errors) give a draw window without width.
TEST(DrawFitScreen, AConstantScaleOrDataAtOneXAreRefusedInTheDialogue) {
  ExpectPlotsRefused(kFittedGauss + "F", " DRAW FIT ", {{"Y<Del>1<Enter>", " Ymin=Ymax !!! "}});
  RunSetup setup;
  setup.files["same.dat"] = "1.0 2.0 0 0.5\r\n1.0 3.0 0 0.5\r\n1.0 5.0 0 0.5\r\n";
  setup.extraArgs = "same.dat";
  ExpectPlotsRefused("<Space><Enter>R<Enter>HF", " DRAW FIT ", {{"", " Xmin=Xmax !!! "}}, setup);
}

}  // namespace
