// Reads the text of the graphics status band back from its pixels, so that a terminal
// without pixel graphics can show it as characters (8x8 text is unreadable in blocks). The
// text is in the 8x8 bitmap font: each 8-pixel cell of the best alignment is matched with
// the font's glyphs. Uniform rows and columns of another colour at the band's edges (the
// screen around a band drawn inside a viewport) are left out.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "display/fonts.h"
#include "pictures/indexed_image.h"

struct BandText {
  Byte background = 0;       // the band's colour
  std::string text;          // CP437, character i for pixel columns 8i .. 8i + 7
  std::vector<Byte> colors;  // colour of each character (the background for a blank)
  bool operator==(const BandText&) const = default;
};

// The band's text, or nothing when more than a tenth of its ink is not glyphs of the font
// (a picture, or text in another font or size). Needs a font 8 pixels wide and high.
std::optional<BandText> ReadBandText(const IndexedImage& band, const BitmapFont& font);
