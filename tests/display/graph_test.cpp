/*
 * Drives a graphics canvas through its drawing calls and reads the pixels back to check geometry,
 * clipping, text, pages and error results. The fixture owns the canvas and installs it in the
 * shared services, and an environment variable chooses the adapter when InitGraph detects one.
 * Drawing needs a successful InitGraph first, so most tests begin with Start(), which gives a
 * black 640 by 480 VGA page and drawing colour 15. GetPixel reads relative to the viewport and
 * PagePixel at fixed places on a page, so a test that moves the viewport picks the one that suits
 * its check.
 */
#include "display/graph.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <set>
#include <utility>

#include "platform/services.h"

namespace {

using namespace bgi;
using Pixels = std::set<std::pair<int, int>>;

// googletest builds a new fixture for every test, so no drawing state carries over on the canvas
// itself; the environment and the services pointer do outlive it and are put back by hand.
class CanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Cleared before as well as after, so that a value from the user's shell cannot change which
    // adapter is detected.
    unsetenv("QUORVIX_ADAPTER");
    Sys().graph = &canvas;
  }
  void TearDown() override {
    // The canvas is a member and dies with the fixture, so the shared pointer must be taken back
    // before that.
    Sys().graph = nullptr;
    unsetenv("QUORVIX_ADAPTER");
  }
  void Start() {
    // Both variables are passed for reading and writing: InitGraph replaces kDetect with the
    // driver it found and sets the mode.
    int driver = kDetect, mode = 0;
    canvas.InitGraph(driver, mode, "");
    ASSERT_EQ(driver, kVGA);
  }
  // Viewport-relative pixels that are not black, within the box.
  Pixels SetPixels(int x1 = 0, int y1 = 0, int x2 = 40, int y2 = 40) const {
    Pixels set;
    // Both limits are inclusive, so the default box covers 41 by 41 pixels, and anything drawn
    // outside it goes unnoticed.
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) {
        if (canvas.GetPixel(x, y) != 0) set.insert({x, y});
      }
    }
    return set;
  }
  // Starts inside out, so the first pixel sets all four sides. An empty set leaves right and
  // bottom at -1, which a caller can test for.
  struct Bounds {
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
  };
  Bounds BoundsOf(const Pixels& pixels) const {
    Bounds b;
    for (auto [x, y] : pixels) {
      b.left = std::min(b.left, x);
      b.right = std::max(b.right, x);
      b.top = std::min(b.top, y);
      b.bottom = std::max(b.bottom, y);
    }
    return b;
  }
  GraphicsCanvas canvas;
};

TEST_F(CanvasTest, DetectionFindsColourVgaByDefault) {
  int driver = kDetect, mode = 0;
  canvas.InitGraph(driver, mode, "");
  EXPECT_EQ(driver, kVGA);
  // The mode passed in was 0; with detection the result is the adapter's own choice.
  EXPECT_EQ(mode, 2);
  EXPECT_EQ(canvas.GraphResult(), grOk);
  EXPECT_EQ(canvas.GetMaxX(), 639);
  EXPECT_EQ(canvas.GetMaxY(), 479);
  EXPECT_EQ(canvas.GetMaxColor(), 15);
  EXPECT_EQ(canvas.PageCount(), 1);
  EXPECT_TRUE(canvas.Active());
  // The standard VGA palette: 14 is yellow.
  EXPECT_EQ(canvas.PaletteRgb(14).r, 255);
  EXPECT_EQ(canvas.PaletteRgb(14).g, 255);
  EXPECT_EQ(canvas.PaletteRgb(14).b, 85);
}

TEST_F(CanvasTest, DetectionFindsHerculesWhenTheEnvironmentAsksForIt) {
  setenv("QUORVIX_ADAPTER", "hercules", 1);
  // Mode 5 is passed on purpose: detection ignores it and returns 0, whereas a mode given with a
  // named driver is checked.
  int driver = kDetect, mode = 5;
  canvas.InitGraph(driver, mode, "");
  EXPECT_EQ(driver, kHercMono);
  EXPECT_EQ(mode, 0);
  EXPECT_EQ(canvas.GetMaxX(), 719);
  EXPECT_EQ(canvas.GetMaxY(), 347);
  EXPECT_EQ(canvas.GetMaxColor(), 1);
  EXPECT_EQ(canvas.PageCount(), 2);
  EXPECT_EQ(canvas.PaletteRgb(1).r, 255);
  EXPECT_EQ(canvas.PaletteRgb(0).r, 0);
}

