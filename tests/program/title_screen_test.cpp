#include "program/title_screen.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "display/graph.h"
#include "graphics/world_window.h"
#include "platform/fault.h"
#include "platform/services.h"
#include "state/program_state.h"
#include "support/test_platform.h"

namespace {

class TitleScreenTest : public ::testing::Test {
 protected:
  TitleScreenTest() {
    unsetenv("QUORVIX_ADAPTER");
    Sys().graph = &canvas;
    WorldWindows() = WorldWindow{};
  }
  ~TitleScreenTest() override { Sys().graph = nullptr; }

  struct Bounds {
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1, count = 0;
  };
  // Where the screen (absolute pixels) shows the colour.
  Bounds BoundsOf(int color) const {
    Bounds b;
    for (int y = 0; y < canvas.Height(); ++y) {
      for (int x = 0; x < canvas.Width(); ++x) {
        if (canvas.PagePixel(canvas.VisualPage(), x, y) != color) continue;
        b.left = std::min(b.left, x);
        b.right = std::max(b.right, x);
        b.top = std::min(b.top, y);
        b.bottom = std::max(b.bottom, y);
        ++b.count;
      }
    }
    return b;
  }

  TestPlatform platform;
  GraphicsCanvas canvas;
};

TEST_F(TitleScreenTest, WaitsForOneKeyAndReturnsToTextMode) {
  platform.keyboard.Type("xy");
  ShowTitleScreen();
  EXPECT_EQ(platform.keyboard.Left(), 1u);
  EXPECT_FALSE(canvas.Active());
}

TEST_F(TitleScreenTest, AnExtendedKeyIsConsumedWhole) {
  // F1 arrives as 0 and its scan code; neither may reach the log file prompt.
  platform.keyboard.Type("<F1>x");
  ShowTitleScreen();
  EXPECT_EQ(platform.keyboard.Left(), 1u);
}

TEST_F(TitleScreenTest, DrawsNameVersionAndPromptInTheirColours) {
  platform.keyboard.Type(" ");
  ShowTitleScreen();
  const int maxX = canvas.GetMaxX(), maxY = canvas.GetMaxY();
  // The viewport starts at (1, 1), so a reference point (x, y) is pixel (x + 1, y + 1).
  // Centring is of the text's box, which includes the glyphs' side bearings.
  constexpr int kBearing = 8;
  // The name, GraphColor2, centred on (maxX / 2, maxY / 3).
  const Bounds name = BoundsOf(State().GraphColor2);
  ASSERT_GT(name.count, 0);
  EXPECT_NEAR((name.left + name.right) / 2, maxX / 2 + 1, kBearing);
  EXPECT_LT(name.top, maxY / 3 + 1);
  EXPECT_GT(name.bottom, maxY / 3 + 1);
  EXPECT_GT(name.right - name.left, 150);  // Gothic at size 10 is large
  // The version line, GraphColor4, centred on (maxX * 3 / 10, maxY * 22 / 25).
  const Bounds version = BoundsOf(State().GraphColor4);
  ASSERT_GT(version.count, 0);
  EXPECT_NEAR((version.left + version.right) / 2, maxX * 3 / 10 + 1, kBearing);
  EXPECT_NEAR((version.top + version.bottom) / 2, maxY * 22 / 25 + 1, 6);
  // "press any key", GraphColor1, ends left of and above (maxX - 3, maxY - 3).
  const Bounds prompt = BoundsOf(State().GraphColor1);
  ASSERT_GT(prompt.count, 0);
  EXPECT_LE(prompt.right, maxX - 3 + 1);
  EXPECT_GE(prompt.right, maxX - 3 - 2);
  EXPECT_LE(prompt.bottom, maxY - 3 + 1);
  EXPECT_GT(prompt.top, maxY * 22 / 25 + 1);
}

TEST_F(TitleScreenTest, BreakKeyIsAFault) {
  platform.keyboard.Type("<Ctrl+C>");
  EXPECT_THROW(ShowTitleScreen(), RunTimeFault);
}

}  // namespace
