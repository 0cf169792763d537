// The MINIMIZED FUNCTION and SHOW DATA & RANGE dialogues driven by keys.
#include <gtest/gtest.h>

#include <string>

#include "fit/fit_result.h"
#include "fit/objective.h"
#include "graphics/graphics_fixture.h"
#include "platform/files.h"
#include "plots/data_range_menu.h"
#include "plots/minimized_function_menu.h"
#include "state/data_set.h"
#include "state/param_table.h"
#include "text/format.h"

namespace {

const std::string kMinimizedHelp =
    " Arrows, <Enter>, Highlighted letters - select;    <Esc> - main menu  ";
// Differs from the text above only in the capital M of the last word, so the two dialogues cannot
// share one constant.
const std::string kRangeHelp =
    " Arrows, <Enter>, Highlighted letters - select;    <Esc> - main Menu  ";

// ScreenRow returns the full 80 columns, so an expected row needs its trailing blanks for an exact
// comparison.
std::string Padded(std::string text) {
  text.resize(80, ' ');
  return text;
}

Extended Flat(const ParamVector&) { return 1; }

// Gauss-like parameters m = 5, sigma = 1, N = 50 before any fit.
class MinimizedMenu : public GraphicsTest {
 protected:
  // Three parameters fill slots 1 to 3 and the row count is one more than that. The empty fit
  // result makes the first edges come from the start steps and not from errors of an earlier test.
  MinimizedMenu() {
    ResetParamTable(Params());
    Params().Name[1] = "m";
    Params().Name[2] = "sigma";
    Params().Name[3] = "N";
    Params().Value[1] = 5;
    Params().Value[2] = 1;
    Params().Value[3] = 50;
    State().CurrentRowCount = 4;
    LastFit() = FitResult{};
  }
  // Types all keys first, then runs the dialogue until it returns or asks for a key that is not
  // there. The exception then ends it in the middle, so a key string without a final Esc lets a
  // test look at the menu while it is still open.
  void Run(const std::string& keys) {
    platform.keyboard.Type(keys);
    try {
      MinimizedFunctionDialog();
    } catch (const KeysExhausted&) {
    }
  }
};

TEST_F(MinimizedMenu, ShowsTheEntriesWithTheirValuesFromColumn43) {
  Run("");
  // Value 5 with start step -0.5: half-width 1.25.
  EXPECT_EQ(ScreenRow(7).substr(26, 12), "Draw        ");
  // Offset 26 in the row is screen column 27. The labels are 16 wide, which puts the values at
  // column 43, offset 42 in the later tests.
  EXPECT_EQ(ScreenRow(8).substr(26, 29), "Variable        1: m         ");
  EXPECT_EQ(ScreenRow(9).substr(26, 16 + 13), "Left edge       " + FormatReal(3.75L));
  EXPECT_EQ(ScreenRow(10).substr(26, 16 + 13), "Right edge      " + FormatReal(6.25L));
  EXPECT_EQ(ScreenRow(11).substr(26, 22), "Scale           linear");
  EXPECT_EQ(ScreenRow(12).substr(26, 19), "Nr of points     60");
  EXPECT_NE(ScreenRow(4).find(" MINIMIZED FUNCTION \xB0"), std::string::npos) << ScreenRow(4);
  EXPECT_EQ(ScreenRow(25), Padded(kMinimizedHelp));
  // AttrAt counts columns from 1, so 27 is the same cell as offset 26 in the row text.
  EXPECT_EQ(AttrAt(27, 7), State().ColorStatus) << "Draw starts selected";
}

TEST_F(MinimizedMenu, VariableShowsThatParametersOwnEdges) {
  Run("V2<Enter>");
  EXPECT_EQ(State().PlotParameter, 2);
  EXPECT_EQ(ScreenRow(8).substr(42, 13), "2: sigma     ");
  // Value 1 with start step -0.5 has the half-width 0.25, hence 0.75 to 1.25.
  EXPECT_EQ(ScreenRow(9).substr(42, 13), FormatReal(0.75L));
  EXPECT_EQ(ScreenRow(10).substr(42, 13), FormatReal(1.25L));
}

TEST_F(MinimizedMenu, EditedEdgesAreKeptPerParameterWhileOpen) {
  // Goes to parameter 2 and back. Working out the edges afresh on return would show 3.75 in place
  // of the typed 4.
  Run("L4<Enter>V2<Enter>V1<Enter>");
  EXPECT_EQ(ScreenRow(9).substr(42, 13), FormatReal(4)) << "the edited edge of m";
  EXPECT_EQ(ScreenRow(10).substr(42, 13), FormatReal(6.25L));
}

// With a row count of 4 the valid numbers are 1 to 3. A refused number leaves the former parameter
// both in the state and on the screen.
TEST_F(MinimizedMenu, RefusesAParameterNumberOfNOrMore) {
  // Only the growth of the list counts, so tones sounded before this point do not matter.
  const auto tones = platform.speaker.tones.size();
  Run("V4<Enter><Esc>");
  EXPECT_EQ(State().PlotParameter, 1);
  EXPECT_GT(platform.speaker.tones.size(), tones) << "the alert sounds";
  EXPECT_EQ(ScreenRow(8).substr(42, 4), "1: m");
  Run("V0<Enter><Esc>");
  EXPECT_EQ(State().PlotParameter, 1) << "no slot 0";
}

TEST_F(MinimizedMenu, ScaleTogglesAndPointCountNeedsTwo) {
  Run("S<Down>N80<Enter>");
  EXPECT_FALSE(State().PlotLinearScale);
  EXPECT_EQ(ScreenRow(11).substr(42, 6), "logar.");
  EXPECT_EQ(State().PlotPointCount, 80);
  // The refused 1 leaves 80 in place. N has put the selection on the point count, so Up reaches
  // Scale, and Enter turns the logarithmic scale left by the first run back to linear.
  Run("N1<Enter><Up><Enter><Esc>");
  EXPECT_EQ(State().PlotPointCount, 80);
  EXPECT_EQ(ScreenRow(12).substr(42, 3), " 80");
  EXPECT_TRUE(State().PlotLinearScale) << "Up selects Scale again, Enter toggles it";
}

TEST_F(MinimizedMenu, HelpRedrawsTheMenuWithTheSelectionKept) {
  // Two steps down from Draw select Left edge on row 9. F1 opens the help and Space leaves it.
  Run("<Down><Down><F1><Space>");
  EXPECT_NE(ScreenRow(4).find(" MINIMIZED FUNCTION \xB0"), std::string::npos) << ScreenRow(4);
  EXPECT_EQ(AttrAt(27, 9), State().ColorStatus) << "Left edge stays selected";
  EXPECT_EQ(ScreenRow(25), Padded(kMinimizedHelp));
}

TEST_F(MinimizedMenu, EdgesFollowAConvergedFitAtEveryOpening) {
  // The first opening works out edges from the start step, 3.75 to 6.25. The second must not reuse
  // them now that a fit has converged.
  Run("<Esc>");
  LastFit().Converged = LastFit().ErrorsComputed = true;
  Params().Value[1] = 2;
  Params().MaxError[1] = 0.1L;
  Run("<Esc>");
  // Three maximal errors on each side of the value: 2 - 0.3 and 2 + 0.3.
  EXPECT_EQ(ScreenRow(9).substr(42, 13), FormatReal(1.7L));
  EXPECT_EQ(ScreenRow(10).substr(42, 13), FormatReal(2.3L));
}

TEST_F(MinimizedMenu, DrawShowsThePlotAndComesBackToTheMenu) {
  // The hook is global and this fixture does not restore it, so the test has to put it back
  // itself.
  const ChiSquareFunction saved = ChiSquareHook;
  ChiSquareHook = Flat;
  State().PlotPointCount = 3;
  // The first Esc leaves the plot, the second the menu.
  Run("D<Esc><Esc>");
  ChiSquareHook = saved;
  EXPECT_FALSE(canvas.Active());
  EXPECT_NE(ScreenRow(4).find(" MINIMIZED FUNCTION \xB0"), std::string::npos);
  EXPECT_EQ(ScreenRow(25), Padded(kMinimizedHelp));
}

// Three points over x 0..10; two have a positive y error.
class RangeMenu : public GraphicsTest {
 protected:
  RangeMenu() {
    ResetParamTable(Params());
    State().CurrentRowCount = 2;  // one free parameter
    DataSet& d = Data();
    d = DataSet{};
    // Each row is X, Y, XLow, YLow, XHigh, YHigh. The last point has equal y ends, so its error is
    // 0 and it cannot count for a fit even when its x is in range.
    const RawPoint points[] = {
        {0, 1, 0, 0.5f, 0, 1.5f}, {5, 2, 5, 1.5f, 5, 2.5f}, {10, 3, 10, 3, 10, 3}};
    for (const RawPoint& p : points) d.Points[static_cast<std::size_t>(++d.Count)] = p;
    ProgramState& s = State();
    s.DataLoaded = true;
    s.DataExtent = s.FitRange = s.DrawWindow = {0, 0.5L, 10, 3};
  }
  void Run(const std::string& keys) {
    platform.keyboard.Type(keys);
    try {
      ShowDataRangeMenu();
    } catch (const KeysExhausted&) {
    }
  }
};

TEST_F(RangeMenu, ShowsTheItemsWithTheirValuesFromColumn38) {
  State().XScaleText = "LN(X)";
  Run("<Esc>");
  EXPECT_NE(ScreenRow(4).find(" SHOW DATA & RANGE \xB0"), std::string::npos) << ScreenRow(4);
  EXPECT_EQ(ScreenRow(7).substr(21, 12), "Graph change");
  EXPECT_EQ(ScreenRow(8).substr(21, 40), "X' =            LN(X)                   ");
  EXPECT_EQ(ScreenRow(9).substr(21, 17), "Y' =            Y");
  EXPECT_EQ(ScreenRow(10).substr(21, 16 + 13), "Left bound      " + FormatReal(0));
  EXPECT_EQ(ScreenRow(11).substr(21, 16 + 13), "Right bound     " + FormatReal(10));
  EXPECT_EQ(ScreenRow(25), Padded(kRangeHelp));
}

TEST_F(RangeMenu, HelpRedrawsTheMenuWithTheSelectionKept) {
  Run("<Down><F1><Space>");
  EXPECT_NE(ScreenRow(4).find(" SHOW DATA & RANGE \xB0"), std::string::npos) << ScreenRow(4);
  EXPECT_EQ(AttrAt(22, 8), State().ColorStatus) << "X' stays selected";
  EXPECT_EQ(ScreenRow(25), Padded(kRangeHelp));
}

TEST_F(RangeMenu, TypedBoundsTakeEffectOnlyWhenLeaving) {
  // A marker value: selecting points again would replace it, so it shows whether that has
  // happened.
  Data().FitCount = 2;
  // Without an Esc the dialogue is cut off while open. The bound is already stored by then, but
  // the points are selected anew only on the regular way out.
  Run("L4<Enter>");
  EXPECT_EQ(State().FitRange.XLow, 4);
  EXPECT_EQ(ScreenRow(10).substr(37, 13), FormatReal(4));
  EXPECT_EQ(Data().FitCount, 2) << "not selected again yet";
  Run("<Esc>");
  EXPECT_EQ(Data().FitCount, 1) << "only x = 5 in 4..10 has a y error";
  // One selected point less one free parameter leaves 0 degrees of freedom.
  EXPECT_EQ(State().Ndf, 0);
}

TEST_F(RangeMenu, ALeftBoundAboveTheRightOneIsAcceptedAndSelectsNothing) {
  // The bounds are taken as typed, without being swapped or refused. No x is both at least 8 and
  // at most 2, so the selection is empty.
  Run("R2<Enter>L8<Enter><Esc>");
  EXPECT_EQ(State().FitRange.XLow, 8);
  EXPECT_EQ(State().FitRange.XHigh, 2);
  EXPECT_EQ(Data().FitCount, 0);
}

TEST_F(RangeMenu, GraphChangeMovesTheBoundsWithTheKeys) {
  // Ctrl+Right moves the left bound from 0 to 1, End goes over to the right bound, and Left moves
  // that from 10 to 9.9. The first Esc leaves the graph, the second the menu.
  Run("G<Ctrl+Right><End><Left><Esc><Esc>");
  EXPECT_NEAR(State().FitRange.XLow, 1, 1e-15L);
  EXPECT_NEAR(State().FitRange.XHigh, 9.9L, 1e-15L);
  EXPECT_EQ(Data().FitCount, 1) << "x = 5 only";
  EXPECT_FALSE(canvas.Active());
}

TEST_F(RangeMenu, GraphChangeWithoutDataIsRefused) {
  State().DataLoaded = false;
  Run("G<Esc>");
  // Initialized is asked here because Active would also be false after a graph that had been
  // opened and closed again.
  EXPECT_FALSE(canvas.Initialized()) << "no graphics screen without points";
  EXPECT_EQ(ScreenRow(25), Padded(kRangeHelp));
}

}  // namespace