TEST_F(CanvasTest, NoAdapterLeavesGraphicsUninitialisedWithTheErrorInTheDriver) {
  setenv("QUORVIX_ADAPTER", "none", 1);
  int driver = kDetect, mode = 0;
  canvas.InitGraph(driver, mode, "");
  // The failure is reported twice, as a value in the driver variable and through GraphResult.
  EXPECT_EQ(driver, grNotDetected);
  EXPECT_EQ(canvas.GraphResult(), grNotDetected);
  EXPECT_EQ(canvas.GraphResult(), grOk);  // reading the result resets it
  EXPECT_FALSE(canvas.Initialized());
  // Unlike a drawing call, changing the mode without graphics records an error and lets the
  // program go on.
  canvas.SetGraphMode(2);
  EXPECT_EQ(canvas.GraphResult(), grNoInitGraph);
}

TEST_F(CanvasTest, InvalidModeIsRefused) {
  // Naming the driver skips detection, so the mode counts as the caller's own and is refused when
  // it does not suit the driver.
  int driver = kHercMono, mode = 3;
  canvas.InitGraph(driver, mode, "");
  EXPECT_EQ(driver, grInvalidMode);
  EXPECT_FALSE(canvas.Initialized());
}

TEST_F(CanvasTest, DrawingBeforeInitGraphStopsTheProgram) {
  // The message goes to standard output; it is sent to standard error here to be seen.
  EXPECT_EXIT(
      {
        dup2(2, 1);
        canvas.PutPixel(0, 0, 1);
      },
      ::testing::ExitedWithCode(1), "BGI Error: Graphics not initialized \\(use InitGraph\\)");
  // An empty pattern matches any output, so from here on just the exit code is checked.
  EXPECT_EXIT(canvas.Line(0, 0, 5, 5), ::testing::ExitedWithCode(1), "");
  EXPECT_EXIT(canvas.OutTextXY(0, 0, "a"), ::testing::ExitedWithCode(1), "");
  EXPECT_EXIT(canvas.SetViewPort(0, 0, 5, 5, true), ::testing::ExitedWithCode(1), "");
}

TEST_F(CanvasTest, SetGraphModeClearsTheScreenAndRestoresEveryDefault) {
  Start();
  // Each setting is first moved away from its default, so a value that SetGraphMode failed to
  // restore would show.
  canvas.SetViewPort(10, 10, 100, 100, false);
  canvas.SetColor(3);
  canvas.SetLineStyle(DottedLn, 0, ThickWidth);
  canvas.SetTextStyle(GothicFont, VertDir, 7);
  canvas.SetTextJustify(RightText, BottomText);
  canvas.Bar(0, 0, 20, 20);
  canvas.MoveTo(7, 8);
  canvas.SetGraphMode(2);
  // The bar covered 0 to 20 in the viewport, which is 10 to 30 on the screen, so this pixel was
  // painted before the mode was set.
  EXPECT_EQ(canvas.PagePixel(0, 15, 15), 0);
  EXPECT_EQ(canvas.GetColor(), 15);
  const ViewPortType v = canvas.GetViewSettings();
  EXPECT_EQ(v.x1, 0);
  EXPECT_EQ(v.y1, 0);
  EXPECT_EQ(v.x2, 639);
  EXPECT_EQ(v.y2, 479);
  EXPECT_TRUE(v.clip);
  EXPECT_EQ(canvas.GetLineSettings().lineStyle, SolidLn);
  EXPECT_EQ(canvas.GetLineSettings().thickness, NormWidth);
  const TextSettingsType t = canvas.GetTextSettings();
  EXPECT_EQ(t.font, DefaultFont);
  EXPECT_EQ(t.direction, HorizDir);
  EXPECT_EQ(t.charSize, 1);
  EXPECT_EQ(t.horiz, LeftText);
  EXPECT_EQ(t.vert, TopText);
  EXPECT_EQ(canvas.GetX(), 0);
  EXPECT_EQ(canvas.GetY(), 0);
}

