/*
 * Runs the text-screen helpers on a TestPlatform and judges them by what they leave behind:
 * characters and attributes on the console, unread keys, recorded time and tones. Time and
 * attention counts add up within a test, so the sound tests reset them between the calls they
 * compare.
 */
#include "ui/screen.h"

#include <gtest/gtest.h>

#include "display/console.h"
#include "platform/fault.h"
#include "state/program_state.h"
#include "support/test_platform.h"
#include "ui/keys.h"

namespace {

TEST(PadRight, CutsToWidthLessOneAndPads) {
  // Seven characters and 57 blanks make 64. A text of 70 is cut to 63, so the last column stays
  // blank and keeps a long title apart from the clock that follows it on row 1.
  EXPECT_EQ(PadRight("Quorvix", 64), "Quorvix" + std::string(57, ' '));
  const std::string seventy(70, 'x');
  EXPECT_EQ(PadRight(seventy, 64), std::string(63, 'x') + " ");
}

TEST(TrimBlanks, RemovesOuterBlanksOnly) {
  EXPECT_EQ(TrimBlanks("  a b  "), "a b");
  EXPECT_EQ(TrimBlanks("    "), "");
}

TEST(ReadKeyCode, FoldsExtendedKeys) {
  TestPlatform p;
  // A 0 announces an extended key whose scan code follows, so these seven bytes make four key
  // codes.
  p.keyboard.Bytes({0, 59, 0, 16, 0, 72, 'a'});
  EXPECT_EQ(ReadKeyCode(), KeyF1);
  EXPECT_EQ(ReadKeyCode(), 16);  // Alt+Q keeps its bare scan code
  EXPECT_EQ(ReadKeyCode(), KeyUp);
  EXPECT_EQ(ReadKeyCode(), 'a');
}

TEST(ReadKeyCode, CtrlCIsTheBreakFault) {
  TestPlatform p;
  p.keyboard.Bytes({3});
  try {
    ReadKeyCode();
    FAIL() << "no fault";
  } catch (const RunTimeFault& f) {
    EXPECT_EQ(f.code(), 255);
  }
}

TEST(DrawScreenHeader, WritesTitleAndClockOnRowOne) {
  TestPlatform p;
  State().Title = "My work";
  DrawScreenHeader();
  EXPECT_EQ(ScreenRow(1), PadRight("My work", 64) + "2026.12.22  9:05");
  EXPECT_EQ(AttrAt(1, 1), 9);
  EXPECT_EQ(Con().CursorRow(), 3);
  EXPECT_EQ(Con().CursorColumn(), 1);
  EXPECT_EQ(Con().Attr(), 7);
}

TEST(ShowStatus, FillsRow25InStatusColour) {
  TestPlatform p;
  ShowStatus(std::string(30, 's'));
  EXPECT_EQ(ScreenRow(25), std::string(30, 's') + std::string(50, ' '));
  // Column 1 lies in the text, 31 is the first padding blank and 80 the last column: the colour
  // must cover the padding too.
  for (int col : {1, 31, 80}) EXPECT_EQ(AttrAt(col, 25), 112);
  EXPECT_EQ(Con().Attr(), 7);
  ShowAlert(" Data points not loaded !!! ");
  EXPECT_EQ(AttrAt(2, 25), 0x8F);
  EXPECT_EQ(AttrAt(80, 25), 0x8F);
}

TEST(SoundSignal, PlaysItsSequenceOnlyWithTheJingleOn) {
  TestPlatform p;
  SoundSignal(0);
  EXPECT_EQ(p.clock.elapsed, 1200u);
  EXPECT_EQ(p.speaker.tones, (std::vector<unsigned>{1600, 1200, 0}));
  p.clock.elapsed = 0;
  SoundSignal(2);
  EXPECT_EQ(p.clock.elapsed, 1100u);
  p.clock.elapsed = 0;
  SoundSignal(3);
  EXPECT_EQ(p.clock.elapsed, 1760u);
  State().Options.Jingle = false;
  p.clock.elapsed = 0;
  SoundSignal(2);
  EXPECT_EQ(p.clock.elapsed, 0u);
}

TEST(SoundSignal, AsksForAttentionOnlyForQuestionsErrorsAndTheEndOfAFit) {
  TestPlatform p;
  // Indexed by kind: 1, 2 and 3 ask once; 0, 4 and 5 do not.
  const int expected[] = {0, 1, 1, 1, 0, 0};
  for (int kind = 0; kind <= 5; ++kind) {
    p.speaker.attentions = 0;
    SoundSignal(static_cast<Byte>(kind));
    EXPECT_EQ(p.speaker.attentions, expected[kind]) << "kind " << kind;
  }
  State().Options.Jingle = false;
  p.speaker.attentions = 0;
  p.speaker.tones.clear();
  SoundSignal(2);
  EXPECT_EQ(p.speaker.attentions, 0);
  EXPECT_TRUE(p.speaker.tones.empty());
}

TEST(WaitKeyOrTimeout, DiscardsAWaitingKeyAndStillWaits) {
  TestPlatform p;
  p.keyboard.Type("x");
  WaitKeyOrTimeout(1000);
  EXPECT_EQ(p.clock.elapsed, 1000u);
  EXPECT_EQ(p.keyboard.Left(), 0u);
}

TEST(DrawFrame, DrawsStyleTenWithTitle) {
  TestPlatform p;
  DrawFrame(1, 1, 20, 4, 10, " HELP  ");
  // Only one of the title's two trailing blanks shows: corner, one edge character, six of title,
  // eleven of edge and a corner make 20.
  EXPECT_EQ(ScreenRow(1).substr(0, 20),
            "\xDB\xDF HELP \xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDB");
  EXPECT_EQ(ScreenRow(2).substr(0, 20), "\xDB" + std::string(18, ' ') + "\xDB");
  EXPECT_EQ(ScreenRow(4).substr(0, 20), "\xDB" + std::string(18, '\xDC') + "\xDB");
  EXPECT_EQ(AttrAt(3, 1), 15);  // the title is bright
  EXPECT_EQ(AttrAt(1, 1), 7);
}

TEST(DrawFrame, EmptyTitleGivesAnUnbrokenTopEdge) {
  TestPlatform p;
  DrawFrame(2, 2, 10, 5, 1, "");
  EXPECT_EQ(ScreenRow(2).substr(1, 9), "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF");
}

}  // namespace
