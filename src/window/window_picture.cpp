/*
 * Paints one frame of the program's screen into a pixel buffer that the caller keeps between
 * frames. Both public functions size the buffer first and then write every pixel, so nothing of
 * the previous frame shows through. In text mode the cells go down first and the cursor over them.
 */
#include "window/window_picture.h"

#include "display/fonts.h"
#include "pictures/terminal_colors.h"

namespace {

// The cast comes before the shift so that red moves within 32 unsigned bits: (0xAA, 0x55, 0) gives
// 0x00AA5500.
std::uint32_t Xrgb(Rgb c) { return static_cast<std::uint32_t>(c.r) << 16 | c.g << 8 | c.b; }

// At an unchanged size the old pixels stay in place, so the caller has to overwrite all of them.
void Resize(WindowPicture& picture, int width, int height) {
  picture.width = width;
  picture.height = height;
  picture.pixels.resize(static_cast<std::size_t>(width) * height);
}

// Each glyph row is one byte with its leftmost pixel in bit 7: 0x18 lights columns 3 and 4.
// Nothing is clipped, so the cell must lie wholly inside the picture.
void DrawCell(const BitmapFont& font, Byte ch, std::uint32_t fg, std::uint32_t bg, int left,
              int top, WindowPicture& picture) {
  for (int row = 0; row < font.height; ++row) {
    const Byte bits = font.rows[ch * font.height + row];
    std::uint32_t* out =
        &picture.pixels[static_cast<std::size_t>(top + row) * picture.width + left];
    for (int col = 0; col < font.width; ++col) out[col] = (bits & (0x80 >> col)) ? fg : bg;
  }
}

// The cursor's scan lines (of the 8x16 cell) in the cell's foreground colour.
void DrawCursor(const TextConsole& console, std::uint32_t colour, WindowPicture& picture) {
  // Lines past 15 are cut off by the loop, and a start greater than the end draws no cursor.
  const int start = console.CursorStart() & 0x1F, end = console.CursorEnd() & 0x1F;
  const int left = (console.CursorColumn() - 1) * 8, top = (console.CursorRow() - 1) * 16;
  for (int line = start; line <= end && line < 16; ++line) {
    std::uint32_t* out =
        &picture.pixels[static_cast<std::size_t>(top + line) * picture.width + left];
    for (int col = 0; col < 8; ++col) out[col] = colour;
  }
}

}  // namespace

void DrawTextPicture(const TextConsole& console, bool blinkOn, WindowPicture& picture) {
  Resize(picture, kTextPictureWidth, kTextPictureHeight);
  const BitmapFont& font = Vga8x16Font();
  const auto& palette = VgaPalette();
  for (int row = 1; row <= TextConsole::kRows; ++row) {
    for (int column = 1; column <= TextConsole::kCols; ++column) {
      const Cell& cell = console.At(column, row);
      const std::uint32_t bg = Xrgb(palette[(cell.attr >> 4) & 7]);
      // Attribute 0x9E is yellow (14) on blue (1) with the blink bit set. A hidden glyph is drawn
      // in its background colour, so the cell is still overwritten.
      const bool hidden = (cell.attr & 0x80) && !blinkOn;
      const std::uint32_t fg = hidden ? bg : Xrgb(palette[cell.attr & 15]);
      DrawCell(font, cell.ch, fg, bg, (column - 1) * 8, (row - 1) * 16, picture);
    }
  }
  const int column = console.CursorColumn(), row = console.CursorRow();
  // DrawCursor writes without bounds checks, so a cursor outside the 80x25 cells has to be stopped
  // here.
  if (blinkOn && console.CursorVisible() && column >= 1 && column <= TextConsole::kCols &&
      row >= 1 && row <= TextConsole::kRows) {
    DrawCursor(console, Xrgb(palette[console.At(column, row).attr & 15]), picture);
  }
}

void DrawGraphicsPicture(const GraphicsCanvas& canvas, WindowPicture& picture) {
  Resize(picture, canvas.Width(), canvas.Height());
  // Converting the palette once per frame leaves one table lookup per pixel; PagePixel's values
  // must stay within 0..255.
  std::uint32_t colours[256];
  for (int c = 0; c < 256; ++c) colours[c] = Xrgb(canvas.PaletteRgb(c));
  const int page = canvas.VisualPage();
  for (int y = 0; y < picture.height; ++y) {
    std::uint32_t* out = &picture.pixels[static_cast<std::size_t>(y) * picture.width];
    for (int x = 0; x < picture.width; ++x) out[x] = colours[canvas.PagePixel(page, x, y)];
  }
}