TEST_F(CanvasTest, RestoreCrtModeLeavesGraphicsButKeepsThePicture) {
  Start();
  canvas.PutPixel(3, 4, 9);
  canvas.RestoreCrtMode();
  EXPECT_FALSE(canvas.Active());
  EXPECT_TRUE(canvas.Initialized());
  // The page can still be read after the return to text mode, as leaving graphics does not erase
  // it.
  EXPECT_EQ(canvas.PagePixel(0, 3, 4), 9);
}

TEST_F(CanvasTest, PixelsAreViewportRelativeAndColoursMaskedToTheAdapter) {
  Start();
  canvas.SetViewPort(10, 20, 30, 40, true);
  canvas.PutPixel(2, 3, 5);
  EXPECT_EQ(canvas.PagePixel(0, 12, 23), 5);
  EXPECT_EQ(canvas.GetPixel(2, 3), 5);
  // The complement of a colour stays within the adapter's colours, and twice restores it.
  canvas.PutPixel(2, 3, ~canvas.GetPixel(2, 3));
  // ~5 is -6, whose low four bits are 10; ~10 is -11, whose low four bits give 5 again.
  EXPECT_EQ(canvas.GetPixel(2, 3), 10);
  canvas.PutPixel(2, 3, ~canvas.GetPixel(2, 3));
  EXPECT_EQ(canvas.GetPixel(2, 3), 5);
}

TEST_F(CanvasTest, ClippingKeepsDrawingInsideTheViewport) {
  Start();
  canvas.SetViewPort(10, 10, 19, 19, true);
  // On the screen the line would run from x = 5 to 40 in row 15; the viewport cuts it at both ends
  // and keeps 10 to 19.
  canvas.Line(-5, 5, 30, 5);
  Pixels drawn;
  for (int x = 0; x < 40; ++x) {
    if (canvas.PagePixel(0, x, 15)) drawn.insert({x, 15});
  }
  Pixels expected;
  for (int x = 10; x <= 19; ++x) expected.insert({x, 15});
  EXPECT_EQ(drawn, expected);
}

TEST_F(CanvasTest, WithoutClippingOnlyTheScreenEdgeCuts) {
  Start();
  canvas.SetViewPort(10, 10, 19, 19, false);
  // The start falls at screen x = -5 and is cut at 0. The end at 40 lies well outside the viewport
  // and is still drawn, while 41 stays black because the line stops there.
  canvas.Line(-15, 0, 30, 0);
  EXPECT_EQ(canvas.PagePixel(0, 0, 10), 15);
  EXPECT_EQ(canvas.PagePixel(0, 40, 10), 15);
  EXPECT_EQ(canvas.PagePixel(0, 41, 10), 0);
}

TEST_F(CanvasTest, BresenhamLinesStepAtTheMidpoints) {
  Start();
  // Expected: y = round(0.4 x) for the shallow line and its mirror image for the steep
  // one; both ends included.
  canvas.Line(0, 0, 5, 2);
  // At x = 1 to 4 the exact heights are 0.4, 0.8, 1.2 and 1.6, which round to 0, 1, 1 and 2.
  EXPECT_EQ(SetPixels(0, 0, 10, 10), (Pixels{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}));
  canvas.ClearDevice();
  canvas.Line(0, 0, 2, 5);
  EXPECT_EQ(SetPixels(0, 0, 10, 10), (Pixels{{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}}));
  canvas.ClearDevice();
  // A line of no length still sets its one pixel, as both ends belong to the line.
  canvas.Line(3, 3, 3, 3);
  EXPECT_EQ(SetPixels(0, 0, 10, 10), (Pixels{{3, 3}}));
}

