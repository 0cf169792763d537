#include "data_screens/read_data_menu.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "display/console.h"
#include "graphics/world_window.h"
#include "state/data_set.h"
#include "state/param_table.h"
#include "state/program_state.h"
#include "support/test_files.h"
#include "support/test_platform.h"
#include "ui/help.h"

namespace {

constexpr Byte kNormal = 7, kBright = 15, kStatus = 112, kBlinking = 0x8F, kField = 9;
const std::string kMenuHelp =
    " Arrows, <Enter>, Highlighted letters - select;    <Esc> - main Menu ";

std::string Padded(std::string text, std::size_t width = 80) {
  text.resize(width, ' ');
  return text;
}

// A row of the menu: the two frames' sides at columns 15, 16, 63 and 64 and a text
// from column 27.
std::string MenuRow(const std::string& text) {
  std::string row(80, ' ');
  row[14] = row[15] = row[62] = row[63] = '\xB0';
  row.replace(26, text.size(), text);
  return row;
}

// A row of an entry with its value: the text in 18 columns, four blanks, the value
// right-aligned in columns 49 to 53.
std::string EntryRow(const std::string& text, const std::string& value) {
  return MenuRow(Padded(text, 22) + std::string(5 - value.size(), ' ') + value);
}

// The whole screen each time the program pauses (a sound, a timed wait) after it changed.
struct RecordingClock : FakeClock {
  void Delay(unsigned milliseconds) override {
    if (screens.empty() || Con().Version() != version) {
      version = Con().Version();
      std::vector<std::string> rows;
      for (int r = 1; r <= 25; ++r) rows.push_back(ScreenRow(r));
      screens.push_back(rows);
      status25.push_back(AttrAt(2, 25));
    }
    FakeClock::Delay(milliseconds);
  }
  // The first recorded screen whose row shows the text, or nullptr.
  const std::vector<std::string>* ScreenWith(int row, const std::string& text) const {
    for (const auto& s : screens) {
      if (s[static_cast<std::size_t>(row - 1)].find(text) != std::string::npos) return &s;
    }
    return nullptr;
  }
  std::uint64_t version = 0;
  std::vector<std::vector<std::string>> screens;
  std::vector<Byte> status25;
};

class ReadDataMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_.Dir());
    ::setenv("QUORVIX_DATA", QUORVIX_SOURCE_DIR "/share/quorvix", 1);
    Sys().clock = &clock_;
    Data() = DataSet();
    ResetParamTable(Params());
  }
  void TearDown() override {
    State().LogFile.reset();
    std::filesystem::current_path(old_);
  }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(name, std::ios::binary) << text;
  }
  void OpenLog() {
    State().LogFile = std::make_unique<TextWriter>("test.log");
    State().LogOpen = true;
  }
  // Runs the menu until it returns or runs out of keys.
  void Run(const std::string& keys) {
    p_.keyboard.Type(keys);
    try {
      ReadDataMenu();
    } catch (const KeysExhausted&) {
      ranOut_ = true;
    }
  }

  TestPlatform p_;
  RecordingClock clock_;
  bool ranOut_ = false;
  ScratchFolder folder_;
  std::filesystem::path old_;
};

