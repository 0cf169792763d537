#include "hardcopy/page_dump.h"

#include <gtest/gtest.h>

#include <functional>

#include "hardcopy/dot_matrix.h"
#include "hardcopy/dump_decoder.h"

namespace {

constexpr Integer kTypes[] = {1, 2, 3, 4};

InkPage Page(int width, int height, const std::function<bool(int, int)>& ink) {
  InkPage page(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) page.Set(x, y, ink(x, y));
  }
  return page;
}

// 3 x 3 with ink at (1, 0), (2, 1) and (2, 2).
InkPage TinyPage() {
  InkPage page(3, 3);
  page.Set(1, 0);
  page.Set(2, 1);
  page.Set(2, 2);
  return page;
}

// The bytes of the tiny page worked out by hand: no blank row comes first, one band, and
// the end. 8 needles: column 1 has the top row (bit 7), column 2 rows 1 and 2 (bits 6, 5).
// 24 needles fast: one bit per row from bit 23. High quality: three bits per row from bit 23,
// so column 1 is E0 00 00 and column 2 is 1C 00 00 + 03 80 00; the picture starts in column
// 1, so the head goes to 51 half steps: 25 whole ones and one empty column.
TEST(PageDump, TinyPageGivesTheExactBytesOfEachType) {
  const std::string start = "07 0D 07 0A ", end = " 0D 0A 0D 0A 0D 0A";
  const std::string line8 = "20 20 20 20 20 20 20 1B 4C 03 00 00 80 60";
  const std::string expected[] = {
      start + line8 + " 0D 1B 4A 01 0D 1B 4A 16" + end,
      start + line8 + " 0D 1B 4A 01 " + line8 + " 0D 1B 4A 16" + end,
      start + "1B 24 19 00 1B 2A 28 03 00 00 00 00 80 00 00 60 00 00 0D 1B 4A 1C" + end,
      start + "1B 24 19 00 1B 2A 21 01 00 00 00 00 1B 2A 21 02 00 E0 00 00 1F 80 00 0D 1B 4A 1C" +
          end,
  };
  for (Integer type : kTypes) {
    EXPECT_EQ(DumpPageBytes(type, TinyPage()), Hex(expected[type - 1])) << "type " << type;
  }
}

struct Pattern {
  const char* name;
  int width, height;
  std::function<bool(int, int)> ink;
};

// Each pattern crosses band edges of 8 and 24 rows and reaches the page edges somewhere.
const Pattern kPatterns[] = {
    {"diagonal", 41, 50, [](int x, int y) { return x == y - 9; }},
    {"frame", 37, 61,
     [](int x, int y) {
       const bool inside = x >= 3 && x <= 33 && y >= 5 && y <= 52;
       return inside && (x == 3 || x == 33 || y == 5 || y == 52);
     }},
    {"filled block", 30, 40, [](int x, int y) { return x >= 9 && x <= 29 && y >= 7 && y <= 39; }},
    {"corners", 25, 30, [](int x, int y) { return (x == 0 || x == 24) && (y == 0 || y == 29); }},
    {"two pictures with a gap", 20, 70,
     [](int x, int y) { return (y == 2 && x == 4) || (y >= 33 && y <= 35 && x == 19); }},
};

TEST(PageDump, DecodedDumpIsThePageInEveryType) {
  for (const Pattern& pattern : kPatterns) {
    const InkPage page = Page(pattern.width, pattern.height, pattern.ink);
    for (Integer type : kTypes) {
      SCOPED_TRACE(std::string(pattern.name) + ", type " + std::to_string(type));
      const std::string bytes = DumpPageBytes(type, page);
      const InkPage printed = DumpDecoder(type, bytes, page.Width(), page.Height()).Decode();
      EXPECT_EQ(PageText(printed), PageText(page));
    }
  }
}

