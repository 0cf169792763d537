/*
 * Checks the text form of the parameter table against lines worked out by hand, since the file,
 * the log and the printer share one layout. The log and printer tests set up the same Gauss table
 * and expect the same lines; the others look at column widths, cuts and a printer that is not
 * ready.
 */
#include "model/param_table_text.h"

#include <gtest/gtest.h>

#include "model/param_test_support.h"
#include "platform/fault.h"
#include "support/test_platform.h"

namespace {

using namespace param_test;

// A Gauss table (N = 4): slot A changed, slot B fixed, slot C at its defaults.
void SetUpGaussTable() {
  // Resets the table, so it comes before the changes; what is not set below shows its default.
  ChooseFunctionForTest(8);
  State().Title = "Peak fit";
  ParamTable& t = Params();
  t.Name[1] = "m";
  t.Value[1] = 1.5L;
  t.Free[2] = false;
  t.Value[2] = 12345.678L;
  t.StartStep[2] = 0.25L;
  t.Accuracy[4] = 0.01L;
}

// FormatReal texts worked out by hand from the 13-character rule: fixed form with 6
// decimals right-aligned, or a blank and d.dddE+dddd outside 0.001 < |x| < 10000.
const std::vector<std::string> kGaussLines = {
    "Peak fit" + std::string(56, ' ') + "2026.12.22  9:05",
    "Gauss         y=N/\xFB(2\xE3)\xE5*Exp(-(x-m)\xFD/2\xE5\xFD)",
    " name    status       value    start step    accuracy      l.bound     u.bound",
    "m         free      1.500000    -0.500000 -1.000E-0004 -1.000E+0006  1.000E+0006",
    "B         fixed  1.235E+0004     0.250000 -1.000E-0004 -1.000E+0006  1.000E+0006",
    "C         free      0.000000    -0.500000 -1.000E-0004 -1.000E+0006  1.000E+0006",
    "chi \xFD" + std::string(36, ' ') + "     0.010000",
};

TEST(WriteParamTable, WritesTheTableLineByLineToTheLog) {
  TestPlatform p;
  ScratchFolder folder;
  SetUpGaussTable();
  const std::string log = OpenLog(folder);
  WriteParamTable(*State().LogFile);
  EXPECT_EQ(LogText(log), JoinCrLf(kGaussLines));
}

TEST(WriteParamTable, EveryParameterLineIsEightyCharacters) {
  TestPlatform p;
  SetUpGaussTable();
  // A name of 10, a status of 5 and five numbers of 13 make 80.
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(ParamLine(Params(), i).size(), 80u) << i;
  EXPECT_EQ(ChiSquareLine(Params(), 4).size(), 54u);
}

TEST(PrintParamTable, SendsTheSameLinesBetweenEmptyLines) {
  TestPlatform p;
  SetUpGaussTable();
  PrintParamTable();
  // The empty lines belong to the printout only; the log gets the bare table.
  EXPECT_EQ(p.printer.printed, "\r\n" + JoinCrLf(kGaussLines) + "\r\n");
}

TEST(PrintParamTable, APrinterThatIsNotReadyIsFault160) {
  TestPlatform p;
  SetUpGaussTable();
  p.printer.ready = false;
  try {
    PrintParamTable();
    // Without this, a print that raised no fault would pass unnoticed.
    FAIL() << "no fault";
  } catch (const RunTimeFault& f) {
    EXPECT_EQ(f.code(), fault::kPrinterNotReady);
  }
}

TEST(ParamTableLines, LongNamesAndTitlesAreCutToTheirColumns) {
  ParamTable t;
  ResetParamTable(t);
  t.Name[1] = "abcdefghij";  // 10 characters: the column shows 9 and a blank
  t.Name[2] = std::string(45, 'c');
  const auto lines = ParamTableLines(t, std::string(70, 'T'), "f", 2, "2026.01.01  0:00");
  // 63 characters of title, a blank and 16 of date and time fill the 80 columns.
  EXPECT_EQ(lines[0], std::string(63, 'T') + " 2026.01.01  0:00");
  EXPECT_EQ(lines[3].substr(0, 15), "abcdefghi free ");
  // Row 2 is the last of this table, so it has the chi-square form: 40 characters of name, a blank
  // and a 13-character number.
  EXPECT_EQ(lines[4], std::string(40, 'c') + "  -1.000E-0004");
  // Three heading lines, one parameter and the chi-square line.
  EXPECT_EQ(lines.size(), 5u);
}

}  // namespace
