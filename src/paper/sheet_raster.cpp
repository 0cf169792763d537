/*
 * Turns ink rectangles in inches into black pixels on a white picture. PixelsOf does the rounding
 * for this picture and for the PDF's mask, so both cover the same pixels.
 */
#include "paper/sheet_raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The first pixel whose centre lies at or after position p (inches).
int PixelFrom(double p, int dpi) { return static_cast<int>(std::ceil(p * dpi - 0.5 - 1e-9)); }

}  // namespace

// Start and end round alike, so touching rectangles neither overlap nor leave a gap. At 360 dpi, x
// = 0.25 and width 1/180 give x0 = 90 and x1 = 92: columns 90 and 91.
PixelBox PixelsOf(const InkRect& r, int dpi, int width, int height) {
  return {std::max(0, PixelFrom(r.x, dpi)), std::max(0, PixelFrom(r.y, dpi)),
          std::min(width, PixelFrom(r.x + r.width, dpi)),
          std::min(height, PixelFrom(r.y + r.height, dpi))};
}

int SheetPixelWidth(int dpi) { return static_cast<int>(std::lround(paper::kWidth * dpi)); }
int SheetPixelHeight(int dpi) { return static_cast<int>(std::lround(paper::kHeight * dpi)); }

GreyPicture RasterizeSheet(const Sheet& sheet, int dpi) {
  GreyPicture picture;
  picture.width = SheetPixelWidth(dpi);
  picture.height = SheetPixelHeight(dpi);
  picture.pixels.assign(static_cast<std::size_t>(picture.width) * picture.height, 255);
  for (const InkRect& r : sheet.ink) {
    const PixelBox box = PixelsOf(r, dpi, picture.width, picture.height);
    for (int y = box.y0; y < box.y1; ++y) {
      // A negative width would turn into a huge unsigned count in memset.
      if (box.x1 > box.x0)
        std::memset(&picture.pixels[static_cast<std::size_t>(y) * picture.width + box.x0], 0,
                    box.x1 - box.x0);
    }
  }
  return picture;
}
