// Fonts carried by the program: the VGA 8x8 and 8x16 bitmap fonts and the four stroke
// fonts, all indexed by CP437 byte (256 glyphs each). The data is generated at build
// time into the build tree (tools/fontgen), so no font file is read at run time.
// Stroke coordinates are Hershey font units relative to the glyph centre, y downwards;
// a glyph's advance width is right - left. Glyphs a font cannot show have no strokes.
#pragma once

#include <cstdint>

#include "platform/types.h"

struct BitmapFont {
  int width;         // 8
  int height;        // 8 or 16
  const Byte* rows;  // 256 glyphs x height bytes, glyph c at rows[c*height], bit 7 = leftmost pixel
};
const BitmapFont& Vga8x8Font();
const BitmapFont& Vga8x16Font();

struct StrokeVertex {
  std::int8_t x, y;
  bool penDown;  // false: move here without drawing
};
struct StrokeGlyph {
  std::int16_t left, right;
  std::uint16_t first, count;  // vertices[first..first+count)
};
struct StrokeFont {
  const char* name;                    // "Gothic", "Triplex", "SansSerif", "Small"
  std::int16_t top, baseline, bottom;  // y of the capital top, baseline, descender bottom
  const StrokeGlyph* glyphs;           // 256 entries indexed by CP437 byte
  const StrokeVertex* vertices;
  std::uint16_t vertexCount;  // size of vertices
  std::int16_t xHeight;       // y of the top of the small letters
};
// bgiFont: 1 Triplex, 2 Small, 3 SansSerif, 4 Gothic; any other number gives Triplex.
const StrokeFont& StrokeFontOf(int bgiFont);
