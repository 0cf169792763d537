/*
 * Checks how ScaleKeepingInk resizes an image, where ink wins over background when pixels are
 * merged, and how Rows cuts out a strip.
 */
#include "pictures/indexed_image.h"

#include <gtest/gtest.h>

namespace {

TEST(ScaleKeepingInk, HalvingKeepsAOnePixelLine) {
  IndexedImage image(8, 8);
  for (int y = 0; y < 8; ++y) image.Set(5, y, 3);  // a vertical line in column 5
  const IndexedImage half = ScaleKeepingInk(image, 4, 4);
  for (int y = 0; y < 4; ++y) {
    // Column 5 falls into the box of columns 4 and 5, which is column 5 / 2 = 2 of the result.
    for (int x = 0; x < 4; ++x) EXPECT_EQ(half.At(x, y), x == 2 ? 3 : 0) << x << "," << y;
  }
}

TEST(ScaleKeepingInk, DoublingRepeatsEachPixel) {
  IndexedImage image(2, 1);
  image.Set(1, 0, 9);
  const IndexedImage twice = ScaleKeepingInk(image, 4, 2);
  const IndexedImage expected = [] {
    IndexedImage e(4, 2);
    for (int y = 0; y < 2; ++y) e.Set(2, y, 9), e.Set(3, y, 9);
    return e;
  }();
  EXPECT_EQ(twice, expected);
}

TEST(ScaleKeepingInk, TheMostFrequentInkWinsABox) {
  IndexedImage image(8, 1);  // first box of four: inks 5 once and 6 twice, background 0
  image.Set(0, 0, 5);
  image.Set(1, 0, 6);
  image.Set(2, 0, 6);
  const IndexedImage scaled = ScaleKeepingInk(image, 2, 1);
  EXPECT_EQ(scaled.At(0, 0), 6);
  // The second box, x = 4 to 7, holds no ink and stays background.
  EXPECT_EQ(scaled.At(1, 0), 0);
}

TEST(Rows, CutsAStripOfRows) {
  IndexedImage image(2, 3);
  image.Set(1, 2, 4);
  // Takes the first row and then the number of rows: one row, starting at row 2.
  const IndexedImage last = Rows(image, 2, 1);
  EXPECT_EQ(last.width, 2);
  EXPECT_EQ(last.height, 1);
  EXPECT_EQ(last.At(1, 0), 4);
}

}  // namespace
