#include "paper/sheet_raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The first pixel whose centre lies at or after position p (inches).
int PixelFrom(double p, int dpi) { return static_cast<int>(std::ceil(p * dpi - 0.5 - 1e-9)); }

}  // namespace

GreyPicture RasterizeSheet(const Sheet& sheet, int dpi) {
  GreyPicture picture;
  picture.width = static_cast<int>(std::lround(paper::kWidth * dpi));
  picture.height = static_cast<int>(std::lround(paper::kHeight * dpi));
  picture.pixels.assign(static_cast<std::size_t>(picture.width) * picture.height, 255);
  for (const InkRect& r : sheet.ink) {
    const int x0 = std::max(0, PixelFrom(r.x, dpi));
    const int x1 = std::min(picture.width, PixelFrom(r.x + r.width, dpi));
    const int y0 = std::max(0, PixelFrom(r.y, dpi));
    const int y1 = std::min(picture.height, PixelFrom(r.y + r.height, dpi));
    for (int y = y0; y < y1; ++y) {
      if (x1 > x0)
        std::memset(&picture.pixels[static_cast<std::size_t>(y) * picture.width + x0], 0, x1 - x0);
    }
  }
  return picture;
}
