/*
 * Runs DrawFit on a Gauss curve and eleven points and judges the plot by counting pixels of each
 * colour on the page, which can still be read after graphics mode ends. A finished plot waits for
 * a key, so those tests queue Esc for each call; plots stopped by a message or a fault queue none.
 * Sub-functions borrow the current function and curve colour while they are drawn, and several
 * tests check that both come back on every way out.
 */
#include "plots/draw_fit.h"

#include <gtest/gtest.h>

#include "graphics/graphics_fixture.h"
#include "model/builtin_functions.h"
#include "model/function_catalogue.h"
#include "model/function_selection.h"
#include "platform/fault.h"
#include "plots/draw_fit_menu.h"
#include "state/data_set.h"
#include "state/param_table.h"
#include "ui/screen.h"

namespace {

constexpr int kGauss = 8;  // letter H
// Colour numbers once EnterGraphics found the colour adapter.
constexpr int kCurveColor = 10, kFirstSubColor = 13, kSecondSubColor = 4, kBoundColor = 9;

// The example's shape: Gauss with m = 5, sigma = 1, N = 50 over x from 0 to 10.
class DrawFitTest : public GraphicsTest {
 protected:
  DrawFitTest() {
    RegisterBuiltInFunctions();
    // Must come before the values are set below, or it would clear them.
    ResetParamTable(Params());
    ProgramState& s = State();
    MakeFunctionCurrent(kGauss, false);
    s.CurrentRowCount = 4;
    Params().Value[1] = 5;
    Params().Value[2] = 1;
    Params().Value[3] = 50;
    Data() = DataSet{};
    for (int i = 0; i <= 10; ++i) {
      const Single x = static_cast<Single>(i);
      Data().Points[static_cast<std::size_t>(++Data().Count)] = {x, 1, x, 0.5f, x, 1.5f};
    }
    // The peak is 50 / (sqrt(2 pi) * 1), about 19.9, so the whole curve fits below the top edge
    // 25.
    s.DrawWindow = {0, -1, 10, 25};
    s.FitRange = s.DrawWindow;
  }

