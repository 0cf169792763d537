/*
 * Checks how ParseTerminalKeys turns the bytes a terminal sends into PC key bytes. Its result has
 * two parts: the keys found, and how many input bytes were used, so that a caller can present the
 * unused rest again with later input. The flag says whether the wait for more bytes is over: with
 * false an unfinished sequence is left unused, with true it must be settled at once. One table of
 * whole sequences runs with both flag values, and further tests cover cut, split and overlong
 * input.
 */
#include "terminal/key_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

// An extended key: 0 and the PC scan code.
std::string Ext(int scan) { return std::string{'\0', static_cast<char>(scan)}; }

struct KeyCase {
  // Printed when a check fails, since the input itself is mostly control bytes.
  const char* what;
  // A std::string rather than a C string, because Ctrl+Space is a zero byte and extended keys
  // begin with one.
  std::string input;
  std::string keys;  // PC bytes expected, all input used
};

// Sequences as xterm, tmux (TERM=screen / tmux-256color), rxvt and the Linux console send
// them (their terminfo entries and ctlseqs); scan codes from the PC keyboard's table.
const std::vector<KeyCase> kKeyCases = {
    {"letter", "a", "a"},
    {"Enter", "\r", "\r"},
    {"Backspace as DEL", "\x7f", "\b"},
    {"Backspace as BS", "\b", "\b"},
    {"Tab", "\t", "\t"},
    {"Ctrl+C stays a key", "\x03", "\x03"},
    {"Ctrl+Space", "\0"s, Ext(3)},
    {"Up", "\x1b[A", Ext(72)},
    {"Down", "\x1b[B", Ext(80)},
    {"Right", "\x1b[C", Ext(77)},
    {"Left", "\x1b[D", Ext(75)},
    {"Up in application mode", "\x1bOA", Ext(72)},
    {"Left in application mode", "\x1bOD", Ext(75)},
    {"Home xterm", "\x1b[H", Ext(71)},
    {"End xterm", "\x1b[F", Ext(79)},
    {"Home application mode", "\x1bOH", Ext(71)},
    {"Home tmux", "\x1b[1~", Ext(71)},
    {"End tmux", "\x1b[4~", Ext(79)},
    {"Home rxvt", "\x1b[7~", Ext(71)},
    {"End rxvt", "\x1b[8~", Ext(79)},
    {"Ins", "\x1b[2~", Ext(82)},
    {"Del", "\x1b[3~", Ext(83)},
    {"PgUp", "\x1b[5~", Ext(73)},
    {"PgDn", "\x1b[6~", Ext(81)},
    {"F1 xterm", "\x1bOP", Ext(59)},
    {"F2 xterm", "\x1bOQ", Ext(60)},
    {"F3 xterm", "\x1bOR", Ext(61)},
    {"F4 xterm", "\x1bOS", Ext(62)},
    {"F1 rxvt", "\x1b[11~", Ext(59)},
    {"F4 rxvt", "\x1b[14~", Ext(62)},
    {"F5", "\x1b[15~", Ext(63)},
    {"F6", "\x1b[17~", Ext(64)},
    {"F7", "\x1b[18~", Ext(65)},
    {"F8", "\x1b[19~", Ext(66)},
    {"F9", "\x1b[20~", Ext(67)},
    {"F10", "\x1b[21~", Ext(68)},
    {"F11", "\x1b[23~", Ext(133)},
    {"F12", "\x1b[24~", Ext(134)},
    {"F1 Linux console", "\x1b[[A", Ext(59)},
    {"F5 Linux console", "\x1b[[E", Ext(63)},
    {"Ctrl+Left xterm", "\x1b[1;5D", Ext(115)},
    {"Ctrl+Right xterm", "\x1b[1;5C", Ext(116)},
    {"Ctrl+Left rxvt", "\x1bOd", Ext(115)},
    {"Ctrl+Right rxvt", "\x1bOc", Ext(116)},
    {"Ctrl+Home", "\x1b[1;5H", Ext(119)},
    {"Ctrl+End", "\x1b[1;5F", Ext(117)},
    {"Ctrl+PgUp", "\x1b[5;5~", Ext(132)},
    {"Ctrl+PgDn", "\x1b[6;5~", Ext(118)},
    {"Ctrl+PgUp rxvt", "\x1b[5^", Ext(132)},
    {"Shift+Up is Up", "\x1b[1;2A", Ext(72)},
    {"Shift+Del rxvt is Del", "\x1b[3$", Ext(83)},
    {"Ctrl+F1 xterm", "\x1b[1;5P", Ext(94)},
    {"Shift+F5", "\x1b[15;2~", Ext(88)},
    {"Alt+F10", "\x1b[21;3~", Ext(113)},
    {"Shift+Tab", "\x1b[Z", Ext(15)},
    {"Alt+Q", "\x1bq", Ext(16)},
    {"Alt+Shift+Q", "\x1bQ", Ext(16)},
    {"Alt+W", "\x1bw", Ext(17)},
    {"Alt+P", "\x1bp", Ext(25)},
    {"Alt+A",
     "\x1b"
     "a",
     Ext(30)},
    {"Alt+L", "\x1bl", Ext(38)},
    {"Alt+Z", "\x1bz", Ext(44)},
    {"Alt+M", "\x1bm", Ext(50)},
    {"Alt+1",
     "\x1b"
     "1",
     Ext(120)},
    {"Alt+0",
     "\x1b"
     "0",
     Ext(129)},
    {"Alt+Backspace", "\x1b\x7f", Ext(14)},
    {"Alt+Q in the CSI u form", "\x1b[113;3u", Ext(16)},
    {"Ctrl+A in the CSI u form", "\x1b[97;5u", "\x01"},
    {"e acute from UTF-8", "\xc3\xa9", "\x82"},
    {"u umlaut from UTF-8", "\xc3\xbc", "\x81"},
    {"superscript two", "\xc2\xb2", "\xfd"},
    {"light shade", "\xe2\x96\x91", "\xb0"},
    {"no CP437 glyph: dropped", "\xe2\x82\xac", ""},
    {"stray continuation byte dropped",
     "\x80"
     "a",
     "a"},
    {"device attributes reply dropped", "\x1b[?62;4;22c", ""},
    {"cell size reply dropped", "\x1b[6;16;8t", ""},
    {"kitty reply dropped", "\x1b_Gi=31;OK\x1b\\", ""},
    {"colour reply dropped", "\x1b]11;rgb:0000/0000/0000\x07", ""},
    {"mouse report dropped", "\x1b[<0;10;5M", ""},
    {"focus report dropped", "\x1b[I", ""},
    {"keys around a sequence", "ab\x1b[Ac", "ab" + Ext(72) + "c"},
    {"two sequences", "\x1b[B\x1bOP", Ext(80) + Ext(59)},
    {"Esc pressed twice", "\x1b\x1b", "\x1b\x1b"},
    {"Alt+Up as Esc and Up", "\x1b\x1b[A", "\x1b" + Ext(72)},
};

