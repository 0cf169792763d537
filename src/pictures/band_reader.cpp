/*
 * Reads a line of text back from the pixels of a band by matching 8x8 cells with a font's glyphs.
 * The band's solid edges are stripped first, and what differs from the background inside them
 * counts as ink. Each candidate row and horizontal shift of the cell grid is then scored by the
 * ink that exact glyphs account for. The best grid is read cell by cell into characters and
 * colours, unless too much ink stays unexplained.
 */
#include "pictures/band_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <unordered_map>

namespace {

constexpr int kGlyphSize = 8;
using Pattern = std::uint64_t;  // bit 8 * row + column, column 0 leftmost

// Packs a glyph into the same bit order as ReadCell, so that equal shapes compare as equal
// numbers. A byte 0x80 in row 1, its leftmost dot, sets bit 8.
Pattern GlyphPattern(const BitmapFont& font, int c) {
  Pattern p = 0;
  for (int r = 0; r < kGlyphSize; ++r) {
    const Byte bits = font.rows[c * kGlyphSize + r];
    for (int k = 0; k < kGlyphSize; ++k) {
      if (bits & (0x80 >> k)) p |= Pattern{1} << (r * kGlyphSize + k);
    }
  }
  return p;
}

// The font's glyphs by pattern; a pattern that several bytes share reads as the first of
// printable ASCII, the upper half, then the control symbols.
struct GlyphTable {
  std::array<Pattern, 256> patterns{};
  std::unordered_map<Pattern, Byte> byPattern;

  explicit GlyphTable(const BitmapFont& font) {
    for (int c = 0; c < 256; ++c) patterns[c] = GlyphPattern(font, c);
    // emplace keeps the entry that is already there, so the order of these calls decides which
    // byte a shared pattern reads as. Blank goes first and reads as a space.
    byPattern.emplace(Pattern{0}, Byte{' '});
    auto add = [&](int from, int to) {
      for (int c = from; c <= to; ++c) byPattern.emplace(patterns[c], static_cast<Byte>(c));
    };
    add(32, 126);
    add(128, 255);
    add(1, 31);
    add(127, 127);
  }
  // The glyph with the fewest differing pixels. Ties stay with the space, then with the lowest
  // byte; byte 0 is not tried.
  Byte Nearest(Pattern p) const {
    int best = ' ';
    for (int c = 1; c < 256; ++c) {
      if (std::popcount(patterns[c] ^ p) < std::popcount(patterns[best] ^ p)) best = c;
    }
    return static_cast<Byte>(best);
  }
};

// The ink of a band: pixels of another colour than the band's, inside its body.
class Ink {
 public:
  Ink(const IndexedImage& band, Byte background) : band_(band), bg_(background) { FindBody(); }
  bool At(int x, int y) const {
    return x >= left_ && x < right_ && y >= top_ && y < bottom_ && band_.At(x, y) != bg_;
  }
  Byte Color(int x, int y) const { return band_.At(x, y); }
  int Top() const { return top_; }
  int Bottom() const { return bottom_; }
  int Total() const {
    int total = 0;
    for (int y = top_; y < bottom_; ++y) {
      for (int x = left_; x < right_; ++x) total += At(x, y);
    }
    return total;
  }

 private:
  // A row or column all of one colour other than the band's.
  bool UniformOther(int x0, int y0, int dx, int dy, int n) const {
    const Byte c = band_.At(x0, y0);
    if (c == bg_) return false;
    for (int i = 1; i < n; ++i) {
      if (band_.At(x0 + i * dx, y0 + i * dy) != c) return false;
    }
    return true;
  }
  // Strips solid lines from the edges inwards, rows before columns, so that a column is judged
  // only over the rows that remain. Lines in the background colour stay.
  void FindBody() {
    left_ = top_ = 0;
    right_ = band_.width;
    bottom_ = band_.height;
    while (top_ < bottom_ && UniformOther(0, top_, 1, 0, band_.width)) ++top_;
    while (bottom_ > top_ && UniformOther(0, bottom_ - 1, 1, 0, band_.width)) --bottom_;
    const int rows = bottom_ - top_;
    // With no rows left, the column test would still read a pixel at top_, which may lie below the
    // image.
    if (rows == 0) return;
    while (left_ < right_ && UniformOther(left_, top_, 0, 1, rows)) ++left_;
    while (right_ > left_ && UniformOther(right_ - 1, top_, 0, 1, rows)) --right_;
  }

