/*
 * Checks the table of x and y values computed from a function, first as lines of text and then as
 * a file. FunctionArrayLines gets everything as arguments and gives a title line followed by one
 * line a point, evenly spaced with both edges included. WriteFunctionArrayFile takes the same
 * inputs from the program state, which the fixture fills in before each test. A fault in the
 * computation or in the writing must leave the previous file as it was, with no other file beside
 * it.
 */
#include "model/function_array.h"

#include <gtest/gtest.h>

#include "model/builtin_functions.h"
#include "model/param_test_support.h"
#include "model/selection_test_support.h"
#include "state/param_table.h"
#include "state/program_state.h"
#include "support/test_platform.h"
#include "text/format.h"
#include "text/text_fields.h"

namespace {

using namespace param_test;
using namespace selection_test;

const std::string kNow = "2026.12.22  9:05";
// The title is padded to 64 columns, so the time starts in the same column whatever the length of
// a shorter title.
const std::string kTitleLine = PadRight("Peak work", 64) + kNow;

// y = A + Bx: A = 1, B = 2.
ParamVector Line() {
  ParamVector v{};
  v[1] = 1;
  v[2] = 2;
  return v;
}

TEST(FunctionArrayLines, ElevenPointsFromZeroToTenHoldTheWholeNumbers) {
  const auto lines = FunctionArrayLines("Peak work", kNow, PolynomialFunction, Line(), 0, 10, 11);
  // Eleven points make ten steps of 1 from 0 to 10; the title line is the twelfth line.
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[0], kTitleLine);
  EXPECT_EQ(lines[1], "     0.000000     1.000000");
  EXPECT_EQ(lines[2], "     1.000000     3.000000");
  EXPECT_EQ(lines[11], "    10.000000    21.000000");
  for (int i = 0; i <= 10; ++i) {
    // Point i stands on line i + 1, after the title. Both numbers are 13 characters wide.
    EXPECT_EQ(lines[static_cast<std::size_t>(i) + 1], FormatReal(i) + FormatReal(1 + 2 * i)) << i;
  }
}

TEST(FunctionArrayLines, GaussValuesByHand) {
  // A = 0, B = 1, C = 1: 1/sqrt(2 pi) = 0.398942 at the centre, times exp(-1/2) at +-1.
  ParamVector v{};
  v[1] = 0;
  v[2] = 1;
  v[3] = 1;
  const auto lines = FunctionArrayLines("", kNow, GaussFunction, v, -1, 1, 3);
  ASSERT_EQ(lines.size(), 4u);
  // An empty title still takes its 64 columns.
  EXPECT_EQ(lines[0], std::string(64, ' ') + kNow);
  EXPECT_EQ(lines[1], "    -1.000000     0.241971");
  EXPECT_EQ(lines[2], "     0.000000     0.398942");
  EXPECT_EQ(lines[3], "     1.000000     0.241971");
}

TEST(FunctionArrayLines, EdgesStepsAndValuesAreRoundedTo32Bits) {
  // 1234.56789 as a 32-bit float is 1234.5678710937.
  ParamVector v{};
  v[1] = 1234.56789L;
  // The edges are equal, so both points fall on the same x, and y is the constant in slot 1.
  // Without the rounding both columns would end in 567890 and not in 567871.
  const auto lines =
      FunctionArrayLines("t", kNow, PolynomialFunction, v, 1234.56789L, 1234.56789L, 2);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "  1234.567871  1234.567871");
  EXPECT_EQ(lines[2], "  1234.567871  1234.567871");
}

TEST(FunctionArrayLines, NoPointsGiveTheTitleLineOnly) {
  for (int count : {0, -5}) {
    // No evaluator is called: none is given.
    const auto lines = FunctionArrayLines("Peak work", kNow, nullptr, Line(), 0, 10, count);
    EXPECT_EQ(lines, std::vector<std::string>{kTitleLine}) << count;
  }
}

