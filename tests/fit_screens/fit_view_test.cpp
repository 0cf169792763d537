// A fit with "View for fit" graphic: the contour plot dialogue opens as the fit view, its
// plot stays on the screen while the search path is drawn on it, and Esc there abandons
// the fit.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "display/graph.h"
#include "fit/complex_method.h"
#include "fit/fit_result.h"
#include "fit_screens/fit_dialog_support.h"
#include "fit_screens/run_fit_dialog.h"
#include "graphics/graph_mode.h"
#include "graphics/world_window.h"

namespace {

using namespace fit_dialog_test;

class GraphicFitView : public ::testing::Test {
 protected:
  GraphicFitView() {
    unsetenv("QUORVIX_ADAPTER");
    Sys().graph = &canvas;
    Sys().clock = &clock;
    WorldWindows() = WorldWindow{};
    State().Options.ViewForFit = true;
    State().MethodCode = kMethodSimplex;
    State().ContourXParam = 1;  // A
    State().ContourYParam = 3;  // C
    State().ContourPoints = 8;
    Params().StartStep[1] = Params().StartStep[3] = 0.1L;
  }
  ~GraphicFitView() override { Sys().graph = nullptr; }

  bool Run(const std::string& keys) {
    p.keyboard.Type(keys);
    return RunChosenFit();
  }
  // Whether a pixel of the colour lies within two pixels of the point's pixel.
  bool ColourNear(Single x, Single y, int colour) const {
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx)
        if (canvas.GetPixel(WindowX(x) + dx, WindowY(y) + dy) == colour) return true;
    return false;
  }

  TestPlatform p;
  FitSetUp fit;
  RecordingClock clock;
  GraphicsCanvas canvas;
};

TEST_F(GraphicFitView, DrawLeavesThePlotForThePathFromTheStartToTheBestValues) {
  // One contour level (1000) only, so GraphColor7 marks nothing but the path.
  ASSERT_TRUE(Run("F1000<Enter>H1000<Enter>D"));
  EXPECT_TRUE(LastFit().Converged);
  EXPECT_FALSE(canvas.Active());  // left after " Press any key to show final values."
  const int pathColour = State().GraphColor7;
  // The path starts at the start values A = 1.5, C = 0.6 ...
  EXPECT_EQ(canvas.GetPixel(WindowX(1.5f), WindowY(0.6f)), pathColour);
  // ... and ends near the best values the fit found.
  const ParamTable& t = Params();
  EXPECT_TRUE(
      ColourNear(static_cast<Single>(t.Value[1]), static_cast<Single>(t.Value[3]), pathColour));
  int pathPixels = 0;
  for (int y = 0; y <= canvas.GetMaxY(); ++y)
    for (int x = 0; x <= canvas.GetMaxX(); ++x) pathPixels += canvas.GetPixel(x, y) == pathColour;
  EXPECT_GT(pathPixels, 20);  // a line across the plot, not the start mark alone
  EXPECT_FALSE(State().FitRunning);
}

TEST_F(GraphicFitView, EscInTheFitViewAbandonsTheFit) {
  EXPECT_FALSE(Run("<Esc>"));
  EXPECT_FALSE(State().FitRunning);
  EXPECT_TRUE(State().StopRequested);
  EXPECT_FALSE(State().FitDone);
  EXPECT_EQ(Params().Value[1], 1.5L);
  EXPECT_FALSE(canvas.Active());
}

TEST_F(GraphicFitView, AFixedParameterOnAnAxisKeepsItsValueAlongThePath) {
  State().ContourYParam = 2;  // B, fixed at -1
  ASSERT_TRUE(Run("F1000<Enter>H1000<Enter>D"));
  const int pathColour = State().GraphColor7;
  EXPECT_EQ(canvas.GetPixel(WindowX(1.5f), WindowY(-1)), pathColour);
  EXPECT_TRUE(ColourNear(static_cast<Single>(Params().Value[1]), -1, pathColour));
}

}  // namespace
