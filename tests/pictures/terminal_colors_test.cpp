#include "pictures/terminal_colors.h"

#include <gtest/gtest.h>

namespace {

TEST(TerminalColors, PcColoursMapOntoAnsiWithRedAndBlueSwapped) {
  // PC: 0 black 1 blue 2 green 3 cyan 4 red 5 magenta 6 brown 7 grey; ANSI: 0 black 1 red
  // 2 green 3 yellow 4 blue 5 magenta 6 cyan 7 white; bright forms 8 higher in both.
  const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(AnsiOfPcColor(pc), expected[pc]) << pc;
}

TEST(TerminalColors, VgaColoursFindTheirXterm256Neighbours) {
  // xterm's cube levels are 0 95 135 175 215 255 (index 16 + 36r + 6g + b), its greys
  // 8 + 10k (index 232 + k).
  struct Case {
    int pc, expected;
  } cases[] = {
      {0, 16},    // black: cube 0,0,0
      {1, 19},    // blue 0,0,170: cube 0,0,175
      {6, 130},   // brown 170,85,0: cube 175,95,0
      {7, 248},   // light grey 170: grey 168
      {8, 240},   // dark grey 85: grey 88
      {9, 63},    // bright blue 85,85,255: cube 95,95,255
      {14, 227},  // yellow 255,255,85: cube 255,255,95
      {15, 231},  // white: cube 255,255,255
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NearestXterm256(VgaPalette()[c.pc]), c.expected) << c.pc;
  }
}

TEST(TerminalColors, EachDepthGetsItsOwnColourNumbers) {
  const Rgb brown = VgaPalette()[6], yellow = VgaPalette()[14];
  EXPECT_EQ(TerminalColorOf(brown, ColorDepth::Direct).number, (170 << 16) | (85 << 8));
  EXPECT_EQ(TerminalColorOf(brown, ColorDepth::Xterm256).number, 130);
  EXPECT_EQ(TerminalColorOf(brown, ColorDepth::Ansi16).number, 3);
  EXPECT_EQ(TerminalColorOf(yellow, ColorDepth::Ansi16).number, 11);
  const TermColor yellow8 = TerminalColorOf(yellow, ColorDepth::Ansi8);
  EXPECT_EQ(yellow8.number, 3);
  EXPECT_TRUE(yellow8.bold);
  EXPECT_FALSE(TerminalColorOf(brown, ColorDepth::Ansi8).bold);
}

TEST(TerminalColors, DepthFollowsTheTerminalsColourCount) {
  EXPECT_EQ(DepthOf(0), ColorDepth::Mono);
  EXPECT_EQ(DepthOf(8), ColorDepth::Ansi8);
  EXPECT_EQ(DepthOf(16), ColorDepth::Ansi16);
  EXPECT_EQ(DepthOf(88), ColorDepth::Ansi16);
  EXPECT_EQ(DepthOf(256), ColorDepth::Xterm256);
  EXPECT_EQ(DepthOf(0x1000000), ColorDepth::Direct);
}

}  // namespace