  const IndexedImage& band_;
  Byte bg_;
  int left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
};

// One 8-pixel cell of the band read at glyph row `top`.
struct CellRead {
  Pattern pattern = 0;
  int ink = 0;      // ink pixels in the cell's columns, all rows
  int outside = 0;  // of them, those above or below the glyph's rows
};

CellRead ReadCell(const Ink& ink, int x0, int top, int width) {
  CellRead cell;
  for (int y = ink.Top(); y < ink.Bottom(); ++y) {
    for (int k = 0; k < kGlyphSize; ++k) {
      const int x = x0 + k;
      // Columns beyond the band's sides count as blank, so a cell cut by an edge can still be
      // read.
      if (x < 0 || x >= width || !ink.At(x, y)) continue;
      ++cell.ink;
      const int r = y - top;
      if (r < 0 || r >= kGlyphSize) {
        ++cell.outside;
      } else {
        cell.pattern |= Pattern{1} << (r * kGlyphSize + k);
      }
    }
  }
  return cell;
}

// A shifted grid begins with a cell cut by the left edge: phase 3 puts cells at -5, 3, 11 and so
// on.
int FirstCellX(int phase) { return phase == 0 ? 0 : phase - kGlyphSize; }

// The ink that exact glyphs explain when glyph rows start at `top` and cells at `phase`.
int Explained(const Ink& ink, const GlyphTable& glyphs, int top, int phase, int width) {
  int explained = 0;
  for (int x0 = FirstCellX(phase); x0 < width; x0 += kGlyphSize) {
    const CellRead cell = ReadCell(ink, x0, top, width);
    // A cell counts in full or not at all: one stray pixel, or ink above or below the glyph's
    // rows, loses all its ink for this grid.
    if (cell.ink > 0 && cell.outside == 0 && glyphs.byPattern.count(cell.pattern)) {
      explained += cell.ink;
    }
  }
  return explained;
}

Byte InkColor(const Ink& ink, int x0, int width, Byte background) {
  std::array<int, 256> counts{};
  for (int y = ink.Top(); y < ink.Bottom(); ++y) {
    for (int x = std::max(x0, 0); x < std::min(x0 + kGlyphSize, width); ++x) {
      if (ink.At(x, y)) ++counts[ink.Color(x, y)];
    }
  }
  // The commonest ink colour; on a tie the lowest index wins, as max_element returns the first
  // maximum.
  const auto most = std::max_element(counts.begin(), counts.end());
  return *most == 0 ? background : static_cast<Byte>(most - counts.begin());
}

}  // namespace

std::optional<BandText> ReadBandText(const IndexedImage& band, const BitmapFont& font) {
  // A pattern has 64 bits, which fits 8x8 glyphs only.
  if (font.width != kGlyphSize || font.height != kGlyphSize || band.width == 0) return {};
  const GlyphTable glyphs(font);
  const Byte background = BackgroundOf(band);
  const Ink ink(band, background);
  // Starting at -1 lets the first grid win even with nothing explained. Later ones must be
  // strictly better, so ties keep the topmost row and the smallest phase.
  int bestTop = ink.Top(), bestPhase = 0, bestExplained = -1;
  // Goes one row past the last full fit, for glyphs whose bottom row is cut off: a body of rows 0
  // to 7 tries tops 0 and 1. A body lower than a glyph tries its first row only.
  for (int top = ink.Top(); top <= std::max(ink.Top(), ink.Bottom() - kGlyphSize + 1); ++top) {
    for (int phase = 0; phase < kGlyphSize; ++phase) {
      const int explained = Explained(ink, glyphs, top, phase, band.width);
      if (explained > bestExplained) {
        bestTop = top, bestPhase = phase, bestExplained = explained;
      }
    }
  }
  const int total = ink.Total();
  // Up to a tenth of the ink may stay unexplained: of 200 pixels, 20 pass and 21 don't. A band
  // without ink passes and reads as spaces.
  if ((total - bestExplained) * 10 > total) return {};

  const int length = (band.width + kGlyphSize - 1) / kGlyphSize;
  BandText read{background, std::string(length, ' '), std::vector<Byte>(length, background)};
  for (int x0 = FirstCellX(bestPhase); x0 < band.width; x0 += kGlyphSize) {
    // Rounds the cell to the nearest text column: x0 = 3 gives 0, 4 gives 1 and -5 gives -1, which
    // is skipped. The extra glyph width keeps the dividend positive, because division truncates
    // towards zero and would otherwise put -5 in column 0 as well.
    const int column = (x0 + kGlyphSize / 2 + kGlyphSize) / kGlyphSize - 1;
    if (column < 0 || column >= length) continue;
    const CellRead cell = ReadCell(ink, x0, bestTop, band.width);
    if (cell.ink == 0) continue;
    const auto exact = glyphs.byPattern.find(cell.pattern);
    const Byte c = exact != glyphs.byPattern.end() ? exact->second : glyphs.Nearest(cell.pattern);
    read.text[column] = static_cast<char>(c);
    read.colors[column] = InkColor(ink, x0, band.width, background);
  }
  return read;
}