TEST_F(CanvasTest, LineStylesRepeatTheirSixteenBitPatternAlongTheLine) {
  struct Case {
    int style;
    // Used for UserBitLn; the built-in styles are given 0 here and bring their own pattern.
    Word userPattern;
    Word pattern;  // the classic patterns, leftmost pixel = highest bit
  };
  const Case cases[] = {{SolidLn, 0, 0xFFFF},
                        {DottedLn, 0, 0xCCCC},
                        {CenterLn, 0, 0xFC78},
                        {DashedLn, 0, 0xF8F8},
                        {UserBitLn, 0xA5C3, 0xA5C3}};
  Start();
  for (const Case& c : cases) {
    canvas.ClearDevice();
    canvas.SetLineStyle(c.style, c.userPattern, NormWidth);
    // 32 pixels cover the pattern twice, so the second half shows that it repeats.
    canvas.Line(0, 0, 31, 0);
    for (int x = 0; x < 32; ++x) {
      // Pixel 0 tests the highest bit and pixel 15 the lowest, and pixel 16 starts over. For
      // 0xCCCC, binary 1100 repeated, that makes two pixels on and two off.
      const bool on = c.pattern & (0x8000 >> (x % 16));
      EXPECT_EQ(canvas.GetPixel(x, 0) != 0, on) << "style " << c.style << " x " << x;
    }
  }
}

TEST_F(CanvasTest, ThickLinesAreThreePixelsAcross) {
  Start();
  // The extra width goes to either side across the line: rows 4 to 6 for the horizontal one,
  // columns 19 to 21 for the vertical one. The ends are not lengthened.
  canvas.SetLineStyle(SolidLn, 0, ThickWidth);
  canvas.Line(5, 5, 10, 5);
  canvas.Line(20, 5, 20, 8);
  Pixels expected;
  for (int x = 5; x <= 10; ++x) {
    for (int y = 4; y <= 6; ++y) expected.insert({x, y});
  }
  for (int y = 5; y <= 8; ++y) {
    for (int x = 19; x <= 21; ++x) expected.insert({x, y});
  }
  EXPECT_EQ(SetPixels(), expected);
}

TEST_F(CanvasTest, RectangleBarAndRelativeLines) {
  Start();
  canvas.Rectangle(1, 1, 4, 3);
  // Just the outline is drawn: the two inner pixels (2, 2) and (3, 2) are missing from the set.
  EXPECT_EQ(
      SetPixels(0, 0, 10, 10),
      (Pixels{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {1, 2}, {4, 2}, {1, 3}, {2, 3}, {3, 3}, {4, 3}}));
  canvas.ClearDevice();
  canvas.SetColor(6);
  // The corners are given in reverse and the bar still fills columns 1 to 3 of rows 1 and 2, which
  // makes six pixels.
  canvas.Bar(3, 2, 1, 1);
  EXPECT_EQ(SetPixels(0, 0, 10, 10).size(), 6u);
  EXPECT_EQ(canvas.GetPixel(2, 2), 6);
  canvas.ClearDevice();
  canvas.MoveTo(2, 2);
  // LineRel moves the current position to (5, 2), where LineTo takes over; the shared corner
  // appears once in the set.
  canvas.LineRel(3, 0);
  canvas.LineTo(5, 4);
  EXPECT_EQ(canvas.GetX(), 5);
  EXPECT_EQ(canvas.GetY(), 4);
  EXPECT_EQ(SetPixels(0, 0, 10, 10), (Pixels{{2, 2}, {3, 2}, {4, 2}, {5, 2}, {5, 3}, {5, 4}}));
}

TEST_F(CanvasTest, ClearViewPortBlanksOnlyTheViewport) {
  Start();
  canvas.Bar(-32768, -32768, 32767, 32767);  // far corners are cut to the screen
  EXPECT_EQ(canvas.PagePixel(0, 639, 479), 15);
  canvas.SetViewPort(5, 5, 9, 9, true);
  canvas.ClearViewPort();
  // Both corners of the viewport belong to it and are cleared, while the pixels right beside them
  // keep the bar's colour.
  EXPECT_EQ(canvas.PagePixel(0, 5, 5), 0);
  EXPECT_EQ(canvas.PagePixel(0, 9, 9), 0);
  EXPECT_EQ(canvas.PagePixel(0, 4, 5), 15);
  EXPECT_EQ(canvas.PagePixel(0, 10, 9), 15);
}

TEST_F(CanvasTest, BitmapTextCellIsEightPixelsTimesTheSize) {
  Start();
  for (int size = 1; size <= 3; ++size) {
    canvas.SetTextStyle(DefaultFont, HorizDir, size);
    // Three characters of eight pixels make 24 times the size; the height does not depend on the
    // length.
    EXPECT_EQ(canvas.TextWidth("abc"), 24 * size);
    EXPECT_EQ(canvas.TextHeight("abc"), 8 * size);
  }
}

