// The 8x8 texts of a graphics page as characters over its block picture, so that numbers
// and captions read in a terminal without pixel graphics. A character shows only while its
// glyph's ink is still on the page in the text's colour (later drawing may have covered or
// erased it); texts in the picture's background colour erase and show nothing. Each text
// keeps its characters together (blanks too, but for runs of more than four, where the
// picture shows), from the cell under its left edge, middle or right edge
// as it was justified; horizontal texts only. A text whose cells an earlier one took moves
// to a free row next to its own (the nearer one first), if there is one; else later texts
// win a cell.
#pragma once

#include <vector>

#include "display/fonts.h"
#include "display/graph.h"
#include "pictures/indexed_image.h"
#include "terminal/picture_fit.h"

struct OverlayChar {
  int column = 0, row = 0;  // the terminal cell
  Byte ch = ' ';            // CP437
  Byte color = 0;
  bool operator==(const OverlayChar&) const = default;
};

struct TextOverlay {
  std::vector<OverlayChar> chars;
  IndexedImage rest;  // the picture without the shown glyphs' ink, for the blocks around
};

// `picture` is the page's top part that `box` shows; texts below it are left out. The ink
// of the shown glyphs is painted over in the picture's background in `rest`, so that the
// blocks around a text do not repeat it as specks.
TextOverlay PlaceTexts(const IndexedImage& picture, const std::vector<BitmapText>& texts,
                       const CellBox& box, const BitmapFont& font);
