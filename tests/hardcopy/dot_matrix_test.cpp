/*
 * Compares the byte sequences for start, end, paper feed, head position and the three line
 * commands with literals written as hex text, which Hex turns into raw bytes. DumpDecoder takes
 * its start bytes, end bytes and needle rule from the same functions under test, so it would
 * follow a change in them; the literals here do not.
 */
#include "hardcopy/dot_matrix.h"

#include <gtest/gtest.h>

#include "hardcopy/dump_decoder.h"

namespace {

TEST(DotMatrix, StartAndEndSequences) {
  EXPECT_EQ(DumpStartBytes(), Hex("07 0D 07 0A"));
  EXPECT_EQ(DumpEndBytes(), Hex("0D 0A 0D 0A 0D 0A"));
}

TEST(DotMatrix, OnlyTypesThreeAndFourDriveTwentyFourNeedles) {
  EXPECT_FALSE(IsTwentyFourNeedle(1));
  EXPECT_FALSE(IsTwentyFourNeedle(2));
  EXPECT_TRUE(IsTwentyFourNeedle(3));
  EXPECT_TRUE(IsTwentyFourNeedle(4));
}

// Units: trunc(6n / 5) on 24 needles, trunc(3n / 2) on 8, in chunks of at most 127.
TEST(DotMatrix, FeedIsSplitIntoChunksOfAtMost127Units) {
  // A feed of 0 gives no bytes at all, and 127 units give one full chunk with no empty chunk after
  // it.
  struct Case {
    Integer type;
    int n;
    std::string bytes;
  } cases[] = {
      {4, 0, ""},
      {1, 0, ""},
      {4, 1, Hex("0D 1B 4A 01")},                            // trunc(6 / 5) = 1
      {1, 1, Hex("0D 1B 4A 01")},                            // trunc(3 / 2) = 1
      {3, 4, Hex("0D 1B 4A 04")},                            // trunc(24 / 5) = 4
      {2, 5, Hex("0D 1B 4A 07")},                            // trunc(15 / 2) = 7
      {4, 10, Hex("0D 1B 4A 0C")},                           // 5 blank rows fed as 10: 12 units
      {4, 24, Hex("0D 1B 4A 1C")},                           // trunc(144 / 5) = 28
      {1, 15, Hex("0D 1B 4A 16")},                           // trunc(45 / 2) = 22
      {3, 106, Hex("0D 1B 4A 7F")},                          // trunc(636 / 5) = 127, one full chunk
      {1, 86, Hex("0D 1B 4A 7F 0D 1B 4A 02")},               // 129 units
      {3, 250, Hex("0D 1B 4A 7F 0D 1B 4A 7F 0D 1B 4A 2E")},  // 300 = 127 + 127 + 46
      {2, 200, Hex("0D 1B 4A 7F 0D 1B 4A 7F 0D 1B 4A 2E")},  // 300 again
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FeedBytes(c.type, c.n), c.bytes) << "type " << c.type << ", n " << c.n;
  }
}

// The argument counts half steps and already holds the margin of 50. 59 div 2 is 29 (1D), and the
// odd half step is made by a line of one empty column. 384 is 0x180, sent as 80 01.
TEST(DotMatrix, PositionIsSentInWholeStepsWithAHalfStepForOddValues) {
  EXPECT_EQ(PositionBytes(50), Hex("1B 24 19 00"));
  EXPECT_EQ(PositionBytes(59), Hex("1B 24 1D 00 1B 2A 21 01 00 00 00 00"));
  EXPECT_EQ(PositionBytes(50 + 719),
            Hex("1B 24 80 01 1B 2A 21 01 00 00 00 00"));  // 769 div 2 = 384
}

TEST(DotMatrix, LinesCountTheirColumnsLowByteFirst) {
  // The count is in columns, not bytes: 900 bytes at 3 per column give 300, or 0x12C, sent as 2C
  // 01.
  const std::string three(3 * 300, '\x11');  // 300 columns of 24 needles
  EXPECT_EQ(HighQualityLine(three), Hex("1B 2A 21 2C 01") + three);
  EXPECT_EQ(FastLine(three), Hex("1B 2A 28 2C 01") + three);
  EXPECT_EQ(EightNeedleLine(Hex("80 01")), Hex("20 20 20 20 20 20 20 1B 4C 02 00 80 01"));
}

}  // namespace
