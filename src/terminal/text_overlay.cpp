#include "terminal/text_overlay.h"

#include <algorithm>
#include <string>
#include <vector>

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

// Blanks between words stay characters up to this many in a row; a longer run (a text
// padded to a width) is layout, where the picture under it shows as on the page.
constexpr int kMaxBlankRun = 4;

// The blank at i lies in a run of more than kMaxBlankRun blanks.
bool InLongBlankRun(const std::string& text, int i) {
  if (text[i] != ' ') return false;
  int first = i, last = i;
  while (first > 0 && text[first - 1] == ' ') --first;
  while (last + 1 < static_cast<int>(text.size()) && text[last + 1] == ' ') ++last;
  return last - first + 1 > kMaxBlankRun;
}

// The text shows as characters: horizontal, not in the background, with some ink.
bool Readable(const BitmapText& t, Byte background) {
  return !t.vertical && t.color != background && t.text.find_first_not_of(' ') != std::string::npos;
}

int CellOf(int pixel, int pixels, int cells) {
  return std::clamp(static_cast<int>(static_cast<long long>(pixel) * cells / pixels), 0, cells - 1);
}

// The cells of the box that placed characters hold.
class TakenCells {
 public:
  explicit TakenCells(const CellBox& box)
      : columns_(box.columns), rows_(box.rows), taken_(box.columns * box.rows) {}
  // Columns first .. last of row `row` (of the box) are all free.
  bool Free(int row, int first, int last) const {
    if (row < 0 || row >= rows_) return false;
    for (int c = first; c <= last; ++c) {
      if (taken_[row * columns_ + c]) return false;
    }
    return true;
  }
  void Take(int row, int column) { taken_[row * columns_ + column] = true; }

 private:
  int columns_, rows_;
  std::vector<bool> taken_;
};

// The row of the box for a text whose middle is at pixel row middleY and whose characters
// cover columns first .. last: its own, else the free one of the rows next to it nearer to
// its middle first, else its own.
int RowFor(int middleY, int pictureHeight, int first, int last, const TakenCells& taken, int rows) {
  const int own = CellOf(middleY, pictureHeight, rows);
  if (taken.Free(own, first, last)) return own;
  const bool lowerHalf = 2LL * middleY * rows >= (2LL * own + 1) * pictureHeight;
  for (const int row : {lowerHalf ? own + 1 : own - 1, lowerHalf ? own - 1 : own + 1}) {
    if (taken.Free(row, first, last)) return row;
  }
  return own;
}

// The cell (of the box) of the text's first character, from its justification.
int FirstCell(const BitmapText& t, int shown, int pictureWidth, const CellBox& box) {
  const int width = static_cast<int>(t.text.size()) * 8 * t.size;
  int first = 0;
  if (t.justify == bgi::RightText) {
    first = CellOf(t.x + width - 1, pictureWidth, box.columns) - shown + 1;
  } else if (t.justify == bgi::CenterText) {
    first = CellOf(t.x + width / 2, pictureWidth, box.columns) - shown / 2;
  } else {
    first = CellOf(t.x, pictureWidth, box.columns);
  }
  return std::clamp(first, 0, box.columns - shown);
}

// Places the text's shown characters and paints their ink over in `rest`.
void PlaceText(const IndexedImage& picture, const BitmapText& t, const CellBox& box,
               const BitmapFont& font, Byte background, TakenCells& taken, TextOverlay& out) {
  const int middleY = t.y + 4 * t.size;
  if (!Readable(t, background) || middleY < 0 || middleY >= picture.height) return;
  const int shown = std::min(static_cast<int>(t.text.size()), box.columns);
  const int first = FirstCell(t, shown, picture.width, box);
  const int firstInk = static_cast<int>(t.text.find_first_not_of(' '));
  const int lastInk = std::min(static_cast<int>(t.text.find_last_not_of(' ')), shown - 1);
  if (firstInk > lastInk) return;
  const int row =
      RowFor(middleY, picture.height, first + firstInk, first + lastInk, taken, box.rows);
  for (int i = firstInk; i <= lastInk; ++i) {
    const auto glyph = static_cast<std::size_t>(i);
    if (InLongBlankRun(t.text, i) || !GlyphShows(picture, t, glyph, font)) continue;
    out.chars.push_back(
        {box.column + first + i, box.row + row, static_cast<Byte>(t.text[i]), t.color});
    taken.Take(row, first + i);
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
  TakenCells taken(box);
  for (const BitmapText& t : texts) PlaceText(picture, t, box, font, background, taken, out);
  return out;
}
