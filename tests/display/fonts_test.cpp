/*
 * Checks the glyph tables of the bitmap and stroke fonts by reading their data directly, without
 * drawing anything. A bitmap font holds `height` bytes per character code, one byte per row with
 * the leftmost pixel in the highest bit. A stroke font gives each code a run of vertices in one
 * shared array, where y grows downwards and a flag tells a drawn stroke from a move. Many
 * expectations are taken from the font itself, such as the plain lines that box characters must
 * meet, so the same test can serve several fonts.
 */
#include "display/fonts.h"

#include <gtest/gtest.h>

#include <bit>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

const BitmapFont* const kBitmapFonts[] = {&Vga8x8Font(), &Vga8x16Font()};

// The two pointers select the vector's range constructor, which copies one glyph. For 'A' (65) in
// the 16-row font that is bytes 1040 to 1055.
std::vector<Byte> Rows(const BitmapFont& f, int c) {
  return {f.rows + c * f.height, f.rows + (c + 1) * f.height};
}

int InkCount(const BitmapFont& f, int c) {
  int n = 0;
  for (Byte b : Rows(f, c)) n += std::popcount(b);
  return n;
}

// Lists the rows in which one pixel column has ink. Masks 0x80 and 0x01 pick the left and right
// edges, where neighbouring cells meet.
std::set<int> RowsWithPixel(const BitmapFont& f, int c, Byte bit) {
  std::set<int> rows;
  for (int r = 0; r < f.height; ++r) {
    if (f.rows[c * f.height + r] & bit) rows.insert(r);
  }
  return rows;
}

// These codes have empty glyphs, so the ink test expects nothing in them and the duplicate test
// must skip them, as they would all match one another.
bool IsBlankCode(int c) { return c == 0 || c == 32 || c == 255; }

TEST(BitmapFonts, HaveTheVgaCellSizes) {
  EXPECT_EQ(Vga8x8Font().width, 8);
  EXPECT_EQ(Vga8x8Font().height, 8);
  EXPECT_EQ(Vga8x16Font().width, 8);
  EXPECT_EQ(Vga8x16Font().height, 16);
}

TEST(BitmapFonts, EveryCharacterButTheBlanksHasInk) {
  for (const BitmapFont* f : kBitmapFonts) {
    for (int c = 0; c < 256; ++c) {
      if (IsBlankCode(c)) {
        EXPECT_EQ(InkCount(*f, c), 0) << "code " << c << ", height " << f->height;
      } else {
        EXPECT_GT(InkCount(*f, c), 0) << "code " << c << ", height " << f->height;
      }
    }
  }
}

// Catches a source font that shows one character by another's glyph (double box lines as
// single ones, triangles as arrows) or files glyphs under the wrong characters.
TEST(BitmapFonts, NoTwoCharactersShareAGlyph) {
  for (const BitmapFont* f : kBitmapFonts) {
    std::map<std::vector<Byte>, int> seen;
    for (int c = 1; c < 255; ++c) {
      if (IsBlankCode(c)) continue;
      // emplace keeps the first code stored for a bit pattern, so on a clash `it` names the
      // earlier character for the message.
      const auto [it, fresh] = seen.emplace(Rows(*f, c), c);
      EXPECT_TRUE(fresh) << "codes " << it->second << " and " << c << ", height " << f->height;
    }
  }
}

TEST(BitmapFonts, LetterAHasTheVgaShape) {
  // Rows of 'A' in console-setup-linux's Uni2-VGA8 and Uni2-VGA16.
  const std::vector<Byte> a8 = {0x38, 0x6C, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0x00};
  // Ink fills rows 2 to 11, which leaves two blank rows above and four below.
  const std::vector<Byte> a16 = {0x00, 0x00, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE,
                                 0xC6, 0xC6, 0xC6, 0xC6, 0x00, 0x00, 0x00, 0x00};
  EXPECT_EQ(Rows(Vga8x8Font(), 'A'), a8);
  EXPECT_EQ(Rows(Vga8x16Font(), 'A'), a16);
}