// Glyph 219 is a full block, so the drawn pixels are exactly the text's box.
TEST_F(CanvasTest, JustificationPlacesTheTextBoxAroundTheReferencePoint) {
  struct Case {
    int horiz, vert, left, top;
  };
  // A box 16 wide and 8 high at (100, 50): left/centre/right put its left edge at 100,
  // 92 or 84, top/centre/bottom its top row at 50, 46 or 42.
  const Case cases[] = {{LeftText, TopText, 100, 50},    {CenterText, TopText, 92, 50},
                        {RightText, TopText, 84, 50},    {LeftText, CenterText, 100, 46},
                        {LeftText, BottomText, 100, 42}, {RightText, BottomText, 84, 42},
                        {CenterText, CenterText, 92, 46}};
  Start();
  for (const Case& c : cases) {
    canvas.ClearDevice();
    canvas.SetTextJustify(c.horiz, c.vert);
    canvas.OutTextXY(100, 50, "\xDB\xDB");
    // The search box is wide enough for every case, as the text spans at most 84 to 115 across and
    // 42 to 57 down. Its bounds are inclusive, hence the 15 and 7 below.
    const Bounds b = BoundsOf(SetPixels(60, 20, 140, 80));
    EXPECT_EQ(b.left, c.left) << c.horiz << "," << c.vert;
    EXPECT_EQ(b.top, c.top) << c.horiz << "," << c.vert;
    EXPECT_EQ(b.right, c.left + 15);
    EXPECT_EQ(b.bottom, c.top + 7);
  }
}

TEST_F(CanvasTest, BitmapTextScalesEachPixel) {
  Start();
  canvas.SetTextStyle(DefaultFont, HorizDir, 3);
  canvas.OutTextXY(10, 10, "\xDB");
  const Bounds b = BoundsOf(SetPixels(0, 0, 60, 60));
  EXPECT_EQ(b.left, 10);
  EXPECT_EQ(b.right, 33);
  EXPECT_EQ(b.bottom, 33);
  // The full count of 576 shows that scaling leaves no gaps between the enlarged pixels; the
  // bounds alone would not.
  EXPECT_EQ(SetPixels(0, 0, 60, 60).size(), 24u * 24u);
}

TEST_F(CanvasTest, VerticalTextReadsUpwards) {
  Start();
  canvas.SetTextStyle(DefaultFont, VertDir, 1);
  canvas.OutTextXY(10, 10, "\xDB\xDB\xDB");
  const Bounds b = BoundsOf(SetPixels(0, 0, 60, 60));
  // Turning the text swaps the sides of its box: 24 by 8 becomes 8 wide and 24 high.
  EXPECT_EQ(b.right - b.left + 1, 8);
  EXPECT_EQ(b.bottom - b.top + 1, 24);
}

TEST_F(CanvasTest, OutTextAdvancesOnlyForLeftJustifiedText) {
  Start();
  canvas.MoveTo(10, 10);
  canvas.OutText("ab");
  // Two characters move the position from 10 to 26. Centred text then leaves it there, since its
  // reference point is not the text's start.
  EXPECT_EQ(canvas.GetX(), 26);
  canvas.SetTextJustify(CenterText, TopText);
  canvas.OutText("ab");
  EXPECT_EQ(canvas.GetX(), 26);
}