  // Only what is visible in the end counts: a pixel drawn over belongs to the later colour.
  int Count(int color) const {
    int n = 0;
    for (int y = 0; y <= canvas.GetMaxY(); ++y) {
      for (int x = 0; x <= canvas.GetMaxX(); ++x) n += canvas.PagePixel(0, x, y) == color;
    }
    return n;
  }
};

TEST_F(DrawFitTest, PlotShowsDataAndFitAndLeavesOnEsc) {
  platform.keyboard.Type("x<Esc>");  // other keys are ignored
  DrawFit();
  EXPECT_FALSE(canvas.Active());
  EXPECT_GT(Count(kCurveColor), 300);
  // Eleven points, with more than five pixels each on average.
  EXPECT_GT(Count(State().GraphColor2), 11 * 5);
  EXPECT_EQ(Count(kBoundColor), 0);  // the fit range is the whole window
  EXPECT_EQ(platform.keyboard.Left(), 0u);
}

TEST_F(DrawFitTest, FitRangeInsideTheWindowGetsDottedBounds) {
  // Only the left bound is inside the window at first; the right one still equals the edge 10 and
  // gets no line until it is set to 8.
  State().FitRange.XLow = 2;
  platform.keyboard.Type("<Esc>");
  DrawFit();
  const int dotted = Count(kBoundColor);
  EXPECT_GT(dotted, 100);
  State().FitRange.XHigh = 8;
  platform.keyboard.Type("<Esc>");
  DrawFit();
  EXPECT_GT(Count(kBoundColor), dotted + 100);
}

TEST_F(DrawFitTest, SubFunctionsTakeTableColoursAndTheFunctionComesBack) {
  // Polynomial in entry 4 (13), then Gauss in entry 5 (4) over the fitted curve.
  State().SubFunctionLetters = "Bh";
  platform.keyboard.Type("<Esc>");
  DrawFit();
  EXPECT_GT(Count(kFirstSubColor), 100);
  EXPECT_GT(Count(kSecondSubColor), 300);
  EXPECT_EQ(Count(kCurveColor), 0);  // hidden under the same Gauss curve
  EXPECT_EQ(State().CurrentFunction, kGauss);
  EXPECT_EQ(State().CurrentTitle, Catalogue()[kGauss].FunctionTitle);
  EXPECT_EQ(State().GraphColor3, kCurveColor);
}

TEST_F(DrawFitTest, SeventhSubFunctionReusesTheFirstColour) {
  // All seven curves are the same, so the last one drawn hides the rest: the first colour shows
  // and the second does not.
  State().SubFunctionLetters = "HHHHHHH";
  platform.keyboard.Type("<Esc>");
  DrawFit();
  EXPECT_GT(Count(kFirstSubColor), 300);
  EXPECT_EQ(Count(kSecondSubColor), 0);
}

TEST_F(DrawFitTest, AFaultInASubFunctionStillRestoresTheCurrentFunction) {
  State().SubFunctionLetters = "C";  // the log-polynomial at x = 0
  // The window starts at x = 0, where the logarithm has no value. The fault leaves DrawFit as an
  // exception, so the restoring must also happen while it passes through.
  EXPECT_THROW(DrawFit(), RunTimeFault);
  EXPECT_EQ(State().CurrentFunction, kGauss);
  EXPECT_EQ(State().CurrentEvaluator, Catalogue()[kGauss].Evaluator);
}

TEST_F(DrawFitTest, ALetterBeyondTheCatalogueStopsThePlotWithItsName) {
  State().SubFunctionLetters = "HZ";
  // No key is queued: the stop has to leave graphics mode without waiting for one.
  DrawFit();
  EXPECT_FALSE(canvas.Active());
  EXPECT_NE(ScreenRow(25).find(" Function 'Z' do not exist !!! "), std::string::npos);
  EXPECT_EQ(State().CurrentFunction, kGauss);
  EXPECT_EQ(State().GraphColor3, kCurveColor);  // the next plot draws its fit as before
}

TEST_F(DrawFitTest, AnAdditionalFunctionLetterIsCheckedOnlyWithItsFile) {
  ProgramState& s = State();
  s.MoreFunctionLetters = "z";
  platform.keyboard.Type("<Esc>");
  DrawFit();  // no file: the slot is skipped without looking at its letter
  EXPECT_EQ(platform.keyboard.Left(), 0u);

  s.MoreFunctionFiles[1] = "gauss.par";
  // With a file in slot 1 the letter is looked at, and the message names it in the case it was
  // typed.
  DrawFit();
  EXPECT_FALSE(canvas.Active());
  EXPECT_NE(ScreenRow(25).find(" Function 'z' do not exist !!! "), std::string::npos);
  EXPECT_EQ(s.CurrentFunction, kGauss);
}

TEST_F(DrawFitTest, MoreFunctionWithoutItsFileIsSkippedAndAMissingFileStops) {
  State().MoreFunctionLetters = "CD";
  State().MoreFunctionFiles[2] = "";  // only slots with a file are drawn
  platform.keyboard.Type("<Esc>");
  DrawFit();
  EXPECT_EQ(Count(kFirstSubColor), 0);

  // Letters and files pair by position, C with file 1 and D with file 2, so the message names C.
  State().MoreFunctionFiles[1] = "missing.par";
  DrawFit();
  EXPECT_FALSE(canvas.Active());
  EXPECT_NE(ScreenRow(25).find(" File missing.par for \"C\" function do not exist !!! "),
            std::string::npos);
  EXPECT_EQ(State().CurrentFunction, kGauss);
  EXPECT_EQ(State().GraphColor3, kCurveColor);
}

TEST_F(DrawFitTest, StarPrintsThePageAndOnlyNamedScalesAddACaption) {
  // The star prints and keeps the plot open, so Esc is still needed to leave.
  platform.keyboard.Type("*<Esc>");
  DrawFit();
  const std::string plain = platform.printer.printed;
  EXPECT_FALSE(plain.empty());

  platform.printer.printed.clear();
  // Adding 0 changes no value, but the text is no longer plain Y, which is enough to count as
  // named.
  State().YScaleText = "Y+0";  // the same picture, but the scales are named
  platform.keyboard.Type("*<Esc>");
  DrawFit();
  EXPECT_FALSE(platform.printer.printed.empty());
  EXPECT_NE(platform.printer.printed, plain);
}

TEST(DrawFitCaption, NamesBothScalesTrimmed) {
  TestPlatform platform;
  State().XScaleText = " LN(X) ";
  State().YScaleText = "Y";
  EXPECT_EQ(ScaleCaption(), " Y  vs  LN(X)");
  EXPECT_TRUE(ScalesNamed());
  // Trimming leaves plain X beside plain Y, so neither scale counts as named.
  State().XScaleText = "X ";
  EXPECT_FALSE(ScalesNamed());
}

}  // namespace
