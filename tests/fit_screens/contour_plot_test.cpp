/*
 * Checks the contour plot bottom up: the proposed view and caption through direct calls, then the
 * menu through typed keys. All of it rests on one two-parameter table whose values, 2 and 4, are
 * also the minimum of the test function Bowl. The ContourScreen fixture loads both into the global
 * program state; its Run types the keys, starts the menu and notes whether the keys ran out.
 * Results are then read from the text screen, the canvas, the printer or the state. During a fit,
 * Draw ends the menu with the plot still up; otherwise Esc leads back from the plot to the menu.
 */
#include "plots/contour_plot.h"

#include <gtest/gtest.h>

#include <string>

#include "fit/objective.h"
#include "fit_screens/fit_dialog_support.h"
#include "fit_screens/iteration_display.h"
#include "graphics/graph_mode.h"
#include "graphics/graphics_fixture.h"
#include "graphics/world_window.h"
#include "plots/contour_plot_menu.h"
#include "state/param_table.h"
#include "text/format.h"

namespace {

// Allows for rounding, since products such as 0.5 * 0.1 have no exact binary form. Edges cut at a
// bound and contour levels are compared exactly instead.
constexpr Extended kExact = 1e-15L;

// Also cuts: a text longer than width loses its end.
std::string Padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// Two parameters (slot 3 chi-square) of value 2 and 4, start steps 0.1 and -0.5.
ParamTable TwoParameters() {
  ParamTable t;
  ResetParamTable(t);
  t.Value[1] = 2, t.StartStep[1] = 0.1L;
  t.Value[2] = 4, t.StartStep[2] = -0.5L;
  t.Value[3] = 12.5L;
  // Left and right errors of parameter 1 differ so that swapped sides would show: five errors out,
  // the edges are 2 - 0.5 = 1.5 and 2 + 1 = 3. MaxError differs from both, so the edges also tell
  // which kind of error was used.
  t.LeftError[1] = 0.1L, t.RightError[1] = 0.2L, t.MaxError[1] = 0.3L;
  t.LeftError[2] = 1, t.RightError[2] = 1, t.MaxError[2] = 0.5L;
  return t;
}

struct EdgeCase {
  const char* what;
  bool converged, errorsComputed, fitRunning;
  Extended low1, high1, low2, high2;  // from the rules for the proposed edges
};

TEST(ProposeContourView, EdgesFollowTheFitsErrorsOrTheStartSteps) {
  const EdgeCase cases[] = {
      // 2 -+ 0.5 * 0.1; 4 -+ |0.5 * -0.5 * 4| / 2
      {"before a fit", false, false, false, 1.95L, 2.05L, 3.5L, 4.5L},
      // ten times wider as the fit view: 2 -+ 1; 4 -+ |10 * -0.5 * 4| / 2
      {"fit view", false, false, true, 1, 3, -6, 14},
      // 2 - 5 * 0.1, 2 + 5 * 0.2; 4 -+ 5
      {"converged", true, false, false, 1.5L, 3, -1, 9},
      // 2 -+ 3 * 0.3; 4 -+ 3 * 0.5
      {"with errors", true, true, false, 1.1L, 2.9L, 2.5L, 5.5L},
  };
  const ParamTable t = TwoParameters();
  for (const EdgeCase& c : cases) {
    // A new result for each case, so no flag carries over from the case before.
    FitResult fit;
    fit.Converged = c.converged;
    fit.ErrorsComputed = c.errorsComputed;
    const ContourView v = ProposeContourView(t, 3, fit, 5, c.fitRunning);
    EXPECT_NEAR(v.LowEdge[1], c.low1, kExact) << c.what;
    EXPECT_NEAR(v.HighEdge[1], c.high1, kExact) << c.what;
    EXPECT_NEAR(v.LowEdge[2], c.low2, kExact) << c.what;
    EXPECT_NEAR(v.HighEdge[2], c.high2, kExact) << c.what;
  }
}

TEST(ProposeContourView, EdgesAreCutAtTheBoundsAndLevelsFollowTheMinimum) {
  ParamTable t = TwoParameters();
  // Each bound cuts an edge that the converged case above puts beyond it: the high edge of
  // parameter 1 comes down from 3 to 2.5, the low edge of parameter 2 goes up from -1 to 0.
  t.LowerBound[2] = 0, t.UpperBound[1] = 2.5L;
  FitResult fit;
  fit.Converged = true;
  const ContourView v = ProposeContourView(t, 3, fit, 5, false);
  EXPECT_EQ(v.HighEdge[1], 2.5L);
  EXPECT_EQ(v.LowEdge[2], 0);
  EXPECT_EQ(v.ContourStep, 1);
  EXPECT_EQ(v.FirstContour, 12.5L);
  // 30 steps of 1 above the minimum: 12.5 + 30 = 42.5.
  EXPECT_EQ(v.HighestContour, 42.5L);

  // Two things change here, a fresh FitResult and 0 in place of 5 as the fourth argument; step and
  // levels then all come out as 0.
  const ContourView noNdf = ProposeContourView(t, 3, FitResult(), 0, false);
  EXPECT_EQ(noNdf.ContourStep, 0);
  EXPECT_EQ(noNdf.FirstContour, 0);
  EXPECT_EQ(noNdf.HighestContour, 0);
}

TEST(ContourCaption, NamesBothParametersAndTheTrimmedLevels) {
  // The names come in padded to ten characters and must lose their trailing blanks.
  EXPECT_EQ(ContourCaption("sigma     ", "m         ", 12.5L, 42.5L, 1),
            "sigma vs m    contours from 12.500000 to 42.500000 step 1.000000");
}

// Chi-square of a bowl around (2, 4): (a - 2)^2 + (b - 4)^2 + 12.5.
Extended Bowl(const ParamVector& p) {
  // Parameters count from 1. The minimum 12.5 equals the chi-square that TwoParameters puts in
  // slot 3, so table and function agree at the start values.
  return (p[1] - 2) * (p[1] - 2) + (p[2] - 4) * (p[2] - 4) + 12.5L;
}

class ContourScreen : public GraphicsTest {
 protected:
  ContourScreen() {
    State().CurrentRowCount = 3;
    State().FunctionSelected = true;
    Params() = TwoParameters();
    Params().Name[1] = "a";
    Params().Name[2] = "b";
    LastFit() = FitResult();
    // The hook is global: it is saved before Bowl replaces it, and the destructor puts it back for
    // the tests that follow.
    saved_ = ChiSquareHook;
    ChiSquareHook = Bowl;
  }
  ~ContourScreen() override { ChiSquareHook = saved_; }
  void Run(const std::string& keys) {
    platform.keyboard.Type(keys);
    try {
      ContourPlotMenu();
    } catch (const KeysExhausted&) {
      // Reached when the menu asks for a key after the last typed one, which leaves its screen
      // standing for the checks. The flag is never cleared, so after several runs it tells whether
      // any of them ran out.
      ranOut = true;
    }
  }
  int CountColour(int colour) const {
    int n = 0;
    for (int y = 0; y <= canvas.GetMaxY(); ++y)
      for (int x = 0; x <= canvas.GetMaxX(); ++x) n += canvas.GetPixel(x, y) == colour;
    return n;
  }
  ChiSquareFunction saved_;
  bool ranOut = false;
};

TEST_F(ContourScreen, TheMenuShowsItsItemsWithTheProposedValues) {
  Run("");
  EXPECT_TRUE(ranOut);
  EXPECT_NE(ScreenRow(3).find(" CONTOUR PLOT "), std::string::npos);
  // Each item from column 25 (27 when indented), its value from column 44.
  const std::string rows[] = {
      "Draw",
      Padded("X variable", 19) + "1: a         ",
      Padded("  Left edge", 19) + FormatReal(1.95L),
      Padded("  Right edge", 19) + FormatReal(2.05L),
      Padded("Y variable", 19) + "2: b         ",
      Padded("  Bottom edge", 19) + FormatReal(3.5L),
      Padded("  Top edge", 19) + FormatReal(4.5L),
      Padded("Nr of points", 19) + " 16",
      Padded("Contour step", 19) + FormatReal(1),
      Padded("First contour", 19) + FormatReal(0),
      Padded("Highest contour", 19) + FormatReal(0),
  };
  // Entry i stands on screen row 5 + i, and index 24 is column 25. Just the length of the expected
  // text is compared, so whatever follows it on the row is ignored.
  for (int i = 0; i < 11; ++i)
    EXPECT_EQ(ScreenRow(5 + i).substr(24, rows[i].size()), rows[i]) << ScreenRow(5 + i);
  EXPECT_EQ(
      ScreenRow(25).find(" Arrows, <Enter>, Highlighted letters - select;    <Esc> - main  Menu  "),
      0u);
  // The selected item in the status colour, the letters of the others bright.
  EXPECT_EQ(AttrAt(25, 5), State().ColorStatus);
  EXPECT_EQ(AttrAt(25, 6), State().ColorNormal + State().ColorBright);
  EXPECT_EQ(AttrAt(27, 7), State().ColorNormal + State().ColorBright);
}

TEST_F(ContourScreen, AParameterNumberBeyondTheFunctionIsRefused) {
  // Row 3 of the three current rows is the chi-square, which makes 3 the first number past the
  // parameters.
  Run("X3<Enter>");
  EXPECT_TRUE(ranOut);
  EXPECT_EQ(State().ContourXParam, 1);
  Run("Y1<Enter>B<Enter>");
  EXPECT_EQ(State().ContourYParam, 1);
  EXPECT_EQ(ScreenRow(9).substr(43, 13), "1: a         ");
  // Same parameter on both axes: the bottom edge is the left edge (kept by an empty entry).
  EXPECT_EQ(ScreenRow(10).substr(43, 13), FormatReal(1.95L));
}

TEST_F(ContourScreen, TheRefusalShowsItsMessageDuringTheErrorPause) {
  // Takes a copy of the screen at each pause that follows a change, so a message can be found even
  // if it has been overwritten when the menu stops.
  fit_dialog_test::RecordingClock clock;
  Sys().clock = &clock;
  Run("X0<Enter>");
  EXPECT_EQ(State().ContourXParam, 1);
  bool shown = false;
  for (const std::string& row : clock.RowHistory(25))
    shown |= row.find(" Parameter number to big ! ") != std::string::npos;
  EXPECT_TRUE(shown);
  EXPECT_EQ(platform.speaker.tones, fit_dialog_test::kErrorTones);
  // The recording clock is local to this test, so the global pointer must leave it before it is
  // destroyed.
  Sys().clock = &platform.clock;
}

TEST_F(ContourScreen, TheNumberOfPointsIsKeptWithinTheGrid) {
  // Unlike a wrong parameter number, a count out of range is not refused but moved to the nearest
  // limit, 61 or 1.
  Run("N100<Enter>");
  EXPECT_EQ(State().ContourPoints, 61);
  EXPECT_EQ(ScreenRow(12).substr(43, 8), " 61     ");
  Run("N0<Enter>");
  EXPECT_EQ(State().ContourPoints, 1);
}

TEST_F(ContourScreen, EscDuringAFitAbandonsIt) {
  State().FitRunning = true;
  Run("<Esc>");
  EXPECT_FALSE(ranOut);
  EXPECT_TRUE(State().StopRequested);
  State().FitRunning = false;
  // Cleared by hand so that the second Esc, now outside a fit, can show that it leaves the flag
  // alone.
  State().StopRequested = false;
  Run("<Esc>");
  EXPECT_FALSE(State().StopRequested);
}

TEST_F(ContourScreen, DrawDuringAFitLeavesThePlotForTheSearchPath) {
  State().FitRunning = true;
  State().ContourPoints = 10;
  Run("D");
  EXPECT_FALSE(ranOut);
  ASSERT_TRUE(canvas.Active());
  EXPECT_EQ(canvas.GetColor(), State().GraphColor2);
  // The best point (2, 4) is the centre of the world [1, 3] x [-1, 9].
  EXPECT_EQ(Pixel(WindowX(2), WindowY(4)), State().GraphColor7);
  // Levels 12.5, 13.5, ...: with the bowl's range up to 38.5 several colours appear.
  EXPECT_GT(CountColour(GraphTableColor(1)), 0);
  EXPECT_GT(CountColour(GraphTableColor(2)), 0);

  // The path from the start values to a new point, in GraphColor7.
  PackMap map;
  map.PackedCount = 3, map.FreeCount = 2;
  map.PackedOfSlot[1] = 1, map.PackedOfSlot[2] = 2;
  Params().Free[1] = Params().Free[2] = true;
  // Slots 1 and 2 are the axes and (2, 4) is the start point. This must come before
  // DrawFitPathStep, which draws on from that point.
  StartFitPath(1, 2, 2, 4);
  PackedVector actual{};
  actual[1] = 2.8L, actual[2] = 4;
  DrawFitPathStep(Params(), map, actual);
  // 2.4 is midway between 2 and 2.8 at the same height, so this pixel checks the line itself and
  // the next one its end.
  EXPECT_EQ(Pixel(WindowX(2.4f), WindowY(4)), State().GraphColor7);
  EXPECT_EQ(Pixel(WindowX(2.8f), WindowY(4)), State().GraphColor7);
  State().FitRunning = false;
}

TEST_F(ContourScreen, DrawShowsThePlotUntilEscAndPrintsOnStar) {
  State().ContourPoints = 4;
  // The first Esc leaves the plot and the second the menu; if either did more or less, the checks
  // below would not all hold.
  Run("D*<Esc><Esc>");
  EXPECT_FALSE(ranOut);
  EXPECT_FALSE(canvas.Active());
  EXPECT_FALSE(platform.printer.printed.empty());
  // Back on the redrawn menu after the plot.
  EXPECT_NE(ScreenRow(3).find(" CONTOUR PLOT "), std::string::npos);
}

}  // namespace
