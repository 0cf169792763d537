/*
 * Renders the console as text and attribute files, or an active canvas as one PNG. WriteScreenDump
 * makes the choice; the canvas path goes through VisualPageImage and RgbImage to WritePng, which
 * checks the byte count against the same width and height.
 */
#include "display/screen_dump.h"

#include <fstream>

#include "display/console.h"
#include "display/png_writer.h"
#include "text/cp437.h"

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

bool WriteTextFile(const std::string& path, const std::string& text, std::string& error) {
  // Binary mode keeps "\n" as one byte on every platform.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  // Tested after close(), so one check covers a failed open, write or final flush.
  if (!out) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace

std::string ScreenText(const TextConsole& console) {
  std::string text;
  // Console rows and columns count from 1, unlike the pixels below, which count from 0.
  for (int row = 1; row <= TextConsole::kRows; ++row) {
    text += Cp437ToUtf8(console.RowText(row));
    text += '\n';
  }
  return text;
}

std::string ScreenAttributes(const TextConsole& console) {
  std::string text;
  // With 25 rows of 80 cells this is 25 * 161 = 4025 bytes, the exact final length.
  text.reserve(TextConsole::kRows * (TextConsole::kCols * 2 + 1));
  for (int row = 1; row <= TextConsole::kRows; ++row) {
    for (int column = 1; column <= TextConsole::kCols; ++column) {
      const Byte attr = console.At(column, row).attr;
      text += kHexDigits[attr >> 4];
      text += kHexDigits[attr & 0x0F];
    }
    text += '\n';
  }
  return text;
}

// Calls pixel with x running fastest, the order WritePng expects; a 2 by 1 image gives 6 bytes.
std::vector<Byte> RgbImage(int width, int height, const std::function<Rgb(int x, int y)>& pixel) {
  std::vector<Byte> rgb;
  rgb.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Rgb c = pixel(x, y);
      rgb.insert(rgb.end(), {c.r, c.g, c.b});
    }
  }
  return rgb;
}

std::vector<Byte> VisualPageImage(const GraphicsCanvas& canvas) {
  const int page = canvas.VisualPage();
  return RgbImage(canvas.Width(), canvas.Height(),
                  [&](int x, int y) { return canvas.PaletteRgb(canvas.PagePixel(page, x, y)); });
}

bool WriteScreenDump(const std::string& base, const TextConsole& console,
                     const GraphicsCanvas* canvas, std::string& error) {
  if (canvas && canvas->Active()) {
    return WritePng(base + ".png", canvas->Width(), canvas->Height(), VisualPageImage(*canvas),
                    error);
  }
  // A failed text file stops the attribute file from being tried, so error names the first
  // failure; if only the second fails, the text file stays.
  return WriteTextFile(base + ".txt", ScreenText(console), error) &&
         WriteTextFile(base + ".attr", ScreenAttributes(console), error);
}