TEST_F(ReadDataMenuTest, DrawsTheMenuWithTheSettings) {
  Data().FirstLine = 5;  // every visit starts again from line 1 to the end
  Data().LastLine = 9;
  Data().YErrorColumn = 12;
  Run("");
  ASSERT_TRUE(ranOut_);
  EXPECT_EQ(ScreenRow(1), Padded("Quorvix", 64) + "2026.12.22  9:05");
  EXPECT_EQ(ScreenRow(4), std::string(14, ' ') + "\xB0\xB0\xB0 READ DATA POINTS " +
                              std::string(29, '\xB0') + std::string(16, ' '));
  EXPECT_EQ(ScreenRow(6), MenuRow(""));
  EXPECT_EQ(ScreenRow(7), MenuRow("Read data points  "));
  EXPECT_EQ(ScreenRow(8), EntryRow("First line", "1"));
  EXPECT_EQ(ScreenRow(9), EntryRow("Last line", "0"));
  EXPECT_EQ(ScreenRow(10), EntryRow("X column", "1"));
  EXPECT_EQ(ScreenRow(11), EntryRow("Y column", "2"));
  EXPECT_EQ(ScreenRow(12), EntryRow("Hor. error column", "3"));
  EXPECT_EQ(ScreenRow(13), EntryRow("Ver. error column", "12"));
  EXPECT_EQ(ScreenRow(16).substr(14, 50), std::string(50, '\xB0'));
  EXPECT_EQ(ScreenRow(24), std::string(80, ' '));
  EXPECT_EQ(ScreenRow(25), Padded(kMenuHelp));

  EXPECT_EQ(AttrAt(1, 1), 9);         // heading colour + bright
  EXPECT_EQ(AttrAt(19, 4), kBright);  // the frame title
  EXPECT_EQ(AttrAt(17, 4), kNormal);
  for (int col = 27; col <= 44; ++col) EXPECT_EQ(AttrAt(col, 7), kStatus) << col;  // selected
  EXPECT_EQ(AttrAt(27, 8), kBright);                                               // the letter F
  EXPECT_EQ(AttrAt(28, 8), kNormal);
  EXPECT_EQ(AttrAt(53, 13), kNormal);
  EXPECT_EQ(AttrAt(80, 25), kStatus);
}

TEST_F(ReadDataMenuTest, ArrowsMoveWithoutWrapping) {
  Run("<Up><Down><Down><Down><Down><Down><Down><Down><Down>");
  ASSERT_TRUE(ranOut_);
  EXPECT_EQ(AttrAt(27, 13), kStatus);  // the last entry, "Ver. error column"
  EXPECT_EQ(AttrAt(44, 13), kStatus);
  EXPECT_EQ(AttrAt(27, 7), kBright);  // "Read data points" back to its normal look
  EXPECT_EQ(AttrAt(28, 7), kNormal);
  EXPECT_EQ(ScreenRow(25), Padded(kMenuHelp));
}

TEST_F(ReadDataMenuTest, EntersTheSettingsOnRow24) {
  Run("f3<Enter>L8<Enter>X5<Enter>V0<Enter>y64<Enter>H");
  ASSERT_TRUE(ranOut_);  // waiting in the entry of the x-error column
  EXPECT_EQ(Data().FirstLine, 3);
  EXPECT_EQ(Data().LastLine, 8);
  EXPECT_EQ(Data().XColumn, 5);
  EXPECT_EQ(Data().YErrorColumn, 0);
  EXPECT_EQ(Data().YColumn, 64);
  EXPECT_EQ(ScreenRow(8).substr(48, 5), "    3");
  EXPECT_EQ(ScreenRow(9).substr(48, 5), "    8");
  EXPECT_EQ(ScreenRow(10).substr(48, 5), "    5");
  EXPECT_EQ(ScreenRow(11).substr(48, 5), "   64");
  EXPECT_EQ(ScreenRow(13).substr(48, 5), "    0");
  // The entry shows its prompt and starts from the current value.
  EXPECT_EQ(ScreenRow(25), Padded(" Enter column number for X errors ( 0 - no X errors ) "));
  EXPECT_EQ(ScreenRow(24), Padded("3"));
  EXPECT_EQ(AttrAt(27, 12), kBright);  // the entry is shown unselected meanwhile
}

TEST_F(ReadDataMenuTest, RefusesAColumnOutsideTheFieldTable) {
  Run("Y65<Enter>");
  ASSERT_TRUE(ranOut_);
  EXPECT_EQ(Data().YColumn, 2);
  EXPECT_EQ(ScreenRow(11).substr(48, 5), "    2");
  const auto* alert = clock_.ScreenWith(25, " Illegal column number !!! ");
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ((*alert)[24], Padded(" Illegal column number !!! "));
  EXPECT_EQ(p_.speaker.tones,
            (std::vector<unsigned>{1200, 1600, 1200, 1600, 1200, 1600, 0}));  // kind 2
  EXPECT_EQ(ScreenRow(25), Padded(kMenuHelp));
}

TEST_F(ReadDataMenuTest, RefusesANegativeColumn) {
  Run("X-1<Enter>");
  EXPECT_EQ(Data().XColumn, 1);
  EXPECT_NE(clock_.ScreenWith(25, " Illegal column number !!! "), nullptr);
}

