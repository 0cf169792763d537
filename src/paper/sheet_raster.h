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
