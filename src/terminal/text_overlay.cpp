#include "terminal/text_overlay.h"

#include <algorithm>

namespace {

// Calls visit(x, y) for every ink pixel of glyph i of the text until it returns false;
// false if one did.
template <typename Visit>
bool ForEachInkPixel(const BitmapText& t, std::size_t i, const BitmapFont& font, Visit visit) {
  const Byte* rows = font.rows + static_cast<unsigned char>(t.text[i]) * font.height;
  const int n = t.size, left = t.x + static_cast<int>(i) * 8 * n;
  for (int r = 0; r < 8 * n; ++r) {
    for (int c = 0; c < 8 * n; ++c) {
      if ((rows[r / n] & (0x80 >> (c / n))) && !visit(left + c, t.y + r)) return false;
    }
  }
  return true;
}

// Every ink pixel of glyph i of the text is on the picture in the text's colour.
bool GlyphShows(const IndexedImage& picture, const BitmapText& t, std::size_t i,
                const BitmapFont& font) {
  return ForEachInkPixel(t, i, font, [&](int x, int y) {
    return x >= 0 && y >= 0 && x < picture.width && y < picture.height &&
           picture.At(x, y) == t.color;
  });
}

// The text shows as characters: horizontal, not in the background, with some ink.
bool Readable(const BitmapText& t, Byte background) {
  return !t.vertical && t.color != background && t.text.find_first_not_of(' ') != std::string::npos;
}

int CellOf(int pixel, int pixels, int cells) {
  return std::clamp(static_cast<int>(static_cast<long long>(pixel) * cells / pixels), 0, cells - 1);
}

// Places the text's shown characters and paints their ink over in `rest`.
void PlaceText(const IndexedImage& picture, const BitmapText& t, const CellBox& box,
               const BitmapFont& font, Byte background, TextOverlay& out) {
  const int length = static_cast<int>(t.text.size());
  const int middleY = t.y + 4 * t.size;
  if (!Readable(t, background) || middleY < 0 || middleY >= picture.height) return;
  const int shown = std::min(length, box.columns);
  const int width = length * 8 * t.size;
  int first = 0;  // the cell of the first character, from the text's justification
  if (t.justify == bgi::RightText) {
    first = CellOf(t.x + width - 1, picture.width, box.columns) - shown + 1;
  } else if (t.justify == bgi::CenterText) {
    first = CellOf(t.x + width / 2, picture.width, box.columns) - shown / 2;
  } else {
    first = CellOf(t.x, picture.width, box.columns);
  }
  first = std::clamp(first, 0, box.columns - shown);
  const int row = box.row + CellOf(middleY, picture.height, box.rows);
  const int firstInk = static_cast<int>(t.text.find_first_not_of(' '));
  const int lastInk = static_cast<int>(t.text.find_last_not_of(' '));
  for (int i = firstInk; i < shown && i <= lastInk; ++i) {
    const auto glyph = static_cast<std::size_t>(i);
    if (!GlyphShows(picture, t, glyph, font)) continue;
    out.chars.push_back({box.column + first + i, row, static_cast<Byte>(t.text[i]), t.color});
    ForEachInkPixel(t, glyph, font, [&](int x, int y) {
      out.rest.Set(x, y, background);
      return true;
    });
  }
}

}  // namespace

TextOverlay PlaceTexts(const IndexedImage& picture, const std::vector<BitmapText>& texts,
                       const CellBox& box, const BitmapFont& font) {
  TextOverlay out{{}, picture};
  if (picture.width == 0 || picture.height == 0 || box.columns <= 0 || box.rows <= 0) return out;
  const Byte background = BackgroundOf(picture);
  for (const BitmapText& t : texts) PlaceText(picture, t, box, font, background, out);
  return out;
}