TEST(ParseTerminalKeys, TranslatesTerminalSequencesIntoPcKeys) {
  for (const KeyCase& c : kKeyCases) {
    const ParsedKeys parsed = ParseTerminalKeys(c.input, true);
    EXPECT_EQ(parsed.keys, c.keys) << c.what;
    // For the sequences that are dropped, keys is empty either way; only the count shows that
    // their bytes were consumed and not left for the next call.
    EXPECT_EQ(parsed.used, c.input.size()) << c.what;
  }
}

// A sequence with its final byte must give its key without the delay: "\x1b[A" yields Up with all
// 3 bytes used, although the flag is false. If the parser held it back, the key would appear late.
TEST(ParseTerminalKeys, CompleteSequencesNeedNoWait) {
  for (const KeyCase& c : kKeyCases) {
    if (c.input == "\x1b\x1b") continue;  // its second Esc could still start a sequence
    const ParsedKeys parsed = ParseTerminalKeys(c.input, false);
    EXPECT_EQ(parsed.keys, c.keys) << c.what;
    EXPECT_EQ(parsed.used, c.input.size()) << c.what;
  }
}

// One input with two expectations: the "before" fields hold for the call that may still wait,
// keysWhenComplete for the call that may not.
struct CutCase {
  const char* what;
  std::string input;
  std::string keysBefore;  // keys the bytes before the cut give
  // Bytes from here on stay with the caller. For "a\x1b" this is 1: the letter is delivered and
  // the Esc is kept, as it may begin a sequence.
  std::size_t usedBefore;
  std::string keysWhenComplete;
};

