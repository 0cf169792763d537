/*
 * Checks where and how large a picture is drawn in a terminal, for three ways of fitting it.
 * FitSixel works in pixels under a size limit, FitCells in whole character cells, and FitTextCells
 * in cells under a pixel limit with a minimum number of columns. Each test walks a table of
 * terminal sizes and compares the whole result, position included.
 */
#include "terminal/picture_fit.h"

#include <gtest/gtest.h>

namespace {

// The plot picture (the page without its status band) in xterm's cells of 6x13 and 7x14.
TEST(FitSixel, WholeFactorsWhereTheyFitAndNeverOverTheLimit) {
  struct Case {
    const char* what;
    int width, height, columns, rows, cellWidth, cellHeight;
    PixelSize limit;
    // Width and height in pixels, then column and row in cells counted from 0.
    SixelFit fit;
  };
  // In the first case 24 rows of 16 give 384 pixels, so the width is 640 * 384 / 470 = 522. That
  // covers 66 columns of 8, and (80 - 66) / 2 = 7 centres it. In the doubled case a factor of 3
  // would need 1410 pixels of height where 59 * 20 = 1180 exist.
  const Case cases[] = {
      {"80x24 of 8x16: shrunk, centred", 640, 470, 80, 24, 8, 16, {1000, 1000}, {522, 384, 7, 0}},
      {"100x29 of 7x14: shrunk", 640, 470, 100, 29, 7, 14, {1000, 1000}, {552, 406, 10, 0}},
      {"200x59 of 7x14 under a 1000 limit: own size",
       640,
       470,
       200,
       59,
       7,
       14,
       {1000, 1000},
       {640, 470, 54, 12}},
      {"200x59 of 10x20 told 2000x2000: doubled",
       640,
       470,
       200,
       59,
       10,
       20,
       {2000, 2000},
       {1280, 940, 36, 6}},
      {"80x24 of 6x13: shrunk keeping the aspect",
       640,
       470,
       80,
       24,
       6,
       13,
       {1000, 1000},
       {424, 312, 4, 0}},
      {"Hercules page, 80x24 of 9x18: own size",
       720,
       338,
       80,
       24,
       9,
       18,
       {1000, 1000},
       {720, 338, 0, 2}},
      {"a small limit shrinks", 640, 470, 200, 59, 10, 20, {320, 320}, {320, 235, 84, 23}},
  };
  for (const Case& c : cases) {
    const SixelFit fit =
        FitSixel(c.width, c.height, c.columns, c.rows, c.cellWidth, c.cellHeight, c.limit);
    EXPECT_EQ(fit, c.fit) << c.what << ": " << fit.width << "x" << fit.height << " at "
                          << fit.column << "," << fit.row;
    // Checked apart from the table, so a wrong expected size can't let a picture exceed the limit.
    EXPECT_LE(fit.width, c.limit.width) << c.what;
    EXPECT_LE(fit.height, c.limit.height) << c.what;
  }
}

TEST(FitCells, KeepsTheAspectUnlessTextNeedsTheColumns) {
  struct Case {
    const char* what;
    int columns, rows, cellWidth, cellHeight, minColumns;
    CellBox box;
  };
  // At 80x24 of 9x18 the full height of 432 pixels asks for a width of 588, or 65 columns. With
  // cells of 8x16 the result would also be 65, but the minimum raises it to 80 and the aspect
  // gives way. A terminal of 60 columns can't meet the minimum, so the aspect decides again: 22
  // rows.
  const Case cases[] = {
      {"kitty 80x24 of 9x18", 80, 24, 9, 18, 0, {7, 0, 65, 24}},
      {"kitty 200x59 of 9x18", 200, 59, 9, 18, 0, {19, 0, 161, 59}},
      {"blocks 80x24 of 8x16 keep 80 columns", 80, 24, 8, 16, 80, {0, 0, 80, 24}},
      {"blocks 100x29 of 8x16", 100, 29, 8, 16, 80, {10, 0, 80, 29}},
      {"blocks 200x59 of 8x16", 200, 59, 8, 16, 80, {19, 0, 161, 59}},
      {"a narrow terminal gives what it has", 60, 24, 8, 16, 80, {0, 1, 60, 22}},
  };
  for (const Case& c : cases) {
    const CellBox box =
        FitCells(640, 470, c.columns, c.rows, c.cellWidth, c.cellHeight, c.minColumns);
    EXPECT_EQ(box, c.box) << c.what << ": " << box.columns << "x" << box.rows << " at "
                          << box.column << "," << box.row;
  }
}

// A shrunk picture with its texts as characters: 80 columns at least, within the sixel limit,
// centred in the terminal; nothing where the limit leaves fewer than 80 columns.
TEST(FitTextCells, KeepsEightyColumnsWithinTheLimit) {
  struct Case {
    const char* what;
    int columns, rows, cellWidth, cellHeight;
    PixelSize limit;
    CellBox box;
  };
  // A limit of 600 pixels holds 85 columns of 7, and the aspect then gives 31 rows. A limit of 500
  // holds only 71, hence the empty box.
  const Case cases[] = {
      {"xterm 80x24 of 7x14", 80, 24, 7, 14, {560, 350}, {0, 0, 80, 24}},
      {"xterm 272x74 of 7x14, limit 600x450", 272, 74, 7, 14, {600, 450}, {93, 21, 85, 31}},
      {"a limit of fewer than 80 columns", 272, 74, 7, 14, {500, 450}, {0, 0, 0, 0}},
      {"kitty 80x24 of 8x19", 80, 24, 8, 19, {640, 456}, {0, 0, 80, 24}},
  };
  for (const Case& c : cases) {
    const CellBox box =
        FitTextCells(640, 470, c.columns, c.rows, c.cellWidth, c.cellHeight, 80, c.limit);
    EXPECT_EQ(box, c.box) << c.what << ": " << box.columns << "x" << box.rows << " at "
                          << box.column << "," << box.row;
  }
}

}  // namespace
