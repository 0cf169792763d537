// A sheet of paper as a grey picture: 255 paper, 0 ink, at a given resolution; an ink
// rectangle covers the pixels whose centres lie inside it.
#pragma once

#include <vector>

#include "paper/paper.h"
#include "platform/types.h"

struct GreyPicture {
  int width = 0, height = 0;
  std::vector<Byte> pixels;  // row by row from the top
  Byte At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Dots an inch of the pictures of printouts: enough for the finest bit image.
constexpr int kPrintoutDpi = 360;

GreyPicture RasterizeSheet(const Sheet& sheet, int dpi = kPrintoutDpi);

// The pixels an ink rectangle covers on a picture of a sheet: columns x0 to x1 and rows y0
// to y1, ends excluded, within the picture (empty when x1 <= x0 or y1 <= y0).
struct PixelBox {
  int x0, y0, x1, y1;
};
PixelBox PixelsOf(const InkRect& r, int dpi, int width, int height);

// The size in pixels of a picture of a sheet.
int SheetPixelWidth(int dpi);
int SheetPixelHeight(int dpi);