TEST_F(ReadDataMenuTest, F1ShowsTheHelpOfTheSelectedEntry) {
  Run("<Down><Down><F1>");
  ASSERT_TRUE(ranOut_);
  const auto* help = clock_.ScreenWith(11, "LAST LINE");
  ASSERT_NE(help, nullptr);
  EXPECT_EQ((*help)[10].substr(14, 10), "LAST LINE ");
  // Afterwards the menu is drawn again with the same entry selected.
  EXPECT_EQ(ScreenRow(9), EntryRow("Last line", "0"));
  EXPECT_EQ(AttrAt(27, 9), kStatus);
  // The window holds the viewer's text of section P, letter L.
  const std::vector<std::string> shown = *help;
  ShowHelp('P', 'L');
  for (int row = 10; row <= 23; ++row) EXPECT_EQ(shown[row - 1], ScreenRow(row)) << row;
}

TEST_F(ReadDataMenuTest, LoadAsksForTheFileName) {
  Run("R");
  ASSERT_TRUE(ranOut_);
  EXPECT_EQ(ScreenRow(25), Padded(" Enter file name to load data.        <Esc>-cancel "));
  EXPECT_EQ(ScreenRow(24), Padded("example.dat"));
  EXPECT_EQ(AttrAt(1, 24), kField);
}

TEST_F(ReadDataMenuTest, CancelledLoadChangesNothing) {
  State().DataLoaded = true;
  Run("R<Esc>");
  EXPECT_FALSE(ranOut_);
  EXPECT_TRUE(State().DataLoaded);
  EXPECT_EQ(Data().Count, 0);
  EXPECT_EQ(State().Options.DataFileName, "example.dat");
  EXPECT_EQ(ScreenRow(24), std::string(80, ' '));
  EXPECT_EQ(ScreenRow(25), std::string(80, ' '));
}

TEST_F(ReadDataMenuTest, LoadEchoesIncorrectLinesAndSetsTheRanges) {
  Write("good.dat", "0 1 0.5 0.1\r\n1 two 3 4\r\n2 5 0 0.2\r\n4 3 0.25 0.3\r\n");
  State().Options.DataFileName = "good.dat";
  OpenLog();
  Run("R<Enter>");
  EXPECT_FALSE(ranOut_);  // the menu is left after the load

  EXPECT_TRUE(State().DataLoaded);
  EXPECT_EQ(Data().Count, 3);
  EXPECT_EQ(Data().LastLine, 3);
  EXPECT_EQ(Data().FitCount, 3);
  EXPECT_EQ(State().Ndf, 3);  // no function yet: no free parameter
  // Extent: x from 0 - 0.5 to 4 + 0.25, y from 1 - 0.1 to 5 + 0.2 (32-bit bounds).
  const WorldRect& world = WorldWindows().worlds[2];
  EXPECT_EQ(world.X1, -0.5f);
  EXPECT_EQ(world.Y1, 0.9f);
  EXPECT_EQ(world.X2, 4.25f);
  EXPECT_EQ(world.Y2, 5.2f);
  EXPECT_EQ(WorldWindows().currentWorld, 2);
  const Extended margin = 3 * 4.75L / 639;  // 639: the largest x pixel of the VGA screen
  const Rect4 r = State().FitRange;
  EXPECT_EQ(r.XLow, -0.5L - margin);
  EXPECT_EQ(r.XHigh, 4.25L + margin);
  EXPECT_EQ(r.YLow, static_cast<Extended>(0.9f));
  EXPECT_EQ(r.YHigh, static_cast<Extended>(5.2f));
  EXPECT_EQ(State().DataExtent.XLow, r.XLow);
  EXPECT_EQ(State().DrawWindow.XHigh, r.XHigh);

  // The menu is gone; the incorrect line stands on row 1.
  EXPECT_EQ(ScreenRow(1), Padded("1 two 3 4"));
  EXPECT_EQ(ScreenRow(2), std::string(80, ' '));
  EXPECT_EQ(ScreenRow(25), Padded(" Data succesfully loaded   -   Press a key       "));
  EXPECT_EQ(AttrAt(2, 25), kStatus);
  EXPECT_EQ(p_.speaker.tones, (std::vector<unsigned>{1600, 1200, 0}));  // kind 0
  EXPECT_EQ(clock_.elapsed, 1200u + 60000u);  // the signal, then the wait for a key

  State().LogFile.reset();
  EXPECT_EQ(ReadFile("test.log"), "Data loaded from file good.dat\r\n\r\n");
}

