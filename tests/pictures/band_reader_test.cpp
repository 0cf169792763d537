/*
 * Draws known text into small images and checks that ReadBandText returns the characters, their
 * colours and the background, or no value for pixels that are not text. TinyFont supplies the same
 * glyph bits to DrawText, which paints them, and to ReadBandText, which has to recognise them. The
 * bands are 64 by 10 pixels: eight 8x8 characters across, with two rows to spare.
 */
#include "pictures/band_reader.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

// A font with three glyphs; every other byte is blank.
struct TinyFont {
  // Eight bytes for each character code, one per pixel row: 'A' is 65, so its rows start at 65 * 8
  // = 520.
  std::array<Byte, 256 * 8> rows{};
  // The font gets the address of rows while they are blank; the constructor body fills in the
  // glyphs afterwards.
  BitmapFont font{8, 8, rows.data()};
  TinyFont() {
    Glyph('A', {0x18, 0x3C, 0x66, 0x66, 0x7E, 0x66, 0x66, 0x00});
    Glyph('B', {0xFC, 0x66, 0x66, 0x7C, 0x66, 0x66, 0xFC, 0x00});
    Glyph('x', {0x00, 0x00, 0xC6, 0x6C, 0x38, 0x6C, 0xC6, 0x00});
  }
  void Glyph(char c, std::array<Byte, 8> bits) {
    for (int r = 0; r < 8; ++r) rows[static_cast<Byte>(c) * 8 + r] = bits[r];
  }
};

// Draws text as the graphics canvas does with the 8x8 font: glyph rows top .. top + 7.
void DrawText(IndexedImage& image, const TinyFont& f, int left, int top, const std::string& text,
              Byte color) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    for (int r = 0; r < 8; ++r) {
      const Byte bits = f.rows[static_cast<Byte>(text[i]) * 8 + r];
      for (int k = 0; k < 8; ++k) {
        const int x = left + 8 * static_cast<int>(i) + k, y = top + r;
        // The highest bit is the leftmost pixel: 0x18, the top row of 'A', sets k = 3 and 4.
        // Pixels past the right or bottom edge are dropped, but left and top must not be negative.
        if ((bits & (0x80 >> k)) && x < image.width && y < image.height) image.Set(x, y, color);
      }
    }
  }
}

constexpr Byte kGrey = 7, kBlack = 0;
constexpr int kBandWidth = 64, kBandHeight = 10;

TEST(ReadBandText, ReadsTextDrawnAtTheBottomLeftOfTheBand) {
  const TinyFont f;
  IndexedImage band(kBandWidth, kBandHeight, kGrey);
  DrawText(band, f, 1, kBandHeight - 8, "AB x", kBlack);
  const auto read = ReadBandText(band, f.font);
  ASSERT_TRUE(read.has_value());
  // The result spans the band, 64 / 8 = 8 characters, so blanks follow the four drawn ones.
  EXPECT_EQ(read->text, "AB x    ");
  EXPECT_EQ(read->background, kGrey);
  EXPECT_EQ(read->colors[0], kBlack);
  EXPECT_EQ(read->colors[2], kGrey);  // a blank has the band's colour
}

TEST(ReadBandText, IgnoresTheScreenAroundABandDrawnInsideAViewport) {
  const TinyFont f;
  IndexedImage band(kBandWidth, kBandHeight, kGrey);
  for (int x = 0; x < kBandWidth; ++x) band.Set(x, 0, kBlack);   // row above the band
  for (int y = 0; y < kBandHeight; ++y) band.Set(0, y, kBlack);  // column left of it
  DrawText(band, f, 2, kBandHeight - 8, "BAx", kBlack);
  const auto read = ReadBandText(band, f.font);
  ASSERT_TRUE(read.has_value());
  // From x = 2 the eighth cell would end at column 65, beyond the band, yet it still reads as a
  // blank.
  EXPECT_EQ(read->text, "BAx     ");
}

TEST(ReadBandText, KeepsTheColourOfEachCharacter) {
  const TinyFont f;
  IndexedImage band(kBandWidth, kBandHeight, kBlack);
  DrawText(band, f, 8, 1, "A", 4);
  DrawText(band, f, 16, 1, "B", 14);
  const auto read = ReadBandText(band, f.font);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->text, " AB     ");
  EXPECT_EQ(read->colors[1], 4);
  EXPECT_EQ(read->colors[2], 14);
}

TEST(ReadBandText, ABlankBandReadsAsBlanks) {
  const TinyFont f;
  const auto read = ReadBandText(IndexedImage(kBandWidth, kBandHeight, kBlack), f.font);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->text, std::string(8, ' '));
}

TEST(ReadBandText, APictureIsNoText) {
  const TinyFont f;
  IndexedImage band(kBandWidth, kBandHeight, kBlack);
  // The line drops one row every three columns and starts again at row 0 at x = 30.
  for (int x = 0; x < kBandWidth; ++x) band.Set(x, (x / 3) % kBandHeight, 10);  // a zigzag line
  EXPECT_FALSE(ReadBandText(band, f.font).has_value());
}

TEST(ReadBandText, TextTwiceTheSizeIsNoText) {
  const TinyFont f;
  // At 32 by 5 pixels this cuts off glyph rows 5 to 7; doubling then turns each remaining pixel
  // into a 2x2 block.
  IndexedImage small(kBandWidth / 2, kBandHeight / 2, kGrey);
  IndexedImage band(kBandWidth, kBandHeight, kGrey);
  DrawText(small, f, 0, 0, "AB", kBlack);
  for (int y = 0; y < kBandHeight; ++y) {
    for (int x = 0; x < kBandWidth; ++x) band.Set(x, y, small.At(x / 2, y / 2));
  }
  EXPECT_FALSE(ReadBandText(band, f.font).has_value());
}

}  // namespace
