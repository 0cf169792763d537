/*
 * Feeds literal byte strings to ParseTerminalReplies and checks the record it fills. Such records,
 * parsed or set by hand, then go to ChooseRendering and SixelLimit, which derive the drawing
 * method and the largest sixel image from them. The query strings are compared byte for byte
 * because their order matters: the device attributes are asked last, so their answer marks the end
 * of a round.
 */
#include "terminal/terminal_replies.h"

#include <gtest/gtest.h>

#include <string>

#include "terminal/sequence_number.h"

namespace {

// Answers as terminals give them: xterm with sixel (-ti vt340) lists 4, kitty answers the
// query image before its device attributes, tmux and the Linux console answer only ESC [ c.
constexpr const char* kKittyOk = "\033_Gi=31;OK\033\\";

TEST(ParseTerminalReplies, SixelIsAttributeFourOfTheDeviceAttributes) {
  const TerminalReplies sixel = ParseTerminalReplies("\033[?63;1;2;4;6;9;15;22c");
  EXPECT_TRUE(sixel.deviceAttributes);
  EXPECT_TRUE(sixel.sixel);
  // A reply without a 4 still sets deviceAttributes, so the end of the answers is seen even where
  // sixel is missing.
  const TerminalReplies tmux = ParseTerminalReplies("\033[?1;2c");
  EXPECT_TRUE(tmux.deviceAttributes);
  EXPECT_FALSE(tmux.sixel);
  // The class 4 of an old terminal is no attribute.
  EXPECT_FALSE(ParseTerminalReplies("\033[?4;2c").sixel);
}

TEST(ParseTerminalReplies, KittyAnswersTheQueryImageBeforeTheDeviceAttributes) {
  const TerminalReplies kitty =
      ParseTerminalReplies(std::string(kKittyOk) + "\033[6;20;10t\033[4;480;800t\033[?62;c");
  EXPECT_TRUE(kitty.kitty);
  // Both size reports give the height first: 6;20;10t is a cell 10 wide and 20 high, 4;480;800t an
  // area of 800 by 480, which makes 80 columns and 24 rows.
  EXPECT_EQ(kitty.cellWidth, 10);
  EXPECT_EQ(kitty.cellHeight, 20);
  EXPECT_EQ(kitty.areaWidth, 800);
  EXPECT_EQ(kitty.areaHeight, 480);
  EXPECT_EQ(kitty.other, "");
  // An OK that arrives after the device attributes does not count, as the round is over by then;
  // an error text in place of OK does not count even in the right position.
  EXPECT_FALSE(ParseTerminalReplies(std::string("\033[?62;c") + kKittyOk).kitty);
  EXPECT_FALSE(ParseTerminalReplies("\033_Gi=31;ENOTSUPPORTED:no\033\\\033[?62;c").kitty);
}

TEST(ParseTerminalReplies, KeysTypedMeanwhileAreKept) {
  // The cursor-up key ESC [ A begins like a reply, so the first two bytes cannot decide. Just ESC
  // [ ? 1 ; 2 c is cut out, and the bytes on both sides of it join in their typed order.
  const TerminalReplies r = ParseTerminalReplies("a\033[A\033[?1;2cb");
  EXPECT_TRUE(r.deviceAttributes);
  EXPECT_EQ(r.other, "a\033[Ab");
}

TEST(ParseTerminalReplies, NoAnswerLeavesEverythingUnknown) {
  const TerminalReplies r = ParseTerminalReplies("");
  EXPECT_FALSE(r.deviceAttributes);
  EXPECT_EQ(r.cellWidth, 0);
  EXPECT_EQ(ChooseRendering(nullptr, r), GraphicsRendering::Blocks);
}

// xterm -ti vt340 answers the graphics attributes with status 0; a terminal that does not
// know an item answers status 1 or 3.
TEST(ParseTerminalReplies, SixelRegistersAndLargestImage) {
  const TerminalReplies xterm =
      ParseTerminalReplies("\033[?1;0;16S\033[?2;0;1000;1000S\033[?63;1;2;4;6;9;15;22c");
  EXPECT_EQ(xterm.colorRegisters, 16);
  EXPECT_EQ(xterm.sixelWidth, 1000);
  EXPECT_EQ(xterm.sixelHeight, 1000);
  EXPECT_EQ(xterm.other, "");
  // Here the width comes first, unlike in the size reports ending in t; the unequal 1400 and 840
  // would reveal a swap that 1000;1000 hides.
  const PixelSize told = SixelLimit(ParseTerminalReplies("\033[?2;0;1400;840S\033[?62;4c"));
  EXPECT_EQ(told.width, 1400);
  EXPECT_EQ(told.height, 840);
  // A refused item leaves its field at 0, yet the reply is still consumed and does not turn up in
  // other as typed keys. SixelLimit then falls back to 1000 by 1000.
  const TerminalReplies failed = ParseTerminalReplies("\033[?1;3;0S\033[?2;1;0;0S\033[?62;4c");
  EXPECT_EQ(failed.colorRegisters, 0);
  EXPECT_EQ(failed.other, "");
  const PixelSize fallback = SixelLimit(failed);
  EXPECT_EQ(fallback.width, 1000);
  EXPECT_EQ(fallback.height, 1000);
}

TEST(ChooseRendering, SixelNeedsSixteenColourRegistersWhenTheTerminalTellsThem) {
  EXPECT_EQ(ChooseRendering(nullptr, ParseTerminalReplies("\033[?1;0;16S\033[?62;4c")),
            GraphicsRendering::Sixel);
  // Four registers are too few, so blocks win although attribute 4 is present. A missing report,
  // as in the next check, does not rule sixel out.
  EXPECT_EQ(ChooseRendering(nullptr, ParseTerminalReplies("\033[?1;0;4S\033[?62;4c")),
            GraphicsRendering::Blocks);
  EXPECT_EQ(ChooseRendering(nullptr, ParseTerminalReplies("\033[?62;4c")),
            GraphicsRendering::Sixel);
}

TEST(InsideMultiplexer, TmuxAndScreenByTheirVariablesOrTerminalType) {
  struct Case {
    const char *term, *tmux, *sty;
    bool inside;
  };
  // Either variable is enough on its own, even with an xterm type, but an empty one counts as
  // unset. A null type is accepted too.
  const Case cases[] = {
      {"xterm-256color", nullptr, nullptr, false},
      {"xterm-kitty", nullptr, nullptr, false},
      {"linux", nullptr, nullptr, false},
      {nullptr, nullptr, nullptr, false},
      {"xterm-256color", "", "", false},
      {"tmux-256color", nullptr, nullptr, true},
      {"screen-256color", nullptr, nullptr, true},
      {"screen", nullptr, nullptr, true},
      {"xterm-256color", "/tmp/tmux-0/default,123,0", nullptr, true},
      {"xterm-256color", nullptr, "4321.pts-0.host", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(InsideMultiplexer(c.term, c.tmux, c.sty), c.inside)
        << (c.term ? c.term : "(none)") << " " << (c.tmux ? c.tmux : "-") << " "
        << (c.sty ? c.sty : "-");
  }
}

TEST(ChooseRendering, PrefersKittyThenSixelAndObeysTheEnvironment) {
  TerminalReplies both;
  both.kitty = both.sixel = true;
  TerminalReplies sixel;
  sixel.sixel = true;
  EXPECT_EQ(ChooseRendering(nullptr, both), GraphicsRendering::Kitty);
  EXPECT_EQ(ChooseRendering(nullptr, sixel), GraphicsRendering::Sixel);
  // A known name overrides the replies, even for a method they do not report; an unknown one such
  // as "bogus" is ignored, and the replies decide as they do for null.
  EXPECT_EQ(ChooseRendering("blocks", both), GraphicsRendering::Blocks);
  EXPECT_EQ(ChooseRendering("sixel", TerminalReplies{}), GraphicsRendering::Sixel);
  EXPECT_EQ(ChooseRendering("kitty", sixel), GraphicsRendering::Kitty);
  EXPECT_EQ(ChooseRendering("bogus", sixel), GraphicsRendering::Sixel);
}

TEST(GraphicsQueries, AskTheDeviceAttributesLastAndNoSixelItems) {
  // The i=31 of the image query is the number that the answer in kKittyOk carries back. 16t is
  // answered by the 6;...t report and 14t by the 4;...t report.
  EXPECT_EQ(GraphicsQueries(true),
            "\033_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\033\\\033[16t\033[14t\033[c");
  EXPECT_EQ(GraphicsQueries(false), "\033[16t\033[14t\033[c");
}

// xterm 379 answers only the three-parameter form, at once; the two-parameter form follows
// for terminals that take only that one, and the device attributes end the round.
TEST(SixelQueries, AskBothFormsThenTheDeviceAttributes) {
  EXPECT_EQ(SixelQueries(), "\033[?1;1;0S\033[?2;1;0S\033[?1;1S\033[?2;1S\033[c");
}

// Both rounds' answers read together: the second device attributes end the second round, and
// an item answered in one form and refused in the other keeps the answer.
TEST(ParseTerminalReplies, TwoRoundsCountTheirDeviceAttributes) {
  const std::string first = "\033[?63;1;2;4;6;9;15;16;22;28c";
  EXPECT_EQ(ParseTerminalReplies(first).deviceAttributeAnswers, 1);
  // The refusals follow the good answers here, so a parser that let the last reply win would end
  // with 0 registers and a 0 by 0 image.
  const TerminalReplies both = ParseTerminalReplies(
      first + "\033[?1;0;1024S\033[?2;0;1904;1056S\033[?1;3;0S\033[?2;1;0;0S" + first);
  EXPECT_EQ(both.deviceAttributeAnswers, 2);
  EXPECT_EQ(both.colorRegisters, 1024);
  EXPECT_EQ(both.sixelWidth, 1904);
  EXPECT_EQ(both.sixelHeight, 1056);
  EXPECT_EQ(both.other, "");
}

}  // namespace

namespace {

TEST(ParseTerminalReplies, LongNumbersAreCappedInsteadOfOverflowing) {
  struct Case {
    const char* what;
    const char* reply;
    int cellWidth, cellHeight;
    bool sixel;
  };
  // A capped number must still swallow all its digits. If reading stopped at the cap and began a
  // new number, the final 4 of 99999999994 could pass for the sixel attribute; and the 10 after a
  // capped height must still be read as the width.
  const Case cases[] = {
      {"long cell height", "\033[6;99999999999;10t\033[?1c", 10, kMaxSequenceNumber, false},
      {"long cell width", "\033[6;16;999999999999999999999t\033[?1c", kMaxSequenceNumber, 16,
       false},
      {"long attribute before 4", "\033[?62;99999999999;4c", 0, 0, true},
      {"long attribute ending in 4 is not 4", "\033[?62;99999999994c", 0, 0, false},
  };
  for (const Case& c : cases) {
    const TerminalReplies r = ParseTerminalReplies(c.reply);
    EXPECT_TRUE(r.deviceAttributes) << c.what;
    EXPECT_EQ(r.cellWidth, c.cellWidth) << c.what;
    EXPECT_EQ(r.cellHeight, c.cellHeight) << c.what;
    EXPECT_EQ(r.sixel, c.sixel) << c.what;
    EXPECT_EQ(r.other, "") << c.what;
  }
}

}  // namespace
