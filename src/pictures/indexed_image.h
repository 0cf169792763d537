// A picture of colour numbers (a graphics page or a part of it), row by row from the
// top-left pixel, and its scaling to another size that keeps thin lines and text strokes:
// a target pixel takes the most frequent colour other than the picture's background among
// the source pixels it covers, and the background only when they are all background.
#pragma once

#include <vector>

#include "platform/types.h"

struct IndexedImage {
  int width = 0, height = 0;
  std::vector<Byte> pixels;  // width * height colour numbers

  IndexedImage() = default;
  IndexedImage(int w, int h, Byte fill = 0) : width(w), height(h), pixels(w * h, fill) {}
  Byte At(int x, int y) const { return pixels[y * width + x]; }
  void Set(int x, int y, Byte c) { pixels[y * width + x] = c; }
  bool operator==(const IndexedImage&) const = default;
};

// The source range [first, last) that index t of n covers when a size s is scaled to n;
// never empty.
struct SourceSpan {
  int first, last;
};
SourceSpan SpanOfScaled(int t, int n, int s);

// The most frequent colour of the picture (the lowest number on a tie).
Byte BackgroundOf(const IndexedImage& image);

// The rows top .. top + height - 1 of a picture.
IndexedImage Rows(const IndexedImage& image, int top, int height);

// The picture scaled to width x height (both at least 1).
IndexedImage ScaleKeepingInk(const IndexedImage& image, int width, int height);
