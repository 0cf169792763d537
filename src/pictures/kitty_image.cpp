/*
 * Builds the escape strings that make a terminal show a picture. KittyPicture expands colour
 * numbers to RGB bytes, tries to compress them, and hands the result to KittyImage, which encodes
 * it with Base64 and cuts it into control strings. The flag for compression must match the
 * payload, so both are decided from the same result.
 */
#include "pictures/kitty_image.h"

#include <zlib.h>

#include <algorithm>

namespace {

// A multiple of 4, so a cut never splits a group of four base64 characters.
constexpr std::size_t kChunk = 4096;  // base64 characters a control string may carry
constexpr std::string_view kEnd = "\033\\";

std::string RgbBytes(const IndexedImage& image, const std::array<Rgb, 16>& palette) {
  std::string rgb;
  rgb.reserve(image.pixels.size() * 3);
  for (Byte c : image.pixels) {
    // The mask keeps the index inside the 16 colours: number 17 shows as 1.
    const Rgb& p = palette[c & 15];
    rgb += static_cast<char>(p.r);
    rgb += static_cast<char>(p.g);
    rgb += static_cast<char>(p.b);
  }
  return rgb;
}

// The zlib stream of the bytes; empty if compression fails.
std::string Compressed(const std::string& bytes) {
  // compressBound gives the largest size the stream can need; compress2 then overwrites `size`
  // with the length really written, to which the string is cut.
  uLongf size = compressBound(bytes.size());
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                reinterpret_cast<const Bytef*>(bytes.data()), bytes.size(), Z_BEST_SPEED) != Z_OK) {
    return {};
  }
  out.resize(size);
  return out;
}

}  // namespace

std::string Base64(std::string_view bytes) {
  static constexpr std::string_view kDigits =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    unsigned v = 0;
    for (std::size_t k = 0; k < 3; ++k) {
      // Missing bytes of the last group count as zero bits, and the digits that would hold nothing
      // else become '='. A lone 'M' (77) gives the digits 19 and 16, so "TQ==".
      v = (v << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
    }
    for (std::size_t k = 0; k < 4; ++k) {
      out += k <= n ? kDigits[(v >> (18 - 6 * k)) & 63] : '=';
    }
  }
  return out;
}

std::string KittyImage(std::string_view payload, int width, int height, int columns, int rows,
                       int imageId, bool compressed) {
  const std::string data = Base64(payload);
  std::string out;
  // An empty payload still sends one control string, because the first pass runs whatever the
  // size. 5000 characters go out as 4096 with m=1 and 904 with m=0.
  for (std::size_t at = 0; at < data.size() || at == 0; at += kChunk) {
    const bool last = at + kChunk >= data.size();
    out += "\033_G";
    // The size, placement and id belong to the first chunk; later ones carry just the m key and
    // data.
    if (at == 0) {
      out += "a=T,f=24,s=" + std::to_string(width) + ",v=" + std::to_string(height) +
             ",c=" + std::to_string(columns) + ",r=" + std::to_string(rows) +
             ",i=" + std::to_string(imageId) + (compressed ? ",o=z" : "") + ",z=-1,C=1,q=2,";
    }
    out += last ? "m=0;" : "m=1;";
    out.append(data, at, kChunk);
    out += kEnd;
    if (last) break;
  }
  return out;
}

std::string KittyDeleteAll() { return "\033_Ga=d,d=A,q=2\033\\"; }

std::string KittyPicture(const IndexedImage& picture, const std::array<Rgb, 16>& palette,
                         int columns, int rows, int imageId) {
  const std::string rgb = RgbBytes(picture, palette);
  const std::string zipped = Compressed(rgb);
  // An empty string can only mean failure, as even no input compresses to a stream with a header
  // and checksum.
  return KittyImage(zipped.empty() ? rgb : zipped, picture.width, picture.height, columns, rows,
                    imageId, !zipped.empty());
}
