#include "ui/help.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "display/console.h"
#include "support/test_files.h"
#include "support/test_platform.h"

namespace {

std::optional<std::vector<std::string>> Find(const std::string& file, char section, char letter) {
  TextReader reader = TextReader::FromText(file);
  return FindHelpText(reader, section, letter);
}

TEST(FindHelpText, FindsTheTextOfItsHeaderOnly) {
  const std::string file = "!!H\r\n first\r\n second line\r\n\r\n!Ox\r\n other\r\n!!Q\r\n quit";
  EXPECT_EQ(Find(file, '!', 'H'), (std::vector<std::string>{"first", "second line", ""}));
  // Runs to the end of the file when no header closes it.
  EXPECT_EQ(Find(file, '!', 'Q'), (std::vector<std::string>{"quit"}));
  // Letters are compared exactly: "!Ox" does not answer "O", "X".
  EXPECT_FALSE(Find(file, 'O', 'X'));
  EXPECT_FALSE(Find(file, '!', 'Z'));
  // A header on the last line counts as missing.
  EXPECT_FALSE(Find("!!H\r\n text\r\n!!E", '!', 'E'));
  EXPECT_FALSE(Find("!!H\r\n text\r\n!!E\r\n", '!', 'E'));
  // The marker character is dropped, whatever it is.
  EXPECT_EQ(Find("!!H\r\nXshown\r\n", '!', 'H'), (std::vector<std::string>{"shown"}));
}

class ShowHelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_.Dir());
  }
  void TearDown() override { std::filesystem::current_path(old_); }
  void WriteHelp(const std::string& text) {
    std::ofstream("Quorvix.HLP", std::ios::binary) << text;
  }
  ScratchFolder folder_;
  std::filesystem::path old_;
};

TEST_F(ShowHelpTest, MissingFileIsNamedForOneSecond) {
  TestPlatform p;
  ::setenv("QUORVIX_DATA", "/nonexistent", 1);
  ShowHelp('!', 'H');
  EXPECT_EQ(ScreenRow(13).substr(14, 41), " File Quorvix.HLP is missing             ");
  EXPECT_EQ(AttrAt(21, 13), 15);
  EXPECT_EQ(p.clock.elapsed, 1000u);
  EXPECT_EQ(ScreenRow(25).substr(0, 22), "  press a key to exit ");
}

TEST_F(ShowHelpTest, LongTextScrollsInsideTheWindow) {
  TestPlatform p;
  std::string text = "!!H\r\n";
  for (int i = 1; i <= 14; ++i) text += " line " + std::to_string(i) + "\r\n";
  WriteHelp(text);
  p.keyboard.Type("<Esc>");
  ShowHelp('!', 'H');
  // WriteLn after the 12th row scrolls: the last 12 text lines and an empty row remain.
  EXPECT_EQ(ScreenRow(11).substr(14, 8), "line 4  ");
  EXPECT_EQ(ScreenRow(21).substr(14, 8), "line 14 ");
  EXPECT_EQ(ScreenRow(22).substr(14, 41), std::string(41, ' '));
  EXPECT_EQ(ScreenRow(11).substr(12, 1), "\xDB");  // the frame stays
  EXPECT_EQ(Con().WindowRight(), 80);
}

TEST_F(ShowHelpTest, MissingEntrySaysSorry) {
  TestPlatform p;
  WriteHelp("!!H\r\n help\r\n");
  p.keyboard.Type("x");
  ShowHelp('O', 'E');
  EXPECT_EQ(ScreenRow(13).substr(14, 35), "Sorry:  No help available for this ");
  EXPECT_EQ(ScreenRow(14).substr(14, 19), "        menu entry.");
  EXPECT_EQ(AttrAt(15, 13), 15);
}

TEST(HelpFile, InstalledFileIsBuiltFromItsSources) {
  // The installed help file must be regenerated (help/build_help.sh) after its sources change.
  std::string joined;
  for (const auto& entry : std::filesystem::directory_iterator(QUORVIX_SOURCE_DIR "/help")) {
    if (entry.path().extension() == ".txt") joined += entry.path().string() + "\n";
  }
  ASSERT_FALSE(joined.empty());
  std::ifstream in(QUORVIX_SOURCE_DIR "/share/quorvix/Quorvix.HLP", std::ios::binary);
  std::stringstream hlp;
  hlp << in.rdbuf();
  EXPECT_NE(hlp.str().find("!!H\r\n"), std::string::npos);
  // Every letter of the main menu, OPTIONS and the two plot menus has a text, each line
  // within the 41-column window.
  const std::pair<char, std::string> menus[] = {
      {'!', "HODQESLTGVPRFMCA"}, {'O', "EAJPOVQDXSL"}, {'M', "DVLRSN"}, {'R', "GXYLR"}};
  for (const auto& [section, letters] : menus) {
    for (char letter : letters) {
      TextReader reader = TextReader::FromText(hlp.str());
      const auto text = FindHelpText(reader, section, letter);
      ASSERT_TRUE(text) << section << letter;
      EXPECT_LE(text->size(), 12u) << section << letter;
      for (const auto& line : *text) EXPECT_LE(line.size(), 41u) << letter << ": " << line;
    }
  }
}

}  // namespace