TEST(BitmapFonts, HorizontalLineIsOneFullRowAtTheMiddle) {
  for (const BitmapFont* f : kBitmapFonts) {
    const std::vector<Byte> rows = Rows(*f, 0xC4);
    // -1 means that no full row has been met. If none turns up, the lower bound after the loop
    // fails, since it is 3 or 7 for the two heights.
    int full = -1;
    for (int r = 0; r < f->height; ++r) {
      if (rows[r] == 0xFF) {
        EXPECT_EQ(full, -1) << "second full row " << r;
        full = r;
      } else {
        EXPECT_EQ(rows[r], 0) << "row " << r;
      }
    }
    // Accepts either of the two middle rows: 3 or 4 in the 8-row font, 7 or 8 in the 16-row one.
    EXPECT_GE(full, f->height / 2 - 1);
    EXPECT_LE(full, f->height / 2);
  }
}

TEST(BitmapFonts, BlocksFillTheirPartOfTheCell) {
  for (const BitmapFont* f : kBitmapFonts) {
    const int h = f->height;
    for (int r = 0; r < h; ++r) {
      // The halves split evenly, at row 4 of 8 or row 8 of 16, so a lower half block and an upper
      // half block stack without a gap or an overlap.
      const bool lower = r >= h / 2;
      EXPECT_EQ(f->rows[0xDB * h + r], 0xFF) << "full block, row " << r;
      EXPECT_EQ(f->rows[0xDC * h + r], lower ? 0xFF : 0x00) << "lower half, row " << r;
      EXPECT_EQ(f->rows[0xDF * h + r], lower ? 0x00 : 0xFF) << "upper half, row " << r;
      EXPECT_EQ(f->rows[0xDD * h + r], 0xF0) << "left half, row " << r;
      EXPECT_EQ(f->rows[0xDE * h + r], 0x0F) << "right half, row " << r;
    }
    // The three shades are compared by ink alone, which leaves their dot patterns free as long as
    // each is denser than the one before.
    EXPECT_LT(InkCount(*f, 0xB0), InkCount(*f, 0xB1));
    EXPECT_LT(InkCount(*f, 0xB1), InkCount(*f, 0xB2));
  }
}

// Arms of the box-drawing characters: north, south, west, east; 0 none, 1 single, 2 double.
struct BoxArms {
  // The arm values serve as indexes into the tables of expected edges in the test below, so they
  // must stay within 0 to 2.
  int code, n, s, w, e;
};
const BoxArms kBoxes[] = {
    {0xB3, 1, 1, 0, 0}, {0xB4, 1, 1, 1, 0}, {0xB5, 1, 1, 2, 0}, {0xB6, 2, 2, 1, 0},
    {0xB7, 0, 2, 1, 0}, {0xB8, 0, 1, 2, 0}, {0xB9, 2, 2, 2, 0}, {0xBA, 2, 2, 0, 0},
    {0xBB, 0, 2, 2, 0}, {0xBC, 2, 0, 2, 0}, {0xBD, 2, 0, 1, 0}, {0xBE, 1, 0, 2, 0},
    {0xBF, 0, 1, 1, 0}, {0xC0, 1, 0, 0, 1}, {0xC1, 1, 0, 1, 1}, {0xC2, 0, 1, 1, 1},
    {0xC3, 1, 1, 0, 1}, {0xC4, 0, 0, 1, 1}, {0xC5, 1, 1, 1, 1}, {0xC6, 1, 1, 0, 2},
    {0xC7, 2, 2, 0, 1}, {0xC8, 2, 0, 0, 2}, {0xC9, 0, 2, 0, 2}, {0xCA, 2, 0, 2, 2},
    {0xCB, 0, 2, 2, 2}, {0xCC, 2, 2, 0, 2}, {0xCD, 0, 0, 2, 2}, {0xCE, 2, 2, 2, 2},
    {0xCF, 1, 0, 2, 2}, {0xD0, 2, 0, 1, 1}, {0xD1, 0, 1, 2, 2}, {0xD2, 0, 2, 1, 1},
    {0xD3, 2, 0, 0, 1}, {0xD4, 1, 0, 0, 2}, {0xD5, 0, 1, 0, 2}, {0xD6, 0, 2, 0, 1},
    {0xD7, 2, 2, 1, 1}, {0xD8, 1, 1, 2, 2}, {0xD9, 1, 0, 1, 0}, {0xDA, 0, 1, 0, 1},
};

