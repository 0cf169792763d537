#include "pictures/sixel_encoder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>

namespace {

// A sixel decoder for the subset the encoder writes: raster attributes, colour
// definitions in RGB percent, colour selection, repeats, $ and -. Pixels no sixel sets
// stay 255.
struct Decoded {
  IndexedImage image;
  std::map<int, std::array<int, 3>> colors;  // register: percent r, g, b
};

int Number(const std::string& s, std::size_t& i) {
  int n = 0;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
    n = n * 10 + (s[i++] - '0');
  return n;
}

Decoded DecodeSixel(const std::string& s) {
  Decoded d;
  EXPECT_EQ(s.substr(0, 3), "\033Pq");
  EXPECT_EQ(s.substr(s.size() - 2), "\033\\");
  std::size_t i = 3;
  EXPECT_EQ(s[i++], '"');
  int raster[4] = {};  // pan, pad, width, height
  for (int k = 0; k < 4; ++k) {
    if (k > 0) {
      EXPECT_EQ(s[i++], ';');
    }
    raster[k] = Number(s, i);
  }
  EXPECT_EQ(raster[0], 1);
  EXPECT_EQ(raster[1], 1);
  const int width = raster[2], height = raster[3];
  d.image = IndexedImage(width, height, 255);
  int color = 0, x = 0, y0 = 0;
  while (i < s.size() - 2) {
    const char c = s[i];
    if (c == '#') {
      ++i;
      color = Number(s, i);
      if (s[i] == ';') {
        ++i;
        EXPECT_EQ(Number(s, i), 2);  // RGB
        std::array<int, 3> rgb{};
        for (int& v : rgb) {
          ++i;
          v = Number(s, i);
        }
        d.colors[color] = rgb;
      }
    } else if (c == '$') {
      x = 0, ++i;
    } else if (c == '-') {
      x = 0, y0 += 6, ++i;
    } else {
      int repeat = 1;
      if (c == '!') {
        ++i;
        repeat = Number(s, i);
      }
      const int bits = s[i++] - '?';
      for (int k = 0; k < repeat; ++k, ++x) {
        for (int r = 0; r < 6; ++r) {
          if ((bits >> r) & 1) {
            EXPECT_LT(x, width);
            EXPECT_LT(y0 + r, height);
            if (x < width && y0 + r < height) d.image.Set(x, y0 + r, static_cast<Byte>(color));
          }
        }
      }
    }
  }
  return d;
}

TEST(EncodeSixel, ATinyPictureIsWrittenAsExpected) {
  IndexedImage image(5, 2);  // background 0, a red run on the lower row from x = 1
  for (int x = 1; x < 5; ++x) image.Set(x, 1, 4);
  const std::vector<Rgb> palette = {{0, 0, 0}, {}, {}, {}, {170, 0, 0}};
  // Colour 0: bits row 0 and 1 at x 0 ('?' + 3 = 'B'), then row 0 only ('@') four times;
  // colour 4: nothing at x 0 ('?'), then row 1 ('A') four times. 170/255 is 67 percent.
  EXPECT_EQ(EncodeSixel(image, palette), "\033Pq\"1;1;5;2#0;2;0;0;0#4;2;67;0;0#0B!4@$#4?!4A\033\\");
}

TEST(EncodeSixel, DecodingGivesThePictureBack) {
  IndexedImage image(23, 14);  // three bands, the last one partial
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x)
      image.Set(x, y, static_cast<Byte>((x * 7 + y * 3) % 5 == 0 ? (x + y) % 16 : 2));
  }
  std::vector<Rgb> palette;
  for (int c = 0; c < 16; ++c)
    palette.push_back(Rgb{Byte(c * 17), Byte(255 - c * 17), Byte(c * 5)});
  const Decoded d = DecodeSixel(EncodeSixel(image, palette));
  EXPECT_EQ(d.image, image);
  for (const auto& [c, rgb] : d.colors) {
    EXPECT_EQ(rgb[0], (c * 17 * 100 + 127) / 255) << c;
    EXPECT_EQ(rgb[1], ((255 - c * 17) * 100 + 127) / 255) << c;
  }
}

// The colour to leave clear gets no sixels and no register, and the image a transparent
// background, so the text under those pixels shows; a picture without it is sent as ever.
TEST(EncodeSixel, PixelsOfTheClearColourAreLeftUnpainted) {
  IndexedImage image(3, 1);
  image.Set(1, 0, 16);
  const std::vector<Rgb> palette = {{0, 0, 0}};
  EXPECT_EQ(EncodeSixel(image, palette, 16), "\033P0;1q\"1;1;3;1#0;2;0;0;0#0@?@\033\\");
  image.Set(1, 0, 0);
  EXPECT_EQ(EncodeSixel(image, palette, 16), "\033Pq\"1;1;3;1#0;2;0;0;0#0@@@\033\\");
}

}  // namespace
