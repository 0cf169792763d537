#include "paper/paper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "paper/sheet_raster.h"

namespace {

constexpr double kEps = 1e-9;

// The ink's bounds on a sheet, inches.
struct Bounds {
  double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
};
Bounds BoundsOf(const Sheet& sheet) {
  Bounds b;
  for (const InkRect& r : sheet.ink) {
    b.left = std::min(b.left, r.x), b.top = std::min(b.top, r.y);
    b.right = std::max(b.right, r.x + r.width), b.bottom = std::max(b.bottom, r.y + r.height);
  }
  return b;
}

TEST(PrintOnPaper, NothingPrintedIsOneBlankSheet) {
  const auto sheets = PrintOnPaper("");
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_TRUE(sheets[0].ink.empty());
}

TEST(PrintOnPaper, TextGoesTenCharactersAnInchAndSixLinesAnInch) {
  // "|" in the 8x16 font is a column of ink; the second line begins after CR LF.
  const auto sheets = PrintOnPaper("   |\r\n|");
  ASSERT_EQ(sheets.size(), 1u);
  const Bounds b = BoundsOf(sheets[0]);
  EXPECT_NEAR(b.left, paper::kLeftMargin, 0.1);
  EXPECT_GT(b.right, paper::kLeftMargin + 0.3);
  EXPECT_LT(b.right, paper::kLeftMargin + 0.4);
  EXPECT_GT(b.top, paper::kTopMargin - kEps);
  EXPECT_LT(b.bottom, paper::kTopMargin + 2 * paper::kLineHeight + kEps);
  EXPECT_GT(b.bottom, paper::kTopMargin + paper::kLineHeight + kEps);
}

TEST(PrintOnPaper, FormFeedAndLongFeedsGoOnTheNextSheet) {
  EXPECT_EQ(PrintOnPaper("a\fb").size(), 2u);
  EXPECT_EQ(PrintOnPaper("a\f").size(), 1u);  // no sheet after the last ink
  std::string feed;
  for (int i = 0; i < 20; ++i) feed += "\x1BJ\x7F";  // 20 * 127/216 inch, past one sheet
  const auto sheets = PrintOnPaper(feed + "\xDB");   // a full block, ink from its top row
  ASSERT_EQ(sheets.size(), 2u);
  EXPECT_TRUE(sheets[0].ink.empty());
  EXPECT_NEAR(BoundsOf(sheets[1]).top, paper::kTopMargin + 20 * 127 / 216.0 - paper::kHeight, 0.01);
}

struct FormFeedCase {
  int lineFeeds;      // before the form feed, after a first line with ink
  std::size_t sheet;  // the sheet of the line after the form feed, from 1
};

// 66 lines of 1/6 inch make a form, home to home; its last two lines print across the
// perforation but still belong to it. A form feed goes to the next home, one whole form
// from a home itself.
TEST(PrintOnPaper, AFormFeedGoesToTheNextTopOfForm) {
  const FormFeedCase cases[] = {{0, 2}, {1, 2}, {63, 2}, {64, 2}, {65, 2}, {66, 3}, {67, 3}};
  for (const FormFeedCase& c : cases) {
    SCOPED_TRACE(c.lineFeeds);
    const auto sheets = PrintOnPaper("\xDB" + std::string(c.lineFeeds, '\n') + "\f\xDB");
    ASSERT_EQ(sheets.size(), c.sheet);
    const Sheet& last = sheets.back();
    ASSERT_FALSE(last.ink.empty());
    EXPECT_NEAR(BoundsOf(last).top, paper::kTopMargin, 1e-6);
    EXPECT_NEAR(BoundsOf(last).bottom, paper::kTopMargin + paper::kLineHeight, 1e-6);
    for (std::size_t s = 1; s + 1 < sheets.size(); ++s) EXPECT_TRUE(sheets[s].ink.empty()) << s;
  }
}

// Eighty characters fill the 8-inch line; the 81st goes to the start of the next line, as
// a line end would put it, and an 80-character line with its own line end takes no extra
// line.
TEST(PrintOnPaper, ALineLongerThan80CharactersWrapsToTheNextLine) {
  const std::string full(80, '\xDB');
  for (const std::string& bytes : {full + "\xDB", full + "\r\n\xDB"}) {
    SCOPED_TRACE(bytes.size());
    const auto sheets = PrintOnPaper(bytes);
    ASSERT_EQ(sheets.size(), 1u);
    const Bounds all = BoundsOf(sheets[0]);
    EXPECT_NEAR(all.left, paper::kLeftMargin, kEps);
    EXPECT_NEAR(all.right, paper::kLeftMargin + paper::kLineWidth, 1e-6);
    EXPECT_NEAR(all.bottom, paper::kTopMargin + 2 * paper::kLineHeight, 1e-6);
    Sheet second;  // the ink of the second line
    for (const InkRect& r : sheets[0].ink)
      if (r.y >= paper::kTopMargin + paper::kLineHeight - kEps) second.ink.push_back(r);
    const Bounds b = BoundsOf(second);
    EXPECT_NEAR(b.left, paper::kLeftMargin, kEps);
    EXPECT_NEAR(b.right, paper::kLeftMargin + paper::kCharWidth, 1e-6);
  }
}

// Sheets go on in order as the paper leaves them: blank ones between inked ones too, none
// after the last ink, and the count comes back.
TEST(PrintSheetBySheet, HandsOnEverySheetInOrderWithTheBlankOnesBetween) {
  const struct {
    std::string bytes;
    std::string inked;  // per sheet handed on: 'x' with ink, '.' blank
  } cases[] = {
      {"", "."},
      {"\f\f\f", "."},
      {"a\f\fb\f\f", "x.x"},
      {"\f\fa", "..x"},
      {std::string(2000, '\f') + "a", std::string(2000, '.') + "x"},
  };
  for (const auto& c : cases) {
    std::string handed;
    const int count = PrintSheetBySheet(
        c.bytes, [&handed](const Sheet& sheet) { handed += sheet.ink.empty() ? '.' : 'x'; });
    EXPECT_EQ(handed, c.inked) << c.bytes.size();
    EXPECT_EQ(count, static_cast<int>(c.inked.size())) << c.bytes.size();
  }
}

// A character's row of dots is one rectangle a run, and the picture is the same as dot by dot.
TEST(PrintOnPaper, ACharactersRunsOfDotsAreOneRectangleEach) {
  const auto sheets = PrintOnPaper("\xDB");  // the full block: 16 rows of 8 dots
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(sheets[0].ink.size(), 16u);
  const GreyPicture picture = RasterizeSheet(sheets[0], 360);
  const int left = static_cast<int>(paper::kLeftMargin * 360), top = 180;
  EXPECT_EQ(picture.At(left, top), 0);
  EXPECT_EQ(picture.At(left + 35, top + 59), 0);
  EXPECT_EQ(picture.At(left + 36, top), 255);
  EXPECT_EQ(picture.At(left, top + 60), 255);
}

struct ImageCase {
  std::string bytes;
  double left, top, width, height;  // of the ink, inches
};

class BitImage : public ::testing::TestWithParam<ImageCase> {};

TEST_P(BitImage, PutsItsDotsWhereThePrinterWould) {
  const auto sheets = PrintOnPaper(GetParam().bytes);
  ASSERT_EQ(sheets.size(), 1u);
  const Bounds b = BoundsOf(sheets[0]);
  EXPECT_NEAR(b.left, paper::kLeftMargin + GetParam().left, kEps);
  EXPECT_NEAR(b.top, paper::kTopMargin + GetParam().top, kEps);
  EXPECT_NEAR(b.right - b.left, GetParam().width, kEps);
  EXPECT_NEAR(b.bottom - b.top, GetParam().height, kEps);
}

const std::string kEsc = "\x1B";
INSTANTIATE_TEST_SUITE_P(
    Modes, BitImage,
    ::testing::Values(
        // 8 needles: two columns, the top needle (bit 7) only, then the bottom one only.
        ImageCase{kEsc + "L" + std::string("\x02\x00\x80\x01", 4), 0, 0, 2 / 120.0, 8 / 72.0},
        // 24 needles, 120 dots an inch, after a feed of 36/216 and the head at 30/60 inch.
        ImageCase{kEsc + "J\x24" + kEsc + "$\x1E" + std::string(1, '\0') + kEsc + "*\x21" +
                      std::string("\x01\x00\x80\x00\x00", 5),
                  0.5, 36 / 216.0, 1 / 120.0, 1 / 180.0},
        // 24 needles, 360 dots an inch: three columns, needles 1 and 24 of the last one.
        ImageCase{kEsc + "*\x28" + std::string("\x03\x00", 2) + std::string(6, '\0') +
                      std::string("\x80\x00\x01", 3),
                  2 / 360.0, 0, 1 / 360.0, 24 / 180.0}));

TEST(RasterizeSheet, InkCoversThePixelsWhoseCentresItHolds) {
  Sheet sheet;
  sheet.ink.push_back({1.0, 2.0, 2 / 360.0, 1 / 360.0});
  const GreyPicture picture = RasterizeSheet(sheet, 360);
  EXPECT_EQ(picture.width, 3060);
  EXPECT_EQ(picture.height, 3960);
  EXPECT_EQ(picture.At(360, 720), 0);
  EXPECT_EQ(picture.At(361, 720), 0);
  EXPECT_EQ(picture.At(362, 720), 255);
  EXPECT_EQ(picture.At(360, 721), 255);
  EXPECT_EQ(picture.At(359, 720), 255);
}

}  // namespace