// Every arm meets the cell edge exactly where the plain single or double line does, so
// frames drawn with these characters join up.
TEST(BitmapFonts, BoxDrawingArmsJoinTheirNeighbours) {
  for (const BitmapFont* f : kBitmapFonts) {
    const int h = f->height;
    const std::set<int> noRows;
    const std::set<int> lineRows[] = {noRows, RowsWithPixel(*f, 0xC4, 0x80),
                                      RowsWithPixel(*f, 0xCD, 0x80)};
    // The top row of each vertical line, as a whole byte, gives the columns that an arm must
    // occupy at the top or bottom edge.
    const Byte columns[] = {0, f->rows[0xB3 * h], f->rows[0xBA * h]};
    // These guard the references: if a plain line were missing or the two looked alike, the
    // comparisons below would prove nothing.
    ASSERT_EQ(lineRows[1].size(), 1u);
    ASSERT_EQ(lineRows[2].size(), 2u);
    ASSERT_NE(columns[1], columns[2]);
    for (const BoxArms& b : kBoxes) {
      const std::string where = "code " + std::to_string(b.code) + ", height " + std::to_string(h);
      // Example: 0xC9 has arms {0, 2, 0, 2}, so its top row must be blank, its bottom row must
      // equal the double vertical line, no row may touch the left edge, and the right edge must
      // match the double horizontal line.
      EXPECT_EQ(f->rows[b.code * h], columns[b.n]) << where << ", north";
      EXPECT_EQ(f->rows[b.code * h + h - 1], columns[b.s]) << where << ", south";
      EXPECT_EQ(RowsWithPixel(*f, b.code, 0x80), lineRows[b.w]) << where << ", west";
      EXPECT_EQ(RowsWithPixel(*f, b.code, 0x01), lineRows[b.e]) << where << ", east";
    }
  }
}

const int kStrokeFontNumbers[] = {1, 2, 3, 4};

// The smallest y is the highest point. Vertices reached with the pen up count as well, and a glyph
// without vertices gives 1000.
int InkTop(const StrokeFont& f, int c) {
  const StrokeGlyph& g = f.glyphs[c];
  int top = 1000;
  for (int k = 0; k < g.count; ++k) top = std::min<int>(top, f.vertices[g.first + k].y);
  return top;
}

// The counterpart of InkTop: the largest y is the lowest point, and a glyph without vertices gives
// -1000.
int InkBottom(const StrokeFont& f, int c) {
  const StrokeGlyph& g = f.glyphs[c];
  int bottom = -1000;
  for (int k = 0; k < g.count; ++k) bottom = std::max<int>(bottom, f.vertices[g.first + k].y);
  return bottom;
}

// A glyph may have vertices and still draw nothing, as those with the pen up are mere moves.
bool HasStrokes(const StrokeFont& f, int c) {
  const StrokeGlyph& g = f.glyphs[c];
  for (int k = 0; k < g.count; ++k) {
    if (f.vertices[g.first + k].penDown) return true;
  }
  return false;
}

TEST(StrokeFonts, AreNamedByTheirGraphicsFontNumbers) {
  EXPECT_STREQ(StrokeFontOf(1).name, "Triplex");
  EXPECT_STREQ(StrokeFontOf(2).name, "Small");
  EXPECT_STREQ(StrokeFontOf(3).name, "SansSerif");
  EXPECT_STREQ(StrokeFontOf(4).name, "Gothic");
  // Numbers just outside 1 to 4 fall back to font 1; comparing addresses shows that it is the same
  // object, not a copy.
  EXPECT_EQ(&StrokeFontOf(0), &StrokeFontOf(1));
  EXPECT_EQ(&StrokeFontOf(5), &StrokeFontOf(1));
}

