#include "ui/entry.h"

#include <gtest/gtest.h>

#include "display/console.h"
#include "state/program_state.h"
#include "support/test_files.h"
#include "support/test_platform.h"

namespace {

struct EditCase {
  const char* start;
  int maxLength;
  Integer status;
  bool upper;
  const char* keys;
  const char* result;
  Integer statusAfter;
};

void ExpectEdit(const EditCase& c) {
  TestPlatform p;
  p.keyboard.Type(c.keys);
  std::string text = c.start;
  Integer status = c.status;
  EditLine(text, 1, 24, c.maxLength, status, c.upper);
  EXPECT_EQ(text, c.result) << c.start << " / " << c.keys;
  EXPECT_EQ(status, c.statusAfter) << c.start << " / " << c.keys;
}

TEST(EditLine, EditsByTheRules) {
  const EditCase cases[] = {
      {"abc", 10, 1, false, "X<Enter>", "Xabc", 1},
      {"a", 10, 0, false, "b<Enter>", "ab", 0},  // one character: cursor after it
      {"a", 10, 1, false, "b<Enter>", "ba", 1},
      {"abc", 3, 1, false, "<End>X<Enter>", "abc", 1},  // full field, insert: no change
      {"abc", 3, 1, false, "<Ins><End>X<Enter>", "abX", 1},
      {"abc", 10, 1, false, "<Backspace><Enter>", "abc", 1},
      {"abc", 10, 1, false, "<Right><Backspace><Enter>", "bc", 1},
      {"abc", 10, 1, false, "<Del><Del><Enter>", "c", 1},
      {"abc", 10, 1, false, "XY<Esc>", "abc", -1},
      {"", 10, 1, true, "ab1<Enter>", "AB1", 1},
      {"abc", 10, 1, false, "<Home><End>d<Enter>", "abcd", 1},
      {"ab", 10, 1, false, "<Ins>xyz<Enter>", "xyz", 1},
      {"abc", 10, 1, false, "<F1><Alt+Q>é<Enter>", "abc", 1},
      // Typed characters above 127 are ignored, not taken for the arrow keys' codes.
      {"abc", 10, 1, false, "<End>╦X<Enter>", "abcX", 1},
  };
  for (const auto& c : cases) ExpectEdit(c);
}

TEST(EditLine, ShowsTheFieldInItsColourAndHidesTheCursorAfter) {
  TestPlatform p;
  p.keyboard.Type("<Enter>");
  std::string text = "Quorvix.log";
  Integer status = 1;
  EditLine(text, 1, 24, 63, status, false);
  EXPECT_EQ(ScreenRow(24).substr(0, 12), "Quorvix.log ");
  EXPECT_EQ(AttrAt(1, 24), 9);
  EXPECT_FALSE(Con().CursorVisible());
  EXPECT_EQ(Con().Attr(), 7);
}

TEST(EditLine, RedrawsAfterAKeyThatAFullFieldRefuses) {
  TestPlatform p;
  Con().GotoXY(40, 24);
  Con().Write("old");
  p.keyboard.Type("<End>X<Enter>");
  std::string text = "abc";
  Integer status = 1;
  EditLine(text, 1, 24, 3, status, false);
  EXPECT_EQ(text, "abc");
  // The redraw clears the row after the text.
  EXPECT_EQ(ScreenRow(24), "abc" + std::string(77, ' '));
}

TEST(EnterReal, AcceptsPointFormsAndRefusesBadLines) {
  struct Case {
    const char* keys;
    Extended value;
  } cases[] = {
      {".5<Enter>", 0.5L},      {"-.5<Enter>", -0.5L}, {"1,5<Enter>2<Enter>", 2},
      {"3 <Enter>4<Enter>", 4}, {"<Enter>", 7},  // empty line keeps the value
  };
  for (const auto& c : cases) {
    TestPlatform p;
    p.keyboard.Type(c.keys);
    Extended value = 7;
    Con().GotoXY(5, 10);
    EnterReal(value);
    EXPECT_EQ(value, c.value) << c.keys;
    EXPECT_EQ(p.keyboard.Left(), 0u) << c.keys;
  }
}

TEST(EnterInteger, TruncatesTowardZeroAndDropsOutOfRange) {
  struct Case {
    const char* keys;
    Integer value;
  } cases[] = {
      {"3.9<Enter>", 3}, {"-3.9<Enter>", -3}, {"5000000000<Enter>", 0}, {"70000<Enter>", 4464}};
  for (const auto& c : cases) {
    TestPlatform p;
    p.keyboard.Type(c.keys);
    Integer value = 1;
    EnterInteger(value);
    EXPECT_EQ(value, c.value) << c.keys;
  }
}

TEST(EnterReal, ShowsTheCurrentValueFirst) {
  TestPlatform p;
  p.keyboard.Type("<Enter>");
  Extended value = 3;
  Con().GotoXY(5, 10);
  // The value is shown while the program waits for the first key.
  struct Peek : Keyboard {
    QueueKeyboard& inner;
    std::string seen;
    explicit Peek(QueueKeyboard& k) : inner(k) {}
    bool KeyPressed() override { return inner.KeyPressed(); }
    Byte PeekChar() override { return inner.PeekChar(); }
    Byte ReadChar() override { return inner.ReadChar(); }
    void WaitForKey() override {
      seen = Con().RowText(10).substr(4, 7);
      inner.WaitForKey();
    }
  } peek(p.keyboard);
  Sys().keyboard = &peek;
  EnterReal(value);
  EXPECT_EQ(peek.seen, "3.00000");
  EXPECT_EQ(ScreenRow(10).substr(4, 30), std::string(30, ' '));
}

TEST(EnterExistingFileName, AsksAgainUntilTheFileExistsOrEsc) {
  const ScratchFolder folder;
  const std::string path = folder.Path("there.dat");
  {
    TextWriter w(path);
    w.Commit();
  }
  TestPlatform p;
  std::string name = path + "x";
  bool ok = true;
  p.keyboard.Type("<Enter><Esc>");
  EnterExistingFileName(name, 1, 24, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(ScreenRow(25).substr(0, 25), " File does not exist !!! ");
  EXPECT_EQ(AttrAt(2, 25), 0x8F);
  EXPECT_EQ(name, path + "x");
  // The second try starts with the cursor on the first character again.
  p.keyboard.Type("<Enter><End><Backspace><Enter>");
  EnterExistingFileName(name, 1, 24, ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(name, path);
}

TEST(CanCreateFile, LeavesAnExistingFileUnchanged) {
  const ScratchFolder folder;
  const std::string path = folder.Path("keep.txt");
  {
    TextWriter w(path);
    w.WriteLn("keep");
    w.Commit();
  }
  EXPECT_TRUE(CanCreateFile(path));
  TextReader r(path);
  EXPECT_EQ(r.ReadLine(), "keep");
  EXPECT_FALSE(CanCreateFile("/nonexistent-dir/x.log"));
}

// The character that fills the field leaves the cursor where it was typed (on the last
// character at the end), so the Backspace after it deletes the character before that one;
// in a field with room the cursor moves on and Backspace takes back what was typed.
TEST(EditLine, TheCharacterThatFillsTheFieldLeavesTheCursorInPlace) {
  const EditCase cases[] = {
      {"ab", 3, 1, false, "<End>c<Backspace><Enter>", "ac", 1},
      {"ab", 4, 1, false, "<End>c<Backspace><Enter>", "ab", 1},
      {"a", 2, 1, false, "x<Backspace><Enter>", "xa", 1},  // the cursor stays at position 1
      {"a", 3, 1, false, "x<Backspace><Enter>", "a", 1},
      {"ab", 3, 1, false, "<End>cd<Enter>", "abc", 1},  // the full field takes no more
  };
  for (const auto& c : cases) ExpectEdit(c);
  TestPlatform p;
  p.keyboard.Type("<End>c");  // then the script ends while the field waits for a key
  std::string text = "ab";
  Integer status = 1;
  EXPECT_THROW(EditLine(text, 5, 24, 3, status, false), KeysExhausted);
  EXPECT_EQ(Con().WhereX(), 5 + 2);  // on the "c"
}

}  // namespace
