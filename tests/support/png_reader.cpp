/*
 * Decodes a PNG file into an RGB image through libpng's simplified interface and counts pixels of
 * a given colour.
 */
#include "support/png_reader.h"

#include <png.h>

int PngImage::Count(int x1, int y1, int x2, int y2, unsigned colour) const {
  int n = 0;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) n += Pixel(x, y) == colour;
  }
  return n;
}

bool ReadPng(const std::string& path, PngImage& image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
  png.format = PNG_FORMAT_RGB;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.rgb.resize(PNG_IMAGE_SIZE(png));
  // The row stride of 0 packs the rows without padding, as the index in PngImage::Pixel requires.
  const bool ok = png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr) != 0;
  png_image_free(&png);
  return ok;
}
