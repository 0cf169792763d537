/*
 * Writes a picture as sixel text in bands of six pixel rows. EncodeSixel emits the header and the
 * colour registers, then AppendBand collects a column bitmask per colour for each band and
 * AppendColorLine writes each one as run-length coded characters. The colours of a band are drawn
 * over one another from its left edge, each setting its own pixels.
 */
#include "pictures/sixel_encoder.h"

#include <algorithm>
#include <array>

namespace {

constexpr int kBandRows = 6;
constexpr int kMinRun = 4;  // shorter runs are cheaper written out

// Sixel colour parts run from 0 to 100; adding 127 rounds to the nearest, so 170 gives 17127 / 255
// = 67.
int Percent(Byte v) { return (v * 100 + 127) / 255; }

void AppendRun(std::string& out, char sixel, int count) {
  // Four equal sixels take three characters as "!4~"; three would take as many coded as plain.
  if (count >= kMinRun) {
    out += '!';
    out += std::to_string(count);
    out += sixel;
  } else {
    out.append(count, sixel);
  }
}

// One colour's sixels across a band, run-length coded, empty sixels at the end left out.
void AppendColorLine(std::string& out, const std::vector<Byte>& bits) {
  std::size_t end = bits.size();
  while (end > 0 && bits[end - 1] == 0) --end;
  for (std::size_t x = 0; x < end;) {
    std::size_t run = 1;
    while (x + run < end && bits[x + run] == bits[x]) ++run;
    // The six bits, 0 to 63, map to the characters '?' to '~'.
    AppendRun(out, static_cast<char>('?' + bits[x]), static_cast<int>(run));
    x += run;
  }
}

void AppendBand(std::string& out, const IndexedImage& image, int y0, int clear) {
  // The last band may have fewer than six rows; its missing rows leave their bits at 0.
  const int rows = std::min(kBandRows, image.height - y0);
  std::array<std::vector<Byte>, 256> bits;
  std::vector<int> colors;
  for (int r = 0; r < rows; ++r) {
    for (int x = 0; x < image.width; ++x) {
      const Byte c = image.At(x, y0 + r);
      if (c == clear) continue;
      // A colour gets its column masks at its first pixel in the band, which also lists it once.
      if (bits[c].empty()) {
        bits[c].assign(image.width, 0);
        colors.push_back(c);
      }
      // Bit 0 is the top row: pixels in rows 0 and 2 give 1 | 4 = 5, written as 'D'.
      bits[c][x] |= static_cast<Byte>(1 << r);
    }
  }
  // Makes the output independent of where in the band each colour first appears.
  std::sort(colors.begin(), colors.end());
  for (std::size_t i = 0; i < colors.size(); ++i) {
    // '$' goes back to the left edge of the same band, where '-' moves on to the next.
    if (i > 0) out += '$';
    out += '#';
    out += std::to_string(colors[i]);
    AppendColorLine(out, bits[colors[i]]);
  }
}

}  // namespace

std::string EncodeSixel(const IndexedImage& image, const std::vector<Rgb>& palette, int clear) {
  std::array<bool, 256> used{};
  for (Byte c : image.pixels) used[c] = true;
  // The parameter 1 tells the terminal to leave pixels that no sixel sets as they are, which is
  // how the clear colour shows through.
  const bool transparent = clear >= 0 && clear < 256 && used[clear];
  std::string out = std::string(transparent ? "\033P0;1q" : "\033Pq") + "\"1;1;" +
                    std::to_string(image.width) + ";" + std::to_string(image.height);
  for (int c = 0; c < 256; ++c) {
    if (!used[c] || c == clear) continue;
    const Rgb rgb = c < static_cast<int>(palette.size()) ? palette[c] : Rgb{};
    out += "#" + std::to_string(c) + ";2;" + std::to_string(Percent(rgb.r)) + ";" +
           std::to_string(Percent(rgb.g)) + ";" + std::to_string(Percent(rgb.b));
  }
  for (int y0 = 0; y0 < image.height; y0 += kBandRows) {
    if (y0 > 0) out += '-';
    AppendBand(out, image, y0, clear);
  }
  out += "\033\\";
  return out;
}
