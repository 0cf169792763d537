// The function catalogue, typed formulas and the function array through the real program:
// every catalogue line as SELECT FUNCTION shows it, a formula changed for its leading point
// and taken although its trial divides by zero, a refused formula left with Esc, and the
// function array of a typed formula with a refused number of points.
#include <gtest/gtest.h>

#include <string>

#include "support/screen_run.h"

namespace {

// The title screen, the log prompt and no data file: SELECT FUNCTION comes next.
const std::string kStartWithoutData = "<Space><Enter><Esc>";
// Deletes the 21 characters of "hand entered function".
const std::string kClearField = [] {
  std::string keys;
  for (int i = 0; i < 21; ++i) keys += "<Del>";
  return keys;
}();

std::string Padded(std::string text, std::size_t width = 80) {
  text.resize(width, ' ');
  return text;
}

bool AnyShows(const ScreenRun& run, const std::string& text) {
  for (const DumpedScreen& screen : run.screens) {
    if (!screen.graphics && screen.Shows(text)) return true;
  }
  return false;
}

TEST(ModelScreens, TheCatalogueShowsEveryTitleByteForByte) {
  const ScreenRun run = RunQuorvix(kStartWithoutData + "<Dump><Esc>Qy");
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  ASSERT_GE(run.screens.size(), 1u);
  // The titles in code page 437: 0xE4 capital sigma, 0xFC superscript n, 0xFB root,
  // 0xE3 pi, 0xE5 sigma, 0xFD superscript 2, 0xE2 Gamma.
  const char* const titles[] = {
      "hand entered function",
      "Polynomial    y=\xE4"
      "ax\xFC",
      "Log Poly      y=\xE4"
      "a*(Ln x')\xFC  where x'=b*(x-m)",
      "Any Power     y=a*|x-m|^p",
      "Exponents     y=N1*Exp(-b1*x)+N2*Exp(-b2*x)",
      "Any Exp       y=\xE4"
      "ax\xFC*Exp(-b*|x-m|^p)",
      "Poly*Exp      y=\xE4"
      "ax\xFC*Exp(-\xE4"
      "bx\xFC)",
      "Gauss         y=N/\xFB(2\xE3)\xE5*Exp(-(x-m)\xFD/2\xE5\xFD)",
      "MY           y=(1+a*x^2)/(b+c*x^2)",
      "Gauss*Exp     y=N*Exp(-a/x)Exp(-(x-m)\xFD/2\xE5\xFD)",
      "Lorentz       y=N/\xE3*b/(b\xFD+(x-m)\xFD)",
      "Korelacje   y=A*(1+B*P22+C*P44)",
      "Poisson       y=N*c^x'*Exp(-c)/x'!",
      "Gamma         y=N*b^p/\xE2(p)*x^(p-1)*Exp(-bx)",
      "Gauss1           ",
      "         Gauss2",
      "Gauss1 + Gauss2",
  };
  const DumpedScreen& menu = run.screens[0];
  for (int k = 1; k <= 17; ++k) {
    SCOPED_TRACE(k);
    const std::string letter(1, static_cast<char>(64 + k));
    EXPECT_EQ(menu.Row(k + 4).substr(11, 53), letter + ") " + Padded(titles[k - 1], 50));
  }
}

TEST(ModelScreens, AFormulaIsChangedForItsPointAndTakenDespiteItsTrial) {
  // 0.5*X/A divides by zero with A = 0 at the trial, yet it reads to its end. Later the
  // same formula with a ")" added is refused at the ")", and Esc keeps the stored one.
  const std::string keys = kStartWithoutData + "A" + kClearField + ".5*x/a<Enter>" +
                           "T<Dump>A<End>)<Enter><Dump><Esc>T<Dump><Esc>Qy";
  const ScreenRun run = RunQuorvix(keys);
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  ASSERT_EQ(run.screens.size(), 3u);
  EXPECT_FALSE(AnyShows(run, "NUMERIC ERROR"));
  EXPECT_EQ(run.screens[0].Row(5).substr(11, 53), "A) " + Padded("0.5*X/A", 50));
  // The refusal: the cursor's character is the ")" (column 8) of the changed text.
  EXPECT_EQ(run.screens[1].Row(24).substr(0, 9), "0.5*X/A) ");
  EXPECT_EQ(run.screens[1].Row(25), Padded(" Error at cursor !!! "));
  EXPECT_EQ(run.screens[2].Row(5).substr(11, 53), "A) " + Padded("0.5*X/A", 50));
  const std::string log = ReadFile(run.folder + "/Quorvix.log");
  EXPECT_EQ(log.find(" selected funcion: .5"), std::string::npos) << log;
  // Chosen twice: the second time the formula entry ended with Esc.
  const std::string selected = "\r\n selected funcion: 0.5*X/A\r\n";
  const std::size_t first = log.find(selected);
  ASSERT_NE(first, std::string::npos) << log;
  EXPECT_NE(log.find(selected, first + 1), std::string::npos) << log;
}

TEST(ModelScreens, TheFunctionArrayOfATypedFormula) {
  // SQR X+1 over 0..4 with 5 points; 1 point is refused first.
  const std::string keys = kStartWithoutData + "A" + kClearField + "sqr x+1<Enter>" +
                           "AL0<Enter>R4<Enter>N1<Enter><Dump>5<Enter><Dump>S<Enter><Esc>Qy";
  const ScreenRun run = RunQuorvix(keys);
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  ASSERT_EQ(run.screens.size(), 2u);
  EXPECT_EQ(run.screens[0].Row(25), Padded("Illegal value, try again ... "));
  EXPECT_EQ(run.screens[1].Row(10).substr(21, 20), "Nr of points      5 ");
  EXPECT_EQ(run.screens[1].Row(8).substr(21, 29), "Left edge            0.000000");
  EXPECT_EQ(run.screens[1].Row(9).substr(21, 29), "Right edge           4.000000");
  EXPECT_EQ(ReadFile(run.folder + "/Quorvix.fun"), Padded("Quorvix", 64) +
                                                       "2026.12.22  9:05\r\n"
                                                       "     0.000000     1.000000\r\n"
                                                       "     1.000000     2.000000\r\n"
                                                       "     2.000000     5.000000\r\n"
                                                       "     3.000000    10.000000\r\n"
                                                       "     4.000000    17.000000\r\n");
  const std::string log = ReadFile(run.folder + "/Quorvix.log");
  EXPECT_NE(log.find("Function array saved to file Quorvix.fun\r\n\r\n"), std::string::npos) << log;
}

}  // namespace
