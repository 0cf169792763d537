/*
 * Draws a text console or a graphics canvas into a WindowPicture in memory and compares single
 * pixels with the font and palette, so no window is needed. The text tests draw the same console
 * twice, once for each half of the blink.
 */
#include "window/window_picture.h"

#include <gtest/gtest.h>

#include "display/fonts.h"
#include "pictures/terminal_colors.h"

namespace {

// Packs a colour as the picture stores it, red highest: 12, 34, 56 in hex become 0x123456.
std::uint32_t Xrgb(Rgb c) { return static_cast<std::uint32_t>(c.r) << 16 | c.g << 8 | c.b; }

// The cell's pixels against its glyph in the font, in the given colours.
int WrongCellPixels(const WindowPicture& p, int column, int row, Byte ch, std::uint32_t fg,
                    std::uint32_t bg) {
  const BitmapFont& font = Vga8x16Font();
  int wrong = 0;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 8; ++x) {
      // Each character has 16 bytes, one per row, with the leftmost pixel in the top bit; 'A' (65)
      // starts at byte 1040.
      const bool ink = font.rows[ch * 16 + y] & (0x80 >> x);
      // Columns and rows count from 1, pixels from 0: cell (3, 2) starts at x = 16, y = 16.
      wrong += p.At((column - 1) * 8 + x, (row - 1) * 16 + y) != (ink ? fg : bg);
    }
  }
  return wrong;
}

TEST(DrawTextPicture, CellsAreTheirGlyphsInTheirColoursAndBlinkingTextHidesHalfTheTime) {
  TextConsole con;
  con.SetCursorShape(0x20, 0);  // hidden
  con.GotoXY(3, 2);
  con.SetAttr(0x1E);  // yellow on blue
  con.Write("A\xDB");
  con.SetAttr(0x8C);  // blinking light red on black
  con.Write("B");
  WindowPicture on, off;
  DrawTextPicture(con, true, on);
  DrawTextPicture(con, false, off);
  ASSERT_EQ(on.width, 640);
  ASSERT_EQ(on.height, 400);
  const auto& vga = VgaPalette();
  EXPECT_EQ(WrongCellPixels(on, 3, 2, 'A', Xrgb(vga[14]), Xrgb(vga[1])), 0);
  EXPECT_EQ(WrongCellPixels(on, 4, 2, 0xDB, Xrgb(vga[14]), Xrgb(vga[1])), 0);
  EXPECT_EQ(WrongCellPixels(on, 5, 2, 'B', Xrgb(vga[12]), Xrgb(vga[0])), 0);
  // Hidden text is drawn as a blank, which has no ink, so the foreground passed here does not
  // matter.
  EXPECT_EQ(WrongCellPixels(off, 5, 2, ' ', 0, Xrgb(vga[0])), 0);
  EXPECT_EQ(WrongCellPixels(off, 3, 2, 'A', Xrgb(vga[14]), Xrgb(vga[1])), 0);
}

TEST(DrawTextPicture, TheCursorShowsItsScanLinesInTheBlinksOnHalf) {
  TextConsole con;
  con.SetCursorShape(14, 15);
  con.GotoXY(10, 5);
  WindowPicture on, off;
  DrawTextPicture(con, true, on);
  DrawTextPicture(con, false, off);
  const std::uint32_t grey = Xrgb(VgaPalette()[7]);
  for (int x = 72; x < 80; ++x) {
    EXPECT_EQ(on.At(x, 4 * 16 + 14), grey);
    EXPECT_EQ(on.At(x, 4 * 16 + 15), grey);
    EXPECT_EQ(on.At(x, 4 * 16 + 13), 0u);
    EXPECT_EQ(off.At(x, 4 * 16 + 14), 0u);
  }
}

TEST(DrawGraphicsPicture, IsTheVisualPagePixelForPixel) {
  GraphicsCanvas canvas;
  int driver = bgi::kVGA, mode = 2;
  canvas.InitGraph(driver, mode, "");
  canvas.PutPixel(0, 0, 15);
  canvas.PutPixel(639, 479, 4);
  canvas.PutPixel(100, 50, 9);
  WindowPicture p;
  DrawGraphicsPicture(canvas, p);
  ASSERT_EQ(p.width, 640);
  ASSERT_EQ(p.height, 480);
  EXPECT_EQ(p.At(0, 0), Xrgb(canvas.PaletteRgb(15)));
  EXPECT_EQ(p.At(639, 479), Xrgb(canvas.PaletteRgb(4)));
  EXPECT_EQ(p.At(100, 50), Xrgb(canvas.PaletteRgb(9)));
  EXPECT_EQ(p.At(101, 50), Xrgb(canvas.PaletteRgb(0)));
}

}  // namespace
