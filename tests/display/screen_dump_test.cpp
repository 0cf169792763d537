/*
 * Checks how a console or graphics screen becomes text, attribute digits or a PNG image. The first
 * two tests compare the returned strings directly, with no files involved. The others share a
 * fixture that gives them a scratch folder, write into it and read the result back.
 * WriteScreenDump gets a path without an extension, and its canvas argument decides the output:
 * null gives a .txt and .attr pair, an active canvas a .png. Failures come back as false plus a
 * message in the error string.
 */
#include "display/screen_dump.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "display/png_writer.h"
#include "support/png_reader.h"
#include "support/test_files.h"

namespace {

// Counts from 0, so console row 24 is index 23. std::getline drops the line end, so comparisons
// cover the row's padding but not its '\n'.
std::string Line(const std::string& text, int index) {
  std::istringstream in(text);
  std::string line;
  for (int i = 0; i <= index; ++i) std::getline(in, line);
  return line;
}

class ScreenDumpFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep tests running at the same time out of each other's
    // folders, which matters because several of them write the same file names.
    dir_ = std::filesystem::temp_directory_path() /
           ("quorvix-dump-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  // Runs even when an ASSERT has ended the test body early, so failed tests leave no folder
  // behind.
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::filesystem::path dir_;
};

}  // namespace

TEST(ScreenText, GivesTwentyFiveRowsOfEightyGlyphsInUtf8) {
  TextConsole console;
  console.GotoXY(1, 1);
  console.Write("Quorvix");
  console.GotoXY(79, 24);
  console.Write("\xc9\xb2");  // ╔ ▓ in the last two cells of row 24
  console.GotoXY(5, 3);
  console.WriteChar(0);  // a zero byte shows as a blank
  const std::string text = ScreenText(console);
  EXPECT_EQ(Line(text, 0), "Quorvix" + std::string(73, ' '));
  EXPECT_EQ(Line(text, 2), std::string(80, ' '));
  EXPECT_EQ(Line(text, 23), std::string(78, ' ') + "╔▓");
  // 24 rows of 80 blanks, plus 7 + 73 and 78 blanks with two 3-byte glyphs, 25 line ends.
  EXPECT_EQ(text.size(), 25u * 80 + 2 * 2 + 25);
  EXPECT_EQ(text.back(), '\n');
}

TEST(ScreenAttributes, GivesTwoLowerCaseHexDigitsPerCell) {
  TextConsole console;
  console.SetAttr(0x1F);
  console.GotoXY(1, 1);
  console.Write("A");
  console.SetAttr(0xCE);
  console.GotoXY(80, 2);
  console.Write("B");
  const std::string attrs = ScreenAttributes(console);
  std::string blanks;  // attribute 7 of a fresh console, 79 cells
  for (int i = 1; i < 80; ++i) blanks += "07";
  EXPECT_EQ(Line(attrs, 0), "1f" + blanks);
  EXPECT_EQ(Line(attrs, 1), blanks + "ce");
  // Each row is 80 cells of two digits plus a line end, 161 characters.
  EXPECT_EQ(attrs.size(), 25u * 161);
}

TEST_F(ScreenDumpFiles, PngRoundTripKeepsSizeAndPixels) {
  constexpr int kWidth = 7, kHeight = 3;
  // The largest values are 180, 160 and 8, so the casts lose nothing. The channels follow
  // different formulas, so swapped channels or a flipped image would show.
  const std::vector<Byte> rgb = RgbImage(kWidth, kHeight, [](int x, int y) {
    return Rgb{static_cast<Byte>(x * 30), static_cast<Byte>(y * 80), static_cast<Byte>(x + y)};
  });
  std::string error;
  ASSERT_TRUE(WritePng(Path("a.png"), kWidth, kHeight, rgb, error)) << error;
  PngImage image;
  ASSERT_TRUE(ReadPng(Path("a.png"), image));
  EXPECT_EQ(image.width, kWidth);
  EXPECT_EQ(image.height, kHeight);
  EXPECT_EQ(image.rgb, rgb);
  // Pixel (x 6, y 2) is the last triple: 180, 160, 8.
  EXPECT_EQ(image.rgb[(2 * kWidth + 6) * 3], 180);
}

TEST_F(ScreenDumpFiles, PngWriterRefusesBadSizesAndPaths) {
  std::string error;
  // A 2 by 2 image needs 12 bytes; 11 is one short.
  EXPECT_FALSE(WritePng(Path("b.png"), 2, 2, std::vector<Byte>(11), error));
  EXPECT_EQ(error, "image size does not match its pixels");
  // Here the empty buffer does match 0 by 0 pixels, so the size itself has to be refused.
  EXPECT_FALSE(WritePng(Path("b.png"), 0, 0, {}, error));
  EXPECT_FALSE(std::filesystem::exists(Path("b.png")));
  const std::string missing = Path("no-such-folder/c.png");
  EXPECT_FALSE(WritePng(missing, 1, 1, {1, 2, 3}, error));
  EXPECT_EQ(error, "cannot create " + missing);
}

TEST_F(ScreenDumpFiles, TextModeDumpWritesTextAndAttributeFiles) {
  TextConsole console;
  console.Write("hello");
  std::string error;
  ASSERT_TRUE(WriteScreenDump(Path("screen-001"), console, nullptr, error)) << error;
  EXPECT_EQ(ReadFile(Path("screen-001.txt")), ScreenText(console));
  EXPECT_EQ(ReadFile(Path("screen-001.attr")), ScreenAttributes(console));
  EXPECT_FALSE(std::filesystem::exists(Path("screen-001.png")));
  EXPECT_FALSE(WriteScreenDump(Path("missing/screen-002"), console, nullptr, error));
  EXPECT_EQ(error, "cannot write " + Path("missing/screen-002.txt"));
}

TEST_F(ScreenDumpFiles, GraphicsModeDumpWritesTheVisualPageAsPng) {
  GraphicsCanvas canvas;
  int driver = bgi::kVGA, mode = 2;
  canvas.InitGraph(driver, mode, "");
  ASSERT_TRUE(canvas.Active());
  canvas.PutPixel(3, 2, 14);
  // The bottom right corner, whose triple is the image's last, at offset 921597 of 921600 bytes.
  canvas.PutPixel(639, 479, 1);
  TextConsole console;
  std::string error;
  ASSERT_TRUE(WriteScreenDump(Path("screen-001"), console, &canvas, error)) << error;
  EXPECT_FALSE(std::filesystem::exists(Path("screen-001.txt")));
  PngImage image;
  ASSERT_TRUE(ReadPng(Path("screen-001.png"), image));
  // These must stop the test on a mismatch, since the lookup below assumes 640 pixels a row and
  // would read past a smaller image.
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 480);
  auto at = [&](int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * 640 + x) * 3;
    return std::vector<Byte>(image.rgb.begin() + i, image.rgb.begin() + i + 3);
  };
  auto rgb = [](Rgb c) { return std::vector<Byte>{c.r, c.g, c.b}; };
  EXPECT_EQ(at(3, 2), rgb(canvas.PaletteRgb(14)));
  EXPECT_EQ(at(639, 479), rgb(canvas.PaletteRgb(1)));
  EXPECT_EQ(at(0, 0), rgb(canvas.PaletteRgb(0)));
  EXPECT_NE(at(3, 2), at(0, 0));  // yellow on black, so the pixel really shows
}