// The box runs from the capital top to the descender bottom; dots and brackets may rise
// above it, so the sample has capitals and descenders only.
TEST_F(CanvasTest, StrokeTextGrowsWithSizeAndStaysInsideItsMeasuredBox) {
  const int fonts[] = {TriplexFont, SmallFont, SansSerifFont, GothicFont};
  const std::string sample = "HQ press";
  // Rounding each stroke end to the pixel grid may put a pixel this far outside.
  constexpr int kRoundingSlack = 1;
  Start();
  for (int font : fonts) {
    // Starts again for each font, as sizes are compared within a font and not between fonts.
    int lastWidth = 0, lastHeight = 0;
    for (int size = 1; size <= 10; ++size) {
      canvas.ClearDevice();
      canvas.SetTextStyle(font, HorizDir, size);
      const int w = canvas.TextWidth(sample), h = canvas.TextHeight(sample);
      // The width may stay equal from one size to the next, but the height must grow at each step.
      EXPECT_GE(w, lastWidth) << font << " size " << size;
      EXPECT_GT(h, lastHeight) << font << " size " << size;
      lastWidth = w;
      lastHeight = h;
      canvas.OutTextXY(20, 20, sample);
      const Bounds b = BoundsOf(SetPixels(0, 0, 639, 479));
      // With nothing drawn the bounds are still inside out, and the checks on the left and top
      // would pass without meaning anything.
      ASSERT_GE(b.right, 0) << "nothing drawn, font " << font << " size " << size;
      EXPECT_GE(b.left, 20 - kRoundingSlack);
      EXPECT_LE(b.right, 20 + w + kRoundingSlack);
      EXPECT_GE(b.top, 20 - kRoundingSlack);
      EXPECT_LE(b.bottom, 20 + h + kRoundingSlack);
      // The text fills most of its measured width.
      EXPECT_GE(b.right - b.left + 1, w * 8 / 10) << font << " size " << size;
    }
  }
}

TEST_F(CanvasTest, StrokeFontsHaveTheirNaturalSizeAtFourAndScaleLinearly) {
  Start();
  for (int font : {TriplexFont, GothicFont}) {
    canvas.SetTextStyle(font, HorizDir, 4);
    const int w4 = canvas.TextWidth("Hello"), h4 = canvas.TextHeight("Hello");
    canvas.SetTextStyle(font, HorizDir, 8);
    // Doubling a rounded width can differ by a pixel from rounding the doubled width, hence the
    // tolerance of 1.
    EXPECT_NEAR(canvas.TextWidth("Hello"), 2 * w4, 1);
    EXPECT_NEAR(canvas.TextHeight("Hello"), 2 * h4, 1);
  }
}

TEST_F(CanvasTest, HerculesPageBeyondTheLastIsTheLastPage) {
  setenv("QUORVIX_ADAPTER", "hercules", 1);
  int driver = kDetect, mode = 0;
  canvas.InitGraph(driver, mode, "");
  // Hercules has pages 0 and 1, so 2 is one too far and is taken as 1 for drawing and display
  // alike. The pixel then appears on page 1 and leaves page 0 black.
  canvas.SetActivePage(2);
  canvas.SetVisualPage(2);
  EXPECT_EQ(canvas.ActivePage(), 1);
  EXPECT_EQ(canvas.VisualPage(), 1);
  canvas.PutPixel(5, 5, 1);
  EXPECT_EQ(canvas.PagePixel(1, 5, 5), 1);
  EXPECT_EQ(canvas.PagePixel(0, 5, 5), 0);
}

TEST_F(CanvasTest, VersionChangesWithPixelsPagesAndModesOnly) {
  Start();
  std::uint64_t v = canvas.Version();
  // Compares with the version last seen and stores the new one, so each check covers just the
  // calls made since the previous check.
  auto changed = [&] {
    const bool c = canvas.Version() != v;
    v = canvas.Version();
    return c;
  };
  canvas.PutPixel(1, 1, 2);
  EXPECT_TRUE(changed());
  canvas.Line(0, 0, 3, 3);
  EXPECT_TRUE(changed());
  canvas.OutTextXY(0, 0, "x");
  EXPECT_TRUE(changed());
  // Page 0 is already the visible one, yet choosing it still counts as a change.
  canvas.SetVisualPage(0);
  EXPECT_TRUE(changed());
  canvas.RestoreCrtMode();
  EXPECT_TRUE(changed());
  canvas.SetGraphMode(2);
  EXPECT_TRUE(changed());
  // Three calls share one check, since none of them may raise the version: a setting, a pixel read
  // and a text measurement.
  canvas.SetColor(4);
  canvas.GetPixel(1, 1);
  canvas.TextWidth("abc");
  EXPECT_FALSE(changed());
}

