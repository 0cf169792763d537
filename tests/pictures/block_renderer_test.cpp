#include "pictures/block_renderer.h"

#include <gtest/gtest.h>

namespace {

constexpr char32_t kSpace = U' ';

TEST(RenderBlocks, AnEmptyPictureGivesBlankCellsOfItsColour) {
  const std::vector<BlockCell> cells =
      RenderBlocks(IndexedImage(8, 8, 1), 2, 2, BlockShape::Quadrants);
  ASSERT_EQ(cells.size(), 4u);
  for (const BlockCell& cell : cells) EXPECT_EQ(cell, (BlockCell{kSpace, 1, 1}));
}

TEST(RenderBlocks, EachQuadrantShowsItsPixel) {
  // 4x4 pixels on 2x2 cells: every block is one pixel. Pixels set in the upper-left cell:
  // (0,0) upper left; in the lower-right cell: (3,2) upper right and (2,3) lower left.
  IndexedImage image(4, 4);
  image.Set(0, 0, 2);
  image.Set(3, 2, 5);
  image.Set(2, 3, 5);
  const std::vector<BlockCell> cells = RenderBlocks(image, 2, 2, BlockShape::Quadrants);
  EXPECT_EQ(cells[0], (BlockCell{U'\u2598', 2, 0}));  // upper left quadrant
  EXPECT_EQ(cells[1], (BlockCell{kSpace, 0, 0}));
  EXPECT_EQ(cells[2], (BlockCell{kSpace, 0, 0}));
  EXPECT_EQ(cells[3], (BlockCell{U'\u259E', 5, 0}));  // upper right and lower left
}

TEST(RenderBlocks, AOnePixelLineSurvivesScalingDown) {
  // 16x8 pixels on 4x2 cells: every block covers 2x2 pixels. The line on pixel row 3 lies
  // in the lower blocks of the first cell row.
  IndexedImage image(16, 8);
  for (int x = 0; x < 16; ++x) image.Set(x, 3, 10);
  const std::vector<BlockCell> cells = RenderBlocks(image, 4, 2, BlockShape::Quadrants);
  for (int x = 0; x < 4; ++x) {
    EXPECT_EQ(cells[x], (BlockCell{U'\u2584', 10, 0})) << x;  // lower half block
    EXPECT_EQ(cells[4 + x], (BlockCell{kSpace, 0, 0})) << x;
  }
}

TEST(RenderBlocks, ADarkPixelInAFilledAreaStaysVisible) {
  // Left cell black (the picture's background), right cell grey with one black pixel.
  IndexedImage image(4, 2);
  for (int y = 0; y < 2; ++y) {
    for (int x = 2; x < 4; ++x) image.Set(x, y, 7);
  }
  image.Set(3, 1, 0);
  const std::vector<BlockCell> cells = RenderBlocks(image, 2, 1, BlockShape::Quadrants);
  EXPECT_EQ(cells[0], (BlockCell{kSpace, 0, 0}));
  EXPECT_EQ(cells[1], (BlockCell{U'\u2597', 0, 7}));  // lower right quadrant in black
}

TEST(RenderBlocks, InkInEveryBlockFillsTheCellAsABlankOfTheInkColour) {
  IndexedImage image(4, 4);  // one cell of four 2x2 blocks, one grey pixel in each
  for (int y = 0; y < 4; y += 2) {
    for (int x = 0; x < 4; x += 2) image.Set(x, y, 7);
  }
  const std::vector<BlockCell> cells = RenderBlocks(image, 1, 1, BlockShape::Quadrants);
  EXPECT_EQ(cells[0], (BlockCell{kSpace, 7, 7}));
}

TEST(RenderBlocks, HalfBlocksGiveEachHalfItsOwnColour) {
  IndexedImage image(2, 4);  // background 0; column 0: rows 0-1 red, rows 2-3 blue
  image.Set(0, 0, 4);
  image.Set(0, 1, 4);
  image.Set(0, 2, 1);
  image.Set(0, 3, 1);
  image.Set(1, 1, 4);  // column 1: a red pixel in the upper half only
  const std::vector<BlockCell> cells = RenderBlocks(image, 2, 1, BlockShape::HalfBlocks);
  EXPECT_EQ(cells[0], (BlockCell{U'\u2580', 4, 1}));
  EXPECT_EQ(cells[1], (BlockCell{U'\u2580', 4, 0}));
}

}  // namespace
