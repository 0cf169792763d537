/*
 * Fixes the text format of key scripts in two layers: KeyNameBytes turns a key's name into the
 * bytes a program reads, and ParseKeyScript turns a whole script into a list of keys, dumps and
 * snaps. Small helpers build the expected items, which are compared whole, so kind, bytes and
 * async mark all count. Failures are checked by their exact message, including the line number.
 */
#include "headless/key_script.h"

#include <gtest/gtest.h>

namespace {

ScriptItem Key(std::string bytes, bool async = false) {
  return {ScriptItemKind::Key, std::move(bytes), async};
}
const ScriptItem kDump{ScriptItemKind::Dump, {}, false};
const ScriptItem kSnap{ScriptItemKind::Snap, {}, false};

// Built from a list of characters because a string literal would end at the leading zero: Ext(59)
// is the two bytes 0 and 59.
std::string Ext(int scanCode) { return std::string{'\0', static_cast<char>(scanCode)}; }

// Uses EXPECT because ASSERT cannot be used in a function that returns a value; after a failed
// parse the caller's comparison still runs.
std::vector<ScriptItem> Parsed(std::string_view text) {
  std::vector<ScriptItem> items;
  std::string error;
  EXPECT_TRUE(ParseKeyScript(text, items, error)) << text << ": " << error;
  return items;
}

}  // namespace

// Expected codes: PC scan codes and control bytes as listed in the key script contract.
TEST(KeyNameBytes, NamesGiveTheirPcBytes) {
  // Bytes are a std::string since extended keys contain a zero. Alt codes follow the keyboard
  // rows, not the alphabet: Q to P is 16 to 25, A starts at 30 and Z at 44, so X, next to Z, is
  // 45. The last two names show that case does not matter.
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"Space", " "},           {"Enter", "\r"},    {"Esc", "\x1b"},    {"Tab", "\t"},
      {"Backspace", "\b"},      {"Lt", "<"},        {"Ctrl+C", "\x03"}, {"Ctrl+D", "\x04"},
      {"Ctrl+F", "\x06"},       {"F1", Ext(59)},    {"F2", Ext(60)},    {"F9", Ext(67)},
      {"F10", Ext(68)},         {"Home", Ext(71)},  {"Up", Ext(72)},    {"PgUp", Ext(73)},
      {"Left", Ext(75)},        {"Right", Ext(77)}, {"End", Ext(79)},   {"Down", Ext(80)},
      {"PgDn", Ext(81)},        {"Ins", Ext(82)},   {"Del", Ext(83)},   {"Ctrl+Left", Ext(115)},
      {"Ctrl+Right", Ext(116)}, {"Alt+Q", Ext(16)}, {"Alt+P", Ext(25)}, {"Alt+A", Ext(30)},
      {"Alt+L", Ext(38)},       {"Alt+Z", Ext(44)}, {"Alt+M", Ext(50)}, {"alt+x", Ext(45)},
      {"ENTER", "\r"},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyNameBytes(c.name), c.bytes) << c.name;
}

TEST(KeyNameBytes, UnknownNamesGiveNothing) {
  // F0 and F11 lie just outside F1 to F10, and Dump is a script mark, not a key. An empty result
  // means "unknown", so no valid key may have empty bytes.
  for (const char* name : {"", "F0", "F11", "F1x", "Alt+1", "Alt+", "Ctrl+X", "Enterr", "Dump"}) {
    EXPECT_EQ(KeyNameBytes(name), "") << name;
  }
}

TEST(ParseKeyScript, ReadsKeysDumpsAndAsyncMarks) {
  const struct {
    const char* text;
    std::vector<ScriptItem> items;
  } cases[] = {
      {"", {}},
      {"ab", {Key("a"), Key("b")}},
      {"<F1>x", {Key(Ext(59)), Key("x")}},
      {"a\nb\r\n<Enter>\n", {Key("a"), Key("b"), Key("\r")}},  // line ends are no keys
      {"<Dump><Snap><Dump>", {kDump, kSnap, kDump}},
      {"<Async><Esc>q", {Key("\x1b", true), Key("q")}},
      {"<Async>ab", {Key("a", true), Key("b")}},  // only the next key is async
      {"<Lt>>", {Key("<"), Key(">")}},
      {"a b", {Key("a"), Key(" "), Key("b")}},
      {"\t", {Key("\t")}},  // a control byte in the file is typed as it is
  };
  for (const auto& c : cases) EXPECT_EQ(Parsed(c.text), c.items) << c.text;
}

// CP437 bytes: e 0x82 (130), ü 0x81 (129), ° 0xF8 (248), ▓ 0xB2 (178).
TEST(ParseKeyScript, TypesUnicodeCharactersAsTheirCp437Bytes) {
  EXPECT_EQ(Parsed("é"), std::vector<ScriptItem>{Key("\x82")});
  // Each character takes several UTF-8 bytes in the source but must become a single key of one
  // byte.
  EXPECT_EQ(Parsed("ü°▓"), (std::vector<ScriptItem>{Key("\x81"), Key("\xf8"), Key("\xb2")}));
}

TEST(ParseKeyScript, ReportsErrorsWithTheirLine) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"ab\n<Foo>", "line 2: unknown key name <Foo>"},
      {"<Enter", "line 1: \"<\" without \">\" (write <Lt> for a literal \"<\")"},
      {"<Ent\ner>", "line 1: \"<\" without \">\" (write <Lt> for a literal \"<\")"},
      {"<Async><Dump>", "line 1: <Async> must be followed by a key"},
      {"<Async><Async>a", "line 1: <Async> twice in a row"},
      {"x<Async>", "line 1: <Async> at the end of the script is not followed by a key"},
      {"\n\n€", "line 3: no CP437 character for \"€\""},
      {"\xff", "line 1: text is not valid UTF-8"},
      {"\xc3", "line 1: text is not valid UTF-8"},
  };
  for (const auto& c : cases) {
    std::vector<ScriptItem> items;
    std::string error;
    EXPECT_FALSE(ParseKeyScript(c.text, items, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}
