// A picture in Unicode block characters on a grid of terminal cells. Quadrants: a cell
// shows 2x2 blocks in its most frequent colour (the picture's background among equals) and
// its most frequent other colour, which every block holding any other colour takes, so thin
// lines survive. Half blocks (fonts without quadrants, as the Linux console's): an upper and
// a lower block, each in its most frequent colour but the picture's background, if any.
#pragma once

#include <vector>

#include "pictures/indexed_image.h"

enum class BlockShape { Quadrants, HalfBlocks };

struct BlockCell {
  char32_t glyph = U' ';
  Byte fg = 0, bg = 0;  // colour numbers of the picture
  bool operator==(const BlockCell&) const = default;
};

// The picture scaled onto columns x rows cells, row by row from the top-left cell.
std::vector<BlockCell> RenderBlocks(const IndexedImage& image, int columns, int rows,
                                    BlockShape shape);