TEST(StrokeFonts, MetricsFitTheCapitalH) {
  for (int n : kStrokeFontNumbers) {
    const StrokeFont& f = StrokeFontOf(n);
    // y grows downwards, so the order from capital top to descender bottom is an increasing one.
    // The capital H touches the top and the baseline exactly, and 'g' reaches the bottom.
    EXPECT_LT(f.top, f.xHeight) << f.name;
    EXPECT_LT(f.xHeight, f.baseline) << f.name;
    EXPECT_LT(f.baseline, f.bottom) << f.name;
    EXPECT_EQ(InkTop(f, 'H'), f.top) << f.name;
    EXPECT_EQ(InkBottom(f, 'H'), f.baseline) << f.name;
    EXPECT_EQ(InkBottom(f, 'g'), f.bottom) << f.name;
  }
}

TEST(StrokeFonts, GlyphsAreWellFormed) {
  for (int n : kStrokeFontNumbers) {
    const StrokeFont& f = StrokeFontOf(n);
    for (int c = 0; c < 256; ++c) {
      const StrokeGlyph& g = f.glyphs[c];
      // Holds for codes without strokes too, so even those keep a positive width.
      EXPECT_GT(g.right - g.left, 0) << f.name << " code " << c;
      EXPECT_LE(g.first + g.count, f.vertexCount) << f.name << " code " << c;
      if (g.count > 0) {
        // A glyph has to open with a move; otherwise its first stroke would start wherever the pen
        // was left before.
        EXPECT_FALSE(f.vertices[g.first].penDown) << f.name << " code " << c;
      }
    }
  }
}

TEST(StrokeFonts, LettersDigitsAndComposedCharactersHaveStrokes) {
  std::string codes = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz+-*/=()";
  // Accented letters, Greek letters, superscripts and a few symbols made from the fonts.
  for (int c : {0x80, 0x82, 0x84, 0x8E, 0x94, 0x9A, 0xA4, 0xE0, 0xE3, 0xE4, 0xE6, 0xEA, 0xF1, 0xF8,
                0xFB, 0xFD}) {
    codes += static_cast<char>(c);
  }
  for (int n : kStrokeFontNumbers) {
    const StrokeFont& f = StrokeFontOf(n);
    // char may be signed, so a code such as 0x80 could be negative; the cast to Byte turns it back
    // into an index from 0 to 255.
    for (char c : codes) EXPECT_TRUE(HasStrokes(f, static_cast<Byte>(c))) << f.name << " " << c;
    EXPECT_FALSE(HasStrokes(f, ' ')) << f.name;
    EXPECT_FALSE(HasStrokes(f, 0xC4)) << f.name;  // box drawing is left to the bitmap font
  }
}

TEST(StrokeFonts, AccentsSitAboveTheirLetterAndSuperscriptsAreRaised) {
  for (int n : kStrokeFontNumbers) {
    const StrokeFont& f = StrokeFontOf(n);
    // More vertices than the plain letter means that the accent was added to it, and the next
    // check shows that it rises above the letter.
    EXPECT_GT(f.glyphs[0x82].count, f.glyphs['e'].count) << f.name;  // e acute
    EXPECT_LT(InkTop(f, 0x82), InkTop(f, 'e')) << f.name;
    EXPECT_LT(InkTop(f, 0x8E), f.top) << f.name;                        // A dieresis
    // Half way between capital top and baseline is the lowest a superscript may reach.
    EXPECT_LE(InkBottom(f, 0xFD), (f.top + f.baseline) / 2) << f.name;  // superscript two
    EXPECT_LE(InkBottom(f, 0xFC), (f.top + f.baseline) / 2) << f.name;  // superscript n
  }
}

}  // namespace