TEST(ParseTerminalKeys, WaitsForTheRestOfACutSequenceUnlessTheEscapeDelayIsOver) {
  // The cases differ in what the remainder becomes once the wait is over. A lone Esc is the Esc
  // key, and Esc with O, P or X becomes an Alt key, though each pair could also open a longer
  // sequence. The cut CSI with parameters and the lone UTF-8 lead byte give no key, but their
  // bytes still count as used.
  const std::vector<CutCase> cases = {
      {"lone Esc", "\x1b", "", 0, "\x1b"},
      {"Esc after a key", "a\x1b", "a", 1, "a\x1b"},
      {"cut CSI", "\x1b[1;5", "", 0, ""},
      {"cut SS3: Alt+Shift+O", "\x1bO", "", 0, Ext(24)},
      {"Alt+[", "\x1b[", "", 0, "["},
      {"cut UTF-8", "x\xc3", "x", 1, "x"},
      {"Alt+P could start a control string", "\x1bP", "", 0, Ext(25)},
      {"Alt+Shift+X could start a control string", "\x1bX", "", 0, Ext(45)},
  };
  for (const CutCase& c : cases) {
    const ParsedKeys waiting = ParseTerminalKeys(c.input, false);
    EXPECT_EQ(waiting.keys, c.keysBefore) << c.what;
    EXPECT_EQ(waiting.used, c.usedBefore) << c.what;
    // Starts again from the whole input, so the flag is the only difference between the two calls.
    const ParsedKeys taken = ParseTerminalKeys(c.input, true);
    EXPECT_EQ(taken.keys, c.keysWhenComplete) << c.what;
    EXPECT_EQ(taken.used, c.input.size()) << c.what;
  }
}

TEST(ParseTerminalKeys, ASequenceSplitAcrossReadsGivesOneKey) {
  // Ctrl+Left. The modifier parameter is 1 plus a bit mask in which Ctrl is 4, hence the 5.
  const std::string sequence = "\x1b[1;5D";
  // Cuts after 1 to 5 of the 6 bytes, so neither part is empty.
  for (std::size_t cut = 1; cut < sequence.size(); ++cut) {
    ParsedKeys first = ParseTerminalKeys(sequence.substr(0, cut), false);
    EXPECT_EQ(first.keys, "") << cut;
    // Joins the unused bytes to the rest, as a reader with a buffer would. With a cut at 3,
    // "\x1b[1" must stay unused; if it were counted as used, the next call would see only ";5D"
    // and could not tell that it belongs to a key.
    const std::string rest = sequence.substr(first.used);
    EXPECT_EQ(ParseTerminalKeys(rest, false).keys, Ext(115)) << cut;
  }
}

}  // namespace

namespace {

// Parameters longer than any int: the value stops growing instead of overflowing, and the
// sequence is still read to its end.
TEST(ParseTerminalKeys, LongNumericParametersAreCappedAndTheSequenceStillEnds) {
  // 99999999999 is beyond the 2147483647 of a 32-bit int. The letters after some sequences show
  // that parsing stops exactly at the final byte and goes on with ordinary keys. The overlong SS3
  // modifier is expected to give scan code 94, the same as Ctrl+F1 in the table above.
  const std::vector<KeyCase> cases = {
      {"long count before a cursor key", "\x1b[99999999999B", Ext(80)},
      {"long count before a key, then a letter", "\x1b[99999999999Da", Ext(75) + "a"},
      {"long tilde code is no key", "\x1b[99999999999~", ""},
      {"long code point is no key", "\x1b[99999999999u", ""},
      {"long code point with modifiers", "\x1b[99999999999999999999;5u", ""},
      {"long second parameter of a letter key", "\x1b[1;99999999999999999999Ax", Ext(141) + "x"},
      {"long SS3 modifier", "\x1bO99999999999999999999Pz", Ext(94) + "z"},
  };
  for (const KeyCase& c : cases) {
    const ParsedKeys parsed = ParseTerminalKeys(c.input, true);
    EXPECT_EQ(parsed.keys, c.keys) << c.what;
    EXPECT_EQ(parsed.used, c.input.size()) << c.what;
  }
}

}  // namespace