TEST_F(CanvasTest, RegistersTheBuiltInDriversAndFonts) {
  // Registration works before InitGraph. A known name gives its driver or font number, and an
  // unknown one a negative result.
  EXPECT_EQ(canvas.RegisterBGIdriver("EGA/VGA"), kVGA);
  EXPECT_EQ(canvas.RegisterBGIdriver("Herc"), kHercMono);
  EXPECT_EQ(canvas.RegisterBGIfont("Triplex"), TriplexFont);
  EXPECT_EQ(canvas.RegisterBGIfont("Small"), SmallFont);
  EXPECT_EQ(canvas.RegisterBGIfont("SansSerif"), SansSerifFont);
  EXPECT_EQ(canvas.RegisterBGIfont("Gothic"), GothicFont);
  EXPECT_LT(canvas.RegisterBGIdriver("CGA"), 0);
  EXPECT_LT(canvas.RegisterBGIfont("Script"), 0);
}

TEST(GraphErrorMsg, GivesTheLibraryTexts) {
  EXPECT_EQ(GraphicsCanvas::GraphErrorMsg(grOk), "No error");
  EXPECT_EQ(GraphicsCanvas::GraphErrorMsg(grNotDetected), "Graphics hardware not detected");
  EXPECT_EQ(GraphicsCanvas::GraphErrorMsg(grFileNotFound), "Device driver file not found");
  EXPECT_EQ(GraphicsCanvas::GraphErrorMsg(grInvalidMode),
            "Invalid graphics mode for selected driver");
  EXPECT_EQ(GraphicsCanvas::GraphErrorMsg(grInvalidFontNum), "Invalid font number");
}

TEST(GraphAccess, InstallsADefaultCanvasWhenNoneIsInstalled) {
  // Uses no fixture, since that would install a canvas and Graph() would then have no reason to
  // make one. The second call must return the same object instead of making another.
  Sys().graph = nullptr;
  GraphicsCanvas& g = Graph();
  EXPECT_EQ(Sys().graph, &g);
  EXPECT_EQ(&Graph(), &g);
  Sys().graph = nullptr;
}

}  // namespace

namespace {

TEST_F(CanvasTest, BitmapTextsAreKeptByPlaceUntilTheirPageIsCleared) {
  Start();
  canvas.SetViewPort(100, 50, 400, 300, true);
  canvas.SetColor(14);
  canvas.SetTextJustify(RightText, TopText);
  canvas.OutTextXY(80, 10, "2.00");  // right-justified: the box starts 32 pixels left
  canvas.SetTextJustify(LeftText, TopText);
  canvas.SetTextStyle(TriplexFont, HorizDir, 2);
  canvas.OutTextXY(0, 100, "stroke");  // not a bitmap text
  canvas.SetTextStyle(DefaultFont, HorizDir, 1);
  canvas.SetColor(3);
  canvas.OutTextXY(5, 5, "old");
  canvas.OutTextXY(5, 5, "new");  // same place: replaces
  const std::vector<BitmapText>& texts = canvas.PageTexts(0);
  ASSERT_EQ(texts.size(), 2u);
  // Texts are stored by the screen position of their box's top left corner, not by the reference
  // point: four characters take 32 pixels, so x is 100 + 80 - 32 = 148, and y is 50 + 10 = 60.
  EXPECT_EQ(texts[0].x, 100 + 80 - 32);
  EXPECT_EQ(texts[0].y, 60);
  EXPECT_EQ(texts[0].color, 14);
  EXPECT_EQ(texts[0].text, "2.00");
  EXPECT_EQ(texts[0].justify, RightText);
  EXPECT_EQ(texts[1].justify, LeftText);
  EXPECT_EQ(texts[1].text, "new");
  EXPECT_EQ(texts[1].x, 105);
  // The smaller viewport covers x from 100 to 140. "new" spans 105 to 128 and is dropped, while
  // "2.00" starts at 148 and is kept.
  canvas.SetViewPort(100, 50, 140, 100, true);
  canvas.ClearViewPort();  // holds "new" only
  ASSERT_EQ(canvas.PageTexts(0).size(), 1u);
  EXPECT_EQ(canvas.PageTexts(0)[0].text, "2.00");
  canvas.ClearDevice();
  EXPECT_TRUE(canvas.PageTexts(0).empty());
}

}  // namespace
