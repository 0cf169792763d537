/*
 * Checks the escape sequences that show a picture in a terminal with the kitty graphics protocol,
 * from the Base64 step up to a whole palette picture. KittyImage wraps bytes it is given in one or
 * more commands, and KittyPicture first turns colour numbers into compressed RGB. FromBase64
 * reverses the encoding so that zlib can unpack the payload and the pixels can be compared.
 */
#include "pictures/kitty_image.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

namespace {

TEST(Base64, EncodesTheStandardTestVectors) {
  // RFC 4648, section 10.
  EXPECT_EQ(Base64(""), "");
  EXPECT_EQ(Base64("f"), "Zg==");
  EXPECT_EQ(Base64("fo"), "Zm8=");
  EXPECT_EQ(Base64("foo"), "Zm9v");
  EXPECT_EQ(Base64("foob"), "Zm9vYg==");
  EXPECT_EQ(Base64("fooba"), "Zm9vYmE=");
  EXPECT_EQ(Base64("foobar"), "Zm9vYmFy");
  // The length is given because the bytes include a zero. The two high bytes would come out wrong
  // if they were widened as negative numbers.
  EXPECT_EQ(Base64(std::string("\xff\x00\x80", 3)), "/wCA");
}

TEST(KittyImage, ASmallPictureGoesInOneCommand) {
  const std::string rgb("\xff\x00\x00\x00\x00\xff", 6);  // a red and a blue pixel
  EXPECT_EQ(KittyImage(rgb, 2, 1, 80, 24, 1),
            "\033_Ga=T,f=24,s=2,v=1,c=80,r=24,i=1,z=-1,C=1,q=2,m=0;/wAAAAD/\033\\");
}

TEST(KittyImage, ACompressedPictureSaysSo) {
  // The flag only adds o=z: "xyz" is sent as it stands, so the caller must have compressed the
  // data.
  EXPECT_EQ(KittyImage("xyz", 2, 1, 80, 24, 1, true),
            "\033_Ga=T,f=24,s=2,v=1,c=80,r=24,i=1,o=z,z=-1,C=1,q=2,m=0;eHl6\033\\");
}

TEST(KittyImage, ALargePictureIsSentInChunksOf4096) {
  const std::string rgb(3 * 4096, 'x');  // 16384 base64 characters: four chunks
  const std::string out = KittyImage(rgb, 64, 64, 10, 5, 7);
  std::size_t commands = 0, payload = 0, more = 0;
  for (std::size_t at = 0; (at = out.find("\033_G", at)) != std::string::npos; ++commands) {
    const std::size_t semicolon = out.find(';', at), end = out.find("\033\\", at);
    ASSERT_NE(end, std::string::npos);
    EXPECT_LE(end - semicolon - 1, 4096u);
    payload += end - semicolon - 1;
    if (out.substr(at, semicolon - at).find("m=1") != std::string::npos) ++more;
    // Going on from the terminator keeps the next search from finding the same command again.
    at = end;
  }
  EXPECT_EQ(commands, 4u);
  EXPECT_EQ(more, 3u);  // all but the last announce more
  EXPECT_EQ(payload, 16384u);
  // In the last command m=0 follows the three-character opening directly, without the picture's
  // other keys.
  EXPECT_EQ(out.rfind("m=0;"), out.rfind("\033_G") + 3);
  EXPECT_EQ(out.substr(0, 52), "\033_Ga=T,f=24,s=64,v=64,c=10,r=5,i=7,z=-1,C=1,q=2,m=1;");
}

// Base64 back to bytes, for the picture's payload.
std::string FromBase64(const std::string& text) {
  static const std::string kDigits =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  unsigned bits = 0;
  int count = 0;
  for (char c : text) {
    const std::size_t v = kDigits.find(c);
    if (v == std::string::npos) break;
    bits = (bits << 6) | static_cast<unsigned>(v);
    // A byte is taken once eight bits are waiting. For "Zg==", 25 and 32 give 1632 with count 12;
    // shifting by 4 yields 102, 'f', and '=' ends the loop. Old bits left above count are masked
    // off.
    if ((count += 6) >= 8) out += static_cast<char>((bits >> (count -= 8)) & 0xFF);
  }
  return out;
}

TEST(KittyPicture, SendsTheColoursAsCompressedRgbOverTheGivenCells) {
  IndexedImage picture(3, 2, 0);
  picture.Set(1, 0, 4);
  picture.Set(2, 1, 15);
  std::array<Rgb, 16> palette{};
  palette[4] = Rgb{170, 0, 0};
  palette[15] = Rgb{255, 255, 255};
  const std::string out = KittyPicture(picture, palette, 65, 24, 1);
  ASSERT_EQ(out.substr(0, 55), "\033_Ga=T,f=24,s=3,v=2,c=65,r=24,i=1,o=z,z=-1,C=1,q=2,m=0;");
  // Drops the 55 characters of the header and the two of the closing escape; m=0 shows that there
  // is just one command.
  const std::string zipped = FromBase64(out.substr(55, out.size() - 55 - 2));
  std::string rgb(18, '?');
  // uncompress reads size as the room available and sets it to the bytes written: 3 * 2 pixels of
  // three bytes.
  uLongf size = rgb.size();
  ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(rgb.data()), &size,
                       reinterpret_cast<const Bytef*>(zipped.data()), zipped.size()),
            Z_OK);
  EXPECT_EQ(size, 18u);
  EXPECT_EQ(rgb, std::string("\0\0\0\xaa\0\0\0\0\0"
                             "\0\0\0\0\0\0\xff\xff\xff",
                             18));
}

}  // namespace