TEST(PageDump, BlankPageFeedsEveryRowAndPrintsNoImage) {
  const InkPage blank(20, 480);
  // 480 rows: 24 needles feed 960 rows' worth, 1152 units = 9 x 127 + 9;
  // 8 needles feed 480 rows, 720 units = 5 x 127 + 85.
  std::string feed24, feed8;
  for (int i = 0; i < 9; ++i) feed24 += Hex("0D 1B 4A 7F");
  for (int i = 0; i < 5; ++i) feed8 += Hex("0D 1B 4A 7F");
  feed24 += Hex("0D 1B 4A 09");
  feed8 += Hex("0D 1B 4A 55");
  for (Integer type : kTypes) {
    const std::string& feed = IsTwentyFourNeedle(type) ? feed24 : feed8;
    EXPECT_EQ(DumpPageBytes(type, blank), DumpStartBytes() + feed + DumpEndBytes())
        << "type " << type;
  }
}

// After a band, 5 blank rows before the next picture feed 12 units on 24 needles
// (trunc(6 x 10 / 5)) and 7 on 8 needles (trunc(3 x 5 / 2)), after the band's own feed.
TEST(PageDump, BlankRowsBetweenPicturesAreFedAfterTheBandFeed) {
  for (Integer type : kTypes) {
    const int bandRows = type == 3 ? 24 : 8;
    const InkPage page = Page(10, bandRows + 6, [bandRows](int x, int y) {
      return x == 2 && (y == 0 || y == bandRows + 5);
    });
    const std::string gap =
        IsTwentyFourNeedle(type) ? Hex("0D 1B 4A 1C 0D 1B 4A 0C") : Hex("0D 1B 4A 16 0D 1B 4A 07");
    EXPECT_NE(DumpPageBytes(type, page).find(gap), std::string::npos) << "type " << type;
  }
}

TEST(PageDump, HighQualityPictureStartingInColumnNineHasAHalfStep) {
  const InkPage page = Page(20, 4, [](int x, int y) { return x >= 9 && y == 0; });
  // 9 + 50 = 59 half steps: position 29, then the one empty column.
  const std::string prefix =
      DumpStartBytes() + Hex("1B 24 1D 00 1B 2A 21 01 00 00 00 00 1B 2A 21 0B 00");
  EXPECT_EQ(DumpPageBytes(4, page).substr(0, prefix.size()), prefix);
}

TEST(PageDump, LinesEndAtTheLastInkedColumn) {
  // Ink in columns 0 and 5 of a 40-column page: the 8-needle line holds 6 columns, the fast
  // 24-needle line too, and the high-quality line columns 0 to 5.
  const InkPage page = Page(40, 2, [](int x, int y) { return y == 0 && (x == 0 || x == 5); });
  const std::string hole(3 * 4, '\0');  // columns 1 to 4
  EXPECT_NE(DumpPageBytes(1, page).find(Hex("1B 4C 06 00 80 00 00 00 00 80 0D")),
            std::string::npos);
  EXPECT_NE(DumpPageBytes(3, page).find(Hex("1B 2A 28 06 00 80 00 00") + hole + Hex("80 00 00 0D")),
            std::string::npos);
  EXPECT_NE(DumpPageBytes(4, page).find(Hex("1B 24 19 00 1B 2A 21 06 00 E0 00 00") + hole +
                                        Hex("E0 00 00 0D")),
            std::string::npos);
}

TEST(PageDump, UnknownPrinterTypePrintsAsEightNeedleDraft) {
  for (Integer type : {0, 5, -1}) {
    EXPECT_EQ(DumpPageBytes(type, TinyPage()), DumpPageBytes(1, TinyPage())) << "type " << type;
  }
}

TEST(PageDump, SinkReceivesOneSequenceAtATime) {
  std::vector<std::string> sent;
  DumpPage(2, TinyPage(), [&sent](const std::string& bytes) { sent.push_back(bytes); });
  const std::string line8 = Hex("20 20 20 20 20 20 20 1B 4C 03 00 00 80 60");
  const std::vector<std::string> expected = {
      DumpStartBytes(), line8, Hex("0D 1B 4A 01"), line8, Hex("0D 1B 4A 16"), DumpEndBytes()};
  EXPECT_EQ(sent, expected);
}

}  // namespace
