/*
 * Checks how world coordinates become pixel columns and rows, and how the program enters and
 * leaves graphics. EnterGraphics sets up world 1 and window 1; a test that wants another mapping
 * calls DefineWorld or DefineWindow, then SelectWorld, and SelectWindow last, because the
 * transform behind WindowX and WindowY changes with SelectWindow. Results are read back from the
 * shared State() and WorldWindows() and from the fixture's canvas. Refused calls end the process,
 * so they run in death tests that match the exit code and the printed text.
 */
#include "graphics/world_window.h"

#include <cstdio>

#include "graphics/axes.h"
#include "graphics/graph_mode.h"
#include "graphics/primitives.h"
#include "graphics_fixture.h"

namespace {

using ::testing::ExitedWithCode;

class WorldWindowTest : public GraphicsTest {};

// Messages go to standard output; the death tests send it to standard error to see it.
#define EXPECT_STOPS_WITH(statement, message) \
  EXPECT_EXIT(                                \
      {                                       \
        dup2(2, 1);                           \
        statement;                            \
      },                                      \
      ExitedWithCode(170), message)

TEST_F(WorldWindowTest, EnterGraphicsMapsTheUnitWorldOntoWindowOne) {
  EnterGraphics();
  EXPECT_EQ(WindowX(0.0f), 1);
  EXPECT_EQ(WindowX(1.0f), canvas.GetMaxX());
  // Rows count downwards, so world y = 0 falls on the window's bottom row. With 480 rows that is
  // 479 - 11 = 468, which keeps the window clear of the ten-row status band on rows 470 to 479.
  EXPECT_EQ(WindowY(0.0f), canvas.GetMaxY() - 11);
  EXPECT_EQ(WindowY(1.0f), 1);
  const ViewPortType v = canvas.GetViewSettings();
  EXPECT_EQ(v.x1, 1);
  EXPECT_EQ(v.y1, 1);
  EXPECT_EQ(v.x2, 639);
  EXPECT_EQ(v.y2, 479);
  EXPECT_TRUE(v.clip);
}

TEST_F(WorldWindowTest, FirstEnterGraphicsStoresTheDetectedDriverAndLaterOnesSwitchBack) {
  EnterGraphics();
  EXPECT_EQ(State().GraphDriver, bgi::kVGA);
  EXPECT_EQ(State().GraphMode, 2);
  LeaveGraphics(130);
  EXPECT_FALSE(canvas.Active());
  canvas.Bar(0, 0, 10, 10);
  EnterGraphics();
  EXPECT_TRUE(canvas.Active());
  EXPECT_EQ(canvas.PagePixel(0, 5, 5), 0);  // the screen was cleared
  EXPECT_TRUE(canvas.PortWrites().empty());
}

TEST_F(WorldWindowTest, ColourAdapterInstallsThePlotColours) {
  EXPECT_EQ(State().ColorStatus, 112);
  EnterGraphics();
  const ProgramState& s = State();
  EXPECT_EQ(s.ColorStatus, 116);
  EXPECT_EQ(s.ColorHeading, 2);
  EXPECT_EQ((std::array<int, 7>{s.GraphColor1, s.GraphColor2, s.GraphColor3, s.GraphColor4,
                                s.GraphColor5, s.GraphColor6, s.GraphColor7}),
            (std::array<int, 7>{3, 11, 10, 7, 14, 9, 12}));
  // GraphColorTable counts from 1 and GraphTableColor from 0, so elements 1 and 10 here are
  // entries 0 and 9 of the table below.
  EXPECT_EQ(s.GraphColorTable[1], 12);
  EXPECT_EQ(s.GraphColorTable[10], 5);
  // The plots count the table from 0: sub-functions 1 and 2 take entries 4 and 5.
  const int table[] = {12, 6, 10, 1, 13, 4, 14, 2, 9, 5};
  for (int entry = 0; entry < 10; ++entry) EXPECT_EQ(GraphTableColor(entry), table[entry]);
}

TEST_F(WorldWindowTest, HerculesKeepsMonochromeColoursAndDrivesItsModePort) {
  setenv("QUORVIX_ADAPTER", "hercules", 1);
  EnterGraphics();
  EXPECT_EQ(State().GraphDriver, bgi::kHercMono);
  EXPECT_EQ(State().ColorStatus, 112);
  EXPECT_EQ(State().GraphColor2, 1);
  EXPECT_EQ(canvas.ActivePage(), 1);
  EXPECT_EQ(canvas.VisualPage(), 1);
  using Writes = std::vector<std::pair<Word, Byte>>;
  EXPECT_EQ(canvas.PortWrites(), (Writes{{0x3B8, 0x82}, {0x3B8, 0x8A}}));
  EXPECT_EQ(platform.clock.elapsed, 200u);
  LeaveGraphics(130);
  // The log keeps the two writes made on entering. Leaving adds three: the number given to
  // LeaveGraphics, then 0x20 and 0x28.
  EXPECT_EQ(canvas.PortWrites(),
            (Writes{{0x3B8, 0x82}, {0x3B8, 0x8A}, {0x3B8, 130}, {0x3B8, 0x20}, {0x3B8, 0x28}}));
  EXPECT_EQ(platform.clock.elapsed, 400u);
  EXPECT_FALSE(canvas.Active());
  // Window 1 spans the Hercules screen.
  EXPECT_EQ(WorldWindows().windows[1].x2, 719);
  EXPECT_EQ(WorldWindows().windows[1].y2, 347 - 11);
}

TEST_F(WorldWindowTest, EnterGraphicsWithoutAnAdapterStopsAtTheFirstDrawing) {
  setenv("QUORVIX_ADAPTER", "none", 1);
  // Written out because EXPECT_STOPS_WITH expects exit code 170 and this stop ends with 1.
  EXPECT_EXIT(
      {
        dup2(2, 1);
        EnterGraphics();
      },
      ExitedWithCode(1), "BGI Error: Graphics not initialized \\(use InitGraph\\)");
}

TEST_F(WorldWindowTest, RoundsHalvesToEven) {
  EnterGraphics();
  DefineWindow(2, 0, 0, 10, 10);
  DefineWorld(2, 0.0f, 0.0f, 20.0f, 20.0f);
  SelectWorld(2);
  SelectWindow(2);
  // Ax = 0.5, Bx = 0: user 1, 3, 5, 7 fall on 0.5, 1.5, 2.5, 3.5.
  EXPECT_EQ(WindowX(1.0f), 0);
  // Both 1.5 and 2.5 go to 2, the even neighbour; rounding halves up would give 2 and 3.
  EXPECT_EQ(WindowX(3.0f), 2);
  EXPECT_EQ(WindowX(5.0f), 2);
  EXPECT_EQ(WindowX(7.0f), 4);
  // Ay = -0.5, By = 10: user 1 falls on 9.5.
  EXPECT_EQ(WindowY(1.0f), 10);
  EXPECT_EQ(WindowY(3.0f), 8);
}

TEST_F(WorldWindowTest, FarPointsSaturateToTheSixteenBitRange) {
  EnterGraphics();
  EXPECT_EQ(WindowX(1e9f), 32767);
  EXPECT_EQ(WindowX(-1e9f), -32768);
  // The y scale is negative, so a far negative y runs off the bottom and stops at the upper limit.
  EXPECT_EQ(WindowY(-1e9f), 32767);
}

TEST_F(WorldWindowTest, MirroredWorldPutsX1OnTheLeft) {
  EnterGraphics();
  DefineWorld(3, 10.0f, 0.0f, 0.0f, 1.0f);
  SelectWorld(3);
  SelectWindow(1);
  EXPECT_EQ(WindowX(10.0f), 1);
  EXPECT_EQ(WindowX(0.0f), 639);
  EXPECT_LT(WindowX(8.0f), WindowX(2.0f));
}

TEST_F(WorldWindowTest, SelectWorldCopiesButDoesNotRemap) {
  EnterGraphics();
  DefineWorld(2, 0.0f, 0.0f, 2.0f, 2.0f);
  SelectWorld(2);
  EXPECT_EQ(WindowX(1.0f), 639);  // still world 1's transform
  SelectWindow(1);
  // World 2 is 2 wide, so x = 1 is now halfway along columns 1 to 639: 1 + 638 / 2 = 320.
  EXPECT_EQ(WindowX(1.0f), 320);
  EXPECT_EQ(WorldWindows().currentWorld, 2);
  EXPECT_EQ(WorldWindows().highestWorld, 2);
}

TEST_F(WorldWindowTest, WholeScreenWindowIsAccepted) {
  EnterGraphics();
  DefineWindow(1, 0, 0, canvas.GetMaxX(), canvas.GetMaxY());
  EXPECT_EQ(WorldWindows().windows[1].x2, 639);
  EXPECT_EQ(WorldWindows().windows[1].py2, 479);
  // Reversed corners are not refused either.
  DefineWindow(2, 20, 20, 10, 10);
  EXPECT_EQ(WorldWindows().highestWindow, 2);
}

TEST_F(WorldWindowTest, TwoEnterGraphicsInARowGiveTheFullPlotAreaAgain) {
  EnterGraphics();
  DrawTitle("title");
  DrawAxes();
  // Makes sure the title and axes really moved the plot area; otherwise the checks after the
  // second EnterGraphics would pass without a reset.
  ASSERT_NE(WorldWindows().windows[1].px1, 1);
  EnterGraphics();
  const WindowRect& w = WorldWindows().windows[1];
  EXPECT_EQ(w.px1, 1);
  EXPECT_EQ(w.py1, 1);
  EXPECT_EQ(w.px2, 639);
  EXPECT_EQ(w.py2, 468);
}

TEST_F(WorldWindowTest, DefineWorldOutsideTheSlotsStops) {
  EnterGraphics();
  EXPECT_STOPS_WITH(DefineWorld(5, 0, 0, 1, 1), "^MaxWorldsGlb=4$");
  EXPECT_STOPS_WITH(DefineWorld(0, 0, 0, 1, 1), "^MaxWorldsGlb=4$");
}

TEST_F(WorldWindowTest, SelectWorldAboveTheHighestDefinedStops) {
  EnterGraphics();
  DefineWorld(2, 0, 0, 1, 1);
  // Slot 3 exists, but the highest world defined is 2, and the message is the same as for a slot
  // out of range.
  EXPECT_STOPS_WITH(SelectWorld(3), "^MaxWorldsGlb=4$");
}

TEST_F(WorldWindowTest, DefineWindowOffTheScreenStops) {
  EnterGraphics();
  EXPECT_STOPS_WITH(DefineWindow(1, 0, 0, canvas.GetMaxX() + 1, canvas.GetMaxY()),
                    "^DefineWindow error !!!\n$");
  EXPECT_STOPS_WITH(DefineWindow(1, 0, 0, 10, canvas.GetMaxY() + 1), "DefineWindow error");
  EXPECT_STOPS_WITH(DefineWindow(1, -1, 0, 10, 10), "DefineWindow error");
  EXPECT_STOPS_WITH(DefineWindow(5, 0, 0, 10, 10), "DefineWindow error");
}

TEST_F(WorldWindowTest, SelectWindowRefusesUndefinedWindowsBeforeEmptyWorlds) {
  EnterGraphics();
  DefineWorld(2, 1, 0, 1, 1);
  SelectWorld(2);
  // Window 2 is undefined and world 2 has x1 = x2 = 1, so the message shows that the window is
  // checked first. DefineWorld and SelectWorld accept the empty range; SelectWindow is where it
  // stops.
  EXPECT_STOPS_WITH(SelectWindow(2), "^SelectWindow error !!!\n$");
  EXPECT_STOPS_WITH(SelectWindow(1), "^ Xmin=Xmax !!!\n$");
  DefineWorld(3, 0, 1, 1, 1);
  SelectWorld(3);
  EXPECT_STOPS_WITH(SelectWindow(1), "^ Ymin=Ymax !!!\n$");
}

TEST_F(WorldWindowTest, StoppingReturnsTheDisplayToTextMode) {
  EnterGraphics();
  // The hook writes what the canvas reports when it runs, so "text" in the output means graphics
  // had already been left by then.
  EXPECT_EXIT(
      {
        dup2(2, 1);
        Sys().restoreScreen = [this] { std::fputs(canvas.Active() ? "graphics" : "text", stderr); };
        SelectWorld(4);
      },
      ExitedWithCode(170), "^textMaxWorldsGlb=4$");
}

TEST_F(WorldWindowTest, StatusBandIsTenRowsOfGraphColor4WithBlackText) {
  EnterGraphics();
  canvas.SetColor(5);
  ShowGraphStatus(" <Esc> - menu ");
  const int maxY = canvas.GetMaxY();
  EXPECT_EQ(canvas.GetColor(), 5);
  EXPECT_EQ(Pixel(1, maxY - 9), 7);
  EXPECT_EQ(Pixel(1, maxY - 10), 0);
  EXPECT_EQ(Pixel(637, maxY - 1), 7);
  EXPECT_EQ(Pixel(0, maxY - 5), 0);
  // The text's cell ends on the row above the band's last one.
  EXPECT_TRUE(TextDrawnAt(1, maxY, bgi::LeftText, bgi::BottomText, " <Esc> - menu ", 0, 7));
  // The text has 14 characters of 8 pixels from column 1, so column 113 is the first one past it
  // and still shows the band.
  EXPECT_EQ(Pixel(1 + 14 * 8, maxY - 4), 7);
  EXPECT_EQ(canvas.GetTextSettings().vert, bgi::BottomText);
  ClearGraphStatus();
  EXPECT_EQ(CountSet(0, maxY - 9, canvas.GetMaxX(), maxY), 0);
  EXPECT_EQ(canvas.GetColor(), 5);
}

// Exit code 42 is reached when the call returns, and the empty pattern asks that nothing was
// printed.
TEST_F(WorldWindowTest, RegisteringTheBuiltInDriversAndFontsGoesOnQuietly) {
  // A refusal would print a message and end the program with exit code 0.
  EXPECT_EXIT(
      {
        dup2(2, 1);
        RegisterDriversAndFonts();
        std::exit(42);
      },
      ExitedWithCode(42), "^$");
}

}  // namespace
