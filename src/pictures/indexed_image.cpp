/*
 * Scales pictures of colour numbers down or up without losing thin strokes. ScaleKeepingInk maps
 * each target pixel to a box of source pixels through SpanOfScaled, counts the box in one reused
 * InkCounter and writes the colour it chooses. The background comes from the whole picture, not
 * from the box, so a box mostly filled with ink still counts as ink.
 */
#include "pictures/indexed_image.h"

#include <algorithm>
#include <array>

namespace {

// Counts colours of one box and picks the most frequent ink colour.
class InkCounter {
 public:
  explicit InkCounter(Byte background) : background_(background) {}
  void Add(Byte c) {
    if (counts_[c]++ == 0) touched_.push_back(c);
  }
  // Chooses and resets in one pass, leaving the counter ready for the next box. One ink pixel
  // among eight of background is enough to win, since background counts are never compared.
  Byte TakeChoice() {
    Byte best = background_;
    int bestCount = 0;
    for (Byte c : touched_) {
      if (c != background_ && (counts_[c] > bestCount || (counts_[c] == bestCount && c < best))) {
        best = c;
        bestCount = counts_[c];
      }
      counts_[c] = 0;
    }
    touched_.clear();
    return best;
  }

 private:
  Byte background_;
  std::array<int, 256> counts_{};
  std::vector<Byte> touched_;
};

}  // namespace

SourceSpan SpanOfScaled(int t, int n, int s) {
  // The product is taken in 64 bits so that it cannot overflow int. Scaling 5 to 2 gives [0, 2)
  // and [2, 5); scaling 2 to 4 gives [0, 1) twice, then [1, 2) twice, because an empty range is
  // widened to one pixel.
  const int first = static_cast<int>(static_cast<long long>(t) * s / n);
  const int last = static_cast<int>(static_cast<long long>(t + 1) * s / n);
  return {first, std::max(last, first + 1)};
}

Byte BackgroundOf(const IndexedImage& image) {
  std::array<int, 256> counts{};
  for (Byte c : image.pixels) ++counts[c];
  // max_element returns the first maximum, hence the lowest number on a tie.
  return static_cast<Byte>(std::max_element(counts.begin(), counts.end()) - counts.begin());
}

IndexedImage Rows(const IndexedImage& image, int top, int height) {
  IndexedImage part(image.width, height);
  // The rows asked for must lie inside the picture; nothing is clipped here.
  std::copy_n(image.pixels.begin() + top * image.width, height * image.width, part.pixels.begin());
  return part;
}

IndexedImage ScaleKeepingInk(const IndexedImage& image, int width, int height) {
  IndexedImage scaled(width, height);
  if (image.width == 0 || image.height == 0) return scaled;
  std::vector<SourceSpan> columns(width);
  for (int x = 0; x < width; ++x) columns[x] = SpanOfScaled(x, width, image.width);
  InkCounter counter(BackgroundOf(image));
  for (int y = 0; y < height; ++y) {
    const SourceSpan rows = SpanOfScaled(y, height, image.height);
    for (int x = 0; x < width; ++x) {
      if (rows.last - rows.first == 1 && columns[x].last - columns[x].first == 1) {
        scaled.Set(x, y, image.At(columns[x].first, rows.first));  // one source pixel
        continue;
      }
      for (int sy = rows.first; sy < rows.last; ++sy) {
        for (int sx = columns[x].first; sx < columns[x].last; ++sx) counter.Add(image.At(sx, sy));
      }
      scaled.Set(x, y, counter.TakeChoice());
    }
  }
  return scaled;
}