TEST(FunctionArrayLines, OnePointStandsAtTheLeftEdge) {
  // A single point leaves no interval to divide, so the right edge 10 plays no part: x = 2 and y =
  // 1 + 2*2 = 5.
  const auto lines = FunctionArrayLines("Peak work", kNow, PolynomialFunction, Line(), 2, 10, 1);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "     2.000000     5.000000");
}

TEST(FunctionArrayLines, RaisesTheFaultsOfTheComputation) {
  ParamVector flat{};
  ParamVector huge{};
  huge[1] = 1E300L;  // beyond the 32-bit range
  struct Case {
    const char* what;
    Evaluator f;
    ParamVector v;
    Extended right;
    Word code;
  };
  // The largest 32-bit float is about 3.4E38, so 1E300 and 1E39 fit Extended but not the rounded
  // result. In the last row the function is 0 everywhere, which leaves the edge as the cause.
  const Case cases[] = {
      {"Gauss with no width", GaussFunction, flat, 1, kPeakParameterFault},
      {"a value beyond 32 bits", PolynomialFunction, huge, 1, fault::kOverflow},
      {"an edge beyond 32 bits", PolynomialFunction, flat, 1E39L, fault::kOverflow},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FaultOf([&] { FunctionArrayLines("t", kNow, c.f, c.v, 0, c.right, 5); }), c.code)
        << c.what;
  }
}

class WriteFunctionArrayFileTest : public ::testing::Test {
 protected:
  WriteFunctionArrayFileTest() {
    ProgramState& s = State();
    s.Title = "Peak work";
    s.CurrentEvaluator = PolynomialFunction;
    s.DrawWindow.XLow = 0;
    s.DrawWindow.XHigh = 10;
    s.CurvePoints = 11;
    ResetParamTable(Params());
    // Set after the reset of the table, so that the reset cannot undo it.
    Params().Value = Line();
    WriteFileText(Path(), kOld);
  }
  std::string Path() const { return folder.Path("peak.fun"); }

  // 402 bytes, longer than the 390 of the new file (82 for the title line, 11 times 28 for the
  // points), so a tail left from the old text would show.
  const std::string kOld = std::string(400, 'o') + "\r\n";
  TestPlatform p;
  ScratchFolder folder;
};

TEST_F(WriteFunctionArrayFileTest, WritesTheLinesWithCrLf) {
  WriteFunctionArrayFile(Path());
  EXPECT_EQ(FileText(Path()),
            JoinCrLf(FunctionArrayLines("Peak work", kNow, PolynomialFunction, Line(), 0, 10, 11)));
  // One file in the folder means that nothing temporary stays behind.
  EXPECT_EQ(FilesIn(folder.Path("")), 1u);
}

TEST_F(WriteFunctionArrayFileTest, AFaultInTheComputationKeepsTheOldFile) {
  State().CurrentEvaluator = GaussFunction;  // with the width B = 0 the first point faults
  Params().Value[2] = 0;
  EXPECT_EQ(FaultOf([&] { WriteFunctionArrayFile(Path()); }), kPeakParameterFault);
  EXPECT_EQ(FileText(Path()), kOld);
  EXPECT_EQ(FilesIn(folder.Path("")), 1u);
}

TEST_F(WriteFunctionArrayFileTest, AWriteThatFailsPartWayKeepsTheOldFile) {
  State().CurvePoints = 300;  // about 8 kB
  // Declared outside the block, so the code outlives the limit, which covers the write alone and
  // not the checks after it.
  Word code;
  {
    // 1000 bytes hold the title line and some 32 points of the 300, so the write fails after part
    // of the text has gone out.
    FileSizeLimit limit(1000);
    code = FaultOf([&] { WriteFunctionArrayFile(Path()); });
  }
  EXPECT_EQ(code, fault::kWriteError);
  EXPECT_EQ(FileText(Path()), kOld);
  EXPECT_EQ(FilesIn(folder.Path("")), 1u);
}

}  // namespace
