#include "terminal/text_overlay.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Draws the text's glyphs in its colour, as the canvas does.
void Draw(IndexedImage& image, const BitmapText& t) {
  const BitmapFont& font = Vga8x8Font();
  for (std::size_t i = 0; i < t.text.size(); ++i) {
    const Byte* rows = font.rows + static_cast<unsigned char>(t.text[i]) * font.height;
    for (int r = 0; r < 8; ++r) {
      for (int c = 0; c < 8; ++c) {
        if (rows[r] & (0x80 >> c)) image.Set(t.x + static_cast<int>(i) * 8 + c, t.y + r, t.color);
      }
    }
  }
}

std::string Row(const std::vector<OverlayChar>& chars, int row, int columns) {
  std::string line(columns, '.');
  for (const OverlayChar& c : chars) {
    if (c.row == row) line[c.column] = static_cast<char>(c.ch);
  }
  return line;
}

TEST(PlaceTexts, ShownTextsComeAsCharactersAtTheirCells) {
  IndexedImage page(160, 80, 1);                           // 20 x 10 cells of 8 x 8 pixels
  const BitmapText label{16, 40, 1, false, 14, "  2.00"};  // padded: blanks cover nothing
  const BitmapText covered{80, 8, 1, false, 15, "step"};
  const BitmapText erased{0, 64, 1, false, 1, "gone"};  // in the background colour
  const BitmapText vertical{0, 0, 1, true, 15, "up"};
  for (const BitmapText& t : {label, covered, erased}) Draw(page, t);
  for (int y = 8; y < 16; ++y) page.Set(80 + 8 + 3, y, 2);  // a line over the "t" of "step"
  const CellBox whole{0, 0, 20, 10};
  const TextOverlay overlay =
      PlaceTexts(page, {label, covered, erased, vertical}, whole, Vga8x8Font());
  const std::vector<OverlayChar>& chars = overlay.chars;
  EXPECT_EQ(Row(chars, 5, 20), "....2.00............");
  EXPECT_EQ(Row(chars, 1, 20), "..........s.ep......");
  EXPECT_EQ(Row(chars, 8, 20), "....................");
  EXPECT_EQ(Row(chars, 0, 20), "....................");
  for (const OverlayChar& c : chars) EXPECT_EQ(c.color, c.row == 5 ? 14 : 15);
  // What is left for the blocks: the line and the covered "t" only.
  IndexedImage rest(160, 80, 1);
  for (int y = 8; y < 16; ++y) rest.Set(80 + 8 + 3, y, 2);
  const BitmapFont& font = Vga8x8Font();
  for (int r = 0; r < 8; ++r) {
    for (int c = 0; c < 8; ++c) {
      if ((font.rows['t' * 8 + r] & (0x80 >> c)) && page.At(88 + c, 8 + r) == 15) {
        rest.Set(88 + c, 8 + r, 15);
      }
    }
  }
  EXPECT_TRUE(overlay.rest == rest);
}

// A text 40 pixels wide from pixel 40 on a picture of 160 pixels shown on 10 cells from
// cell 2: its left edge falls in the picture's cell 2, its middle (60) in cell 3, its right
// edge (79) in cell 4; the characters keep together from the edge or middle it was
// justified by.
TEST(PlaceTexts, TextKeepsItsCharactersTogetherByItsJustificationOnFewerCells) {
  const struct {
    int justify;
    const char* row;
  } cases[] = {
      {bgi::LeftText, "....12.50....."},
      {bgi::CenterText, "...12.50......"},
      {bgi::RightText, "..12.50......."},
  };
  for (const auto& c : cases) {
    IndexedImage page(160, 80, 0);
    BitmapText text{40, 32, 1, false, 7, "12.50"};
    text.justify = c.justify;
    Draw(page, text);
    const CellBox box{2, 1, 10, 5};
    const std::vector<OverlayChar> chars = PlaceTexts(page, {text}, box, Vga8x8Font()).chars;
    EXPECT_EQ(Row(chars, 1 + 36 * 5 / 80, 14), c.row) << c.justify;
  }
}

// Right-justified texts (the y-axis numbers) end in the cell under their right edge, away
// from the left edge where clamping would hide a cell too far left: 40 pixels wide on a
// picture of 160 pixels over 10 cells from cell 2, so cells are 16 pixels.
TEST(PlaceTexts, RightJustifiedTextsEndInTheCellOfTheirRightEdge) {
  const struct {
    int x;  // the right edge is x + 39
    const char* row;
  } cases[] = {
      {56, "...12.50......"},   // edge 95, the last pixel of cell 5
      {64, "....12.50....."},   // edge 103, cell 6
      {96, "......12.50..."},   // edge 135, cell 8
      {120, ".......12.50.."},  // edge 159, the last cell
  };
  for (const auto& c : cases) {
    IndexedImage page(160, 80, 0);
    BitmapText text{c.x, 32, 1, false, 7, "12.50"};
    text.justify = bgi::RightText;
    Draw(page, text);
    const CellBox box{2, 1, 10, 5};
    const std::vector<OverlayChar> chars = PlaceTexts(page, {text}, box, Vga8x8Font()).chars;
    EXPECT_EQ(Row(chars, 1 + 36 * 5 / 80, 14), c.row) << c.x;
  }
}

// Two texts on one row of cells (16 pixels a row here): the later one moves to the free row
// on the side of its middle; with no free row beside it, it stays and wins the shared cells.
TEST(PlaceTexts, ATextWhoseCellsAreTakenMovesToAFreeRowBesideItsOwn) {
  IndexedImage page(160, 80, 0);                        // 20 x 5 cells of 8 x 16 pixels
  const BitmapText title{8, 0, 1, false, 14, "sigma"};  // middle 4: row 0
  const BitmapText label{0, 8, 1, false, 11, "1.26"};   // middle 12: row 0, its lower half
  const BitmapText below{0, 20, 1, false, 11, "1.24"};  // middle 24: row 1
  for (const BitmapText& t : {title, label, below}) Draw(page, t);
  const CellBox box{0, 0, 20, 5};
  const std::vector<OverlayChar> moved = PlaceTexts(page, {title, label}, box, Vga8x8Font()).chars;
  EXPECT_EQ(Row(moved, 0, 20), ".sigma..............");
  EXPECT_EQ(Row(moved, 1, 20), "1.26................");
  const std::vector<OverlayChar> stays =
      PlaceTexts(page, {title, below, label}, box, Vga8x8Font()).chars;
  EXPECT_EQ(Row(stays, 0, 20), "1.26ma..............");
  EXPECT_EQ(Row(stays, 1, 20), "1.24................");
}

// Blanks between words are characters; a long run of them (a text padded to a width) is left
// to the picture, so a line under it still shows.
TEST(PlaceTexts, LongRunsOfBlanksLeaveThePictureUnderThem) {
  IndexedImage page(160, 80, 0);                             // 20 x 10 cells of 8 x 8 pixels
  const BitmapText header{0, 0, 1, false, 14, "ab     cd"};  // five blanks
  const BitmapText words{0, 16, 1, false, 14, "ab    cd"};   // four blanks
  for (const BitmapText& t : {header, words}) Draw(page, t);
  const TextOverlay overlay = PlaceTexts(page, {header, words}, {0, 0, 20, 10}, Vga8x8Font());
  EXPECT_EQ(Row(overlay.chars, 0, 20), "ab.....cd...........");
  EXPECT_EQ(Row(overlay.chars, 2, 20), "ab    cd............");
}

}  // namespace
