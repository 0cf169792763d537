// The title screen as the program dumps it: a 640x480 colour page with the program's
// name, the version line and "press any key" where the start-up places them.
#include <gtest/gtest.h>

#include "support/png_reader.h"
#include "support/screen_run.h"

namespace {

constexpr unsigned kLightCyan = 0x55FFFF;  // GraphColor2, the program name
constexpr unsigned kLightGrey = 0xAAAAAA;  // GraphColor4, the version line
constexpr unsigned kCyan = 0x00AAAA;       // GraphColor1, "press any key"

TEST(TitleScreen, ShowsNameVersionAndPromptWhereTheyBelong) {
  const ScreenRun run = RunQuorvix("<Dump><Space><Dump>");
  ASSERT_EQ(run.exitCode, 3);
  ASSERT_EQ(run.screens.size(), 3u);
  ASSERT_TRUE(run.screens[0].graphics);
  PngImage page;
  ASSERT_TRUE(ReadPng(run.screens[0].pngPath, page));
  ASSERT_EQ(page.width, 640);
  ASSERT_EQ(page.height, 480);
  const int all = page.Count(0, 0, 639, 479, kLightCyan);
  // The name is centred on (319, 159): its strokes lie around that point, balanced.
  EXPECT_GT(all, 500);
  EXPECT_EQ(page.Count(150, 100, 490, 220, kLightCyan), all);
  const int left = page.Count(150, 100, 318, 220, kLightCyan);
  EXPECT_NEAR(left, all - left, all / 4);
  // The version line is centred on (191, 422).
  const int version = page.Count(0, 0, 639, 479, kLightGrey);
  EXPECT_GT(version, 100);
  EXPECT_EQ(page.Count(40, 395, 342, 450, kLightGrey), version);
  // "press any key" ends at (636, 476), right and bottom justified (descenders of p and y
  // may reach a pixel below).
  const int prompt = page.Count(0, 0, 639, 479, kCyan);
  EXPECT_GT(prompt, 100);
  EXPECT_EQ(page.Count(380, 440, 636, 478, kCyan), prompt);
  EXPECT_GT(page.Count(600, 440, 636, 476, kCyan), 0);
  // A key returns to the text screen: the log prompt.
  EXPECT_FALSE(run.screens[1].graphics);
  EXPECT_EQ(run.screens[1].Row(25).substr(0, 22), " Enter log file name  ");
}

}  // namespace