// A table whose columns are separated by tabs, as spreadsheets export it, reads one point
// a line, the columns chosen as for spaces.
TEST_F(ReadDataMenuTest, LoadReadsFieldsSeparatedByTabs) {
  Write("tabs.dat", "x\ty\tex\tey\r\n0\t1\t0.5\t0.1\r\n1\t3\t0\t0.2\r\n2\t\t5\t0\t0.3\r\n");
  State().Options.DataFileName = "tabs.dat";
  Run("R<Enter>");
  EXPECT_TRUE(State().DataLoaded);
  ASSERT_EQ(Data().Count, 3);
  EXPECT_EQ(ScreenRow(1), Padded("x\ty\tex\tey"));  // the header line, echoed as read
  const RawPoint& last = Data().Points[3];
  EXPECT_EQ(last.X, 2);
  EXPECT_EQ(last.Y, 5);
  EXPECT_EQ(last.YHigh, 5.3f);
  EXPECT_EQ(Data().Points[1].XLow, -0.5f);
}

TEST_F(ReadDataMenuTest, LoadWithoutCorrectLinesSaysSo) {
  Write("bad.dat", "a b c d\r\n");
  State().Options.DataFileName = "bad.dat";
  State().DataLoaded = true;
  OpenLog();
  Run("R<Enter>");
  EXPECT_FALSE(State().DataLoaded);
  EXPECT_EQ(Data().Count, 0);
  const auto* alert = clock_.ScreenWith(25, " No correct data points !!! ");
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ((*alert)[0], Padded("a b c d"));
  EXPECT_EQ(clock_.status25.at(static_cast<std::size_t>(alert - clock_.screens.data())), kBlinking);
  State().LogFile.reset();
  EXPECT_EQ(ReadFile("test.log"), "Data loaded from file bad.dat\r\n\r\n");
}

TEST_F(ReadDataMenuTest, TooManyPointsKeepThePointsHeld) {
  Write("small.dat", "1 2 0 0.5\r\n3 4 0 0.5\r\n");
  std::string many;
  for (int i = 1; i <= 501; ++i) many += std::to_string(100 + i) + " 1 0 1\r\n";
  Write("many.dat", many);
  State().Options.DataFileName = "small.dat";
  Run("R<Enter>");
  ASSERT_TRUE(State().DataLoaded);
  const Rect4 range = State().FitRange;

  OpenLog();
  State().Options.DataFileName = "many.dat";
  Run("R<Enter>");
  EXPECT_FALSE(State().DataLoaded);
  const auto* message = clock_.ScreenWith(25, " Too many data points");
  ASSERT_NE(message, nullptr);
  EXPECT_EQ((*message)[24], Padded(" Too many data points - only 500 points are allowed."));
  // The points, their count and the fit points are still those of the small file.
  EXPECT_EQ(Data().Count, 2);
  EXPECT_EQ(Data().Points[1].X, 1);
  EXPECT_EQ(Data().Points[2].X, 3);
  EXPECT_EQ(Data().Points[3].X, 0);
  EXPECT_EQ(Data().FitCount, 2);
  EXPECT_EQ(State().FitRange.XHigh, range.XHigh);
  State().LogFile.reset();
  EXPECT_EQ(ReadFile("test.log"), "");  // a refused file is not noted
}

TEST_F(ReadDataMenuTest, ReadsTheInstalledExample) {
  // No example.dat in the working folder: the installed one is read.
  Run("R<Enter>");
  EXPECT_TRUE(State().DataLoaded);
  EXPECT_EQ(Data().Count, 51);
  EXPECT_EQ(Data().FitCount, 51);
  EXPECT_EQ(ScreenRow(1), std::string(80, ' '));  // every line is a point
}

}  // namespace
