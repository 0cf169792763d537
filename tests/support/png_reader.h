// Reads a PNG back with libpng's own reader, as 8-bit RGB, for tests of graphics dumps.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

struct PngImage {
  int width = 0, height = 0;
  std::vector<Byte> rgb;
  // The pixel's colour as 0xRRGGBB.
  unsigned Pixel(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
    return (rgb[i] << 16) | (rgb[i + 1] << 8) | rgb[i + 2];
  }
  // How many pixels of the rectangle (inclusive) have the colour.
  int Count(int x1, int y1, int x2, int y2, unsigned colour) const;
};

bool ReadPng(const std::string& path, PngImage& image);
