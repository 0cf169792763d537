/*
 * Turns a picture into terminal cells by counting colours. RenderBlocks finds the picture's
 * background once, sets up a BlockGrid that maps block numbers to source pixels, and walks the
 * cells row by row. For each cell, QuadrantCell or HalfBlockCell fills the histograms of one
 * shared Workspace and picks a glyph and two colours from them. Both clear the workspace first, so
 * no counts carry over from the cell before.
 */
#include "pictures/block_renderer.h"

#include <algorithm>
#include <array>

namespace {

// Quadrant characters by mask: 1 upper left, 2 upper right, 4 lower left, 8 lower right.
constexpr std::array<char32_t, 16> kQuadrants = {
    U' ',      U'\u2598', U'\u259D', U'\u2580', U'\u2596', U'\u258C', U'\u259E', U'\u259B',
    U'\u2597', U'\u259A', U'\u2590', U'\u259C', U'\u2584', U'\u2599', U'\u259F', U'\u2588',
};
constexpr char32_t kUpperHalf = U'\u2580';

struct Box {
  SourceSpan x, y;
};

// Colour counts of one cell or block.
struct Histogram {
  std::array<int, 256> counts{};
  std::vector<Byte> present;

  void Add(const IndexedImage& image, Box box) {
    for (int y = box.y.first; y < box.y.last; ++y) {
      for (int x = box.x.first; x < box.x.last; ++x) {
        const Byte c = image.At(x, y);
        // A colour enters `present` only when its count leaves zero, so each is listed once and
        // the searches need not scan all 256 counts.
        if (counts[c]++ == 0) present.push_back(c);
      }
    }
  }
  // The most frequent colour but `except` (the lowest number on a tie); `except` if none.
  Byte MostFrequent(int except = -1) const {
    // An `except` of -1 matches no colour. Something must have been counted in that case, or the
    // -1 would come back as 255.
    int best = -1;
    for (Byte c : present) {
      if (c == except) continue;
      if (best < 0 || counts[c] > counts[best] || (counts[c] == counts[best] && c < best)) best = c;
    }
    return static_cast<Byte>(best < 0 ? except : best);
  }
  // The most frequent colour, `preferred` among equals, else the lowest number.
  Byte MostFrequentPreferring(Byte preferred) const {
    const Byte best = MostFrequent();
    return counts[preferred] == counts[best] ? preferred : best;
  }
  bool Has(Byte c) const { return counts[c] > 0; }
  void Clear() {
    // Only the counts listed in `present` can be nonzero, so resetting those is enough.
    for (Byte c : present) counts[c] = 0;
    present.clear();
  }
  // Compares numbers of distinct colours: with 3 and 7 present and c = 3, 2 > 1 holds; with 3
  // alone, 1 > 1 does not.
  bool HasOtherThan(Byte c) const { return present.size() > (Has(c) ? 1u : 0u); }
};

class BlockGrid {
 public:
  BlockGrid(const IndexedImage& image, int columns, int rows, int perX, int perY)
      : image_(image), subColumns_(columns * perX), subRows_(rows * perY) {}
  Box Block(int bx, int by) const {
    return {SpanOfScaled(bx, subColumns_, image_.width), SpanOfScaled(by, subRows_, image_.height)};
  }

 private:
  // Held by reference, so the picture must outlive the grid.
  const IndexedImage& image_;
  int subColumns_, subRows_;
};

// Histograms reused from cell to cell: four blocks and the whole cell.
struct Workspace {
  std::array<Histogram, 4> blocks;
  Histogram cell;
  void Clear() {
    for (Histogram& h : blocks) h.Clear();
    cell.Clear();
  }
};

BlockCell QuadrantCell(const IndexedImage& image, const BlockGrid& grid, int cx, int cy,
                       Byte background, Workspace& work) {
  work.Clear();
  auto& blocks = work.blocks;
  Histogram& cell = work.cell;
  for (int k = 0; k < 4; ++k) {
    // Bit 0 of k selects the right column and bit 1 the lower row, the same order as the mask bits
    // of kQuadrants.
    const Box box = grid.Block(2 * cx + (k & 1), 2 * cy + (k >> 1));
    blocks[k].Add(image, box);
    cell.Add(image, box);
  }
  const Byte bg = cell.MostFrequentPreferring(background);
  // In a cell of a single colour there is no other to find, and fg comes back equal to bg.
  const Byte fg = cell.MostFrequent(bg);
  int mask = 0;
  for (int k = 0; k < 4; ++k) {
    // Blocks 1 and 2 holding ink give 2 | 4 = 6, the diagonal U+259E.
    if (blocks[k].HasOtherThan(bg)) mask |= 1 << k;
  }
  if (mask == 0 || fg == bg) return {U' ', bg, bg};
  // With all four blocks inked, a blank on the ink colour fills the cell without needing a block
  // glyph.
  if (mask == 15) return {U' ', fg, fg};
  return {kQuadrants[mask], fg, bg};
}

BlockCell HalfBlockCell(const IndexedImage& image, const BlockGrid& grid, int cx, int cy,
                        Byte background, Workspace& work) {
  work.Clear();
  Histogram& upper = work.blocks[0];
  Histogram& lower = work.blocks[1];
  upper.Add(image, grid.Block(cx, 2 * cy));
  lower.Add(image, grid.Block(cx, 2 * cy + 1));
  const Byte top = upper.MostFrequent(background);
  const Byte bottom = lower.MostFrequent(background);
  // Equal halves need no glyph: a blank shows the one colour as its background.
  if (top == bottom) return {U' ', top, top};
  return {kUpperHalf, top, bottom};
}

}  // namespace

std::vector<BlockCell> RenderBlocks(const IndexedImage& image, int columns, int rows,
                                    BlockShape shape) {
  std::vector<BlockCell> cells(static_cast<std::size_t>(std::max(columns * rows, 0)));
  // Spans are never empty, so a picture without pixels has to stop here or the blocks would read
  // past its data. The caller gets default blank cells.
  if (image.width == 0 || image.height == 0 || columns <= 0 || rows <= 0) return cells;
  const Byte background = BackgroundOf(image);
  const bool quadrants = shape == BlockShape::Quadrants;
  const BlockGrid grid(image, columns, rows, quadrants ? 2 : 1, 2);
  Workspace work;
  for (int cy = 0; cy < rows; ++cy) {
    for (int cx = 0; cx < columns; ++cx) {
      cells[cy * columns + cx] = quadrants ? QuadrantCell(image, grid, cx, cy, background, work)
                                           : HalfBlockCell(image, grid, cx, cy, background, work);
    }
  }
  return cells;
}
