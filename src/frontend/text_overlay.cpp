/*
 * Works out which characters of a text window can stand in for the bitmap texts drawn in a
 * picture. PlaceTexts finds the background colour once and hands the texts one by one to
 * PlaceText, which centres them in the cell box and appends the characters whose glyphs GlyphShows
 * still finds intact. Texts keep their order in the result, and two of them may claim the same
 * cell.
 */
#include "frontend/text_overlay.h"

#include <algorithm>

namespace {

// Every ink pixel of glyph i of the text is on the picture in the text's colour.
bool GlyphShows(const IndexedImage& picture, const BitmapText& t, std::size_t i,
                const BitmapFont& font) {
  // The cast keeps character codes above 127 from indexing before the table where char is signed.
  const Byte* rows = font.rows + static_cast<unsigned char>(t.text[i]) * font.height;
  const int n = t.size, left = t.x + static_cast<int>(i) * 8 * n;
  for (int r = 0; r < 8 * n; ++r) {
    for (int c = 0; c < 8 * n; ++c) {
      // A font pixel covers n by n picture pixels, the top bit being the leftmost: with n = 2, c =
      // 5 tests column 2, mask 0x20. Pixels without ink are not compared, so a glyph with no ink
      // at all passes.
      if (!(rows[r / n] & (0x80 >> (c / n)))) continue;
      const int x = left + c, y = t.y + r;
      if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) return false;
      if (picture.At(x, y) != t.color) return false;
    }
  }
  return true;
}

// Scales a pixel to a cell: pixel 320 of 640 over 80 cells gives 40. The product is taken in long
// long so that it cannot overflow int, and positions outside the picture end in the first or last
// cell.
int CellOf(int pixel, int pixels, int cells) {
  return std::clamp(static_cast<int>(static_cast<long long>(pixel) * cells / pixels), 0, cells - 1);
}

void PlaceText(const IndexedImage& picture, const BitmapText& t, const CellBox& box,
               const BitmapFont& font, Byte background, std::vector<OverlayChar>& out) {
  const int length = static_cast<int>(t.text.size());
  const int middleX = t.x + length * 4 * t.size, middleY = t.y + 4 * t.size;
  if (t.vertical || t.color == background || t.text.find_first_not_of(' ') == std::string::npos ||
      middleY < 0 || middleY >= picture.height) {
    return;
  }
  const int shown = std::min(length, box.columns);
  // A character takes one cell whatever its size, so the text is centred on its middle: 10
  // characters at x = 300, size 1, have middleX 340, cell 42 of 80, and start at 37. The clamp
  // keeps the run inside the box.
  const int first =
      std::clamp(CellOf(middleX, picture.width, box.columns) - shown / 2, 0, box.columns - shown);
  const int row = box.row + CellOf(middleY, picture.height, box.rows);
  const int firstInk = static_cast<int>(t.text.find_first_not_of(' '));
  const int lastInk = static_cast<int>(t.text.find_last_not_of(' '));
  for (int i = std::max(firstInk, 0); i < shown && i <= lastInk; ++i) {
    if (!GlyphShows(picture, t, static_cast<std::size_t>(i), font)) continue;
    out.push_back({box.column + first + i, row, static_cast<Byte>(t.text[i]), t.color});
  }
}

}  // namespace

std::vector<OverlayChar> PlaceTexts(const IndexedImage& picture,
                                    const std::vector<BitmapText>& texts, const CellBox& box,
                                    const BitmapFont& font) {
  std::vector<OverlayChar> out;
  // CellOf divides by the picture's size and clamps to cells - 1, so empty pictures and boxes must
  // stop here.
  if (picture.width == 0 || picture.height == 0 || box.columns <= 0 || box.rows <= 0) return out;
  const Byte background = BackgroundOf(picture);
  for (const BitmapText& t : texts) PlaceText(picture, t, box, font, background, out);
  return out;
}
