// A fit as a person runs it: the example data read at start-up, the Gauss function
// chosen, then "Go minimization" with the GO FIT menu, the numeric fit view, the stop
// question, the final values and the way back; and a fault of the model during a fit.
#include <gtest/gtest.h>

#include <string>

#include "support/screen_run.h"

namespace {

// Any key on the title screen, Enter on the log prompt, "R" and Enter in READ DATA
// POINTS (example.dat; its success message times out), "H" in SELECT FUNCTION (Gauss,
// with a parameter file in place of the installed one: m = 0, sigma = 1, N = 1).
const std::string kGaussOnExample = "<Space><Enter>R<Enter>H";

RunSetup UnitStart() {
  RunSetup setup;
  setup.files["root/Quorvix/Par/Gauss.par"] = Fixture("gauss_unit_start.par");
  return setup;
}
const Byte kStatus = 116;  // red on grey once the title screen found a colour adapter

std::string Padded(std::string text) {
  text.resize(80, ' ');
  return text;
}

// The first row that begins with the text, or an empty text.
std::string RowStartingWith(const DumpedScreen& s, const std::string& start) {
  for (int row = 1; row <= 25; ++row)
    if (s.Row(row).compare(0, start.size(), start) == 0) return s.Row(row);
  return {};
}

TEST(FitScreen, SimplexFitEndsOnTheFinalValuesAndReturnsToTheGoFitMenu) {
  const ScreenRun run =
      RunQuorvix(kGaussOnExample + "G<Dump>S<Dump><Esc><Dump><Esc><Dump>Qy", UnitStart());
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  ASSERT_EQ(run.screens.size(), 4u);

  const DumpedScreen& menu = run.screens[0];
  EXPECT_EQ(menu.Row(4).substr(18, 11), "\xB0\xB0\xB0 GO FIT ");
  EXPECT_EQ(menu.Row(6).substr(25, 22), "Complex               ");
  EXPECT_EQ(menu.Row(13).substr(25, 31), "   5) # iterations         1000");
  EXPECT_EQ(menu.Attr(26, 6), kStatus);
  EXPECT_EQ(menu.Row(25),
            Padded(" Arrows, <Enter>, Highlighted letters - select;    <Esc> - Main menu "));

  // The best values of the example's README: m = 4.938, sigma = 1.195, N = 101.7.
  const DumpedScreen& values = run.screens[1];
  EXPECT_TRUE(values.Shows("Simplex minimization converged after ")) << values.Row(4);
  EXPECT_NE(RowStartingWith(values, "m ").find(" 4.93773"), std::string::npos);
  EXPECT_NE(RowStartingWith(values, "sigma ").find(" 1.19526"), std::string::npos);
  EXPECT_NE(RowStartingWith(values, "N ").find(" 101.6777"), std::string::npos);

  EXPECT_TRUE(run.screens[2].Shows(" GO FIT "));   // Esc on the final values: the menu again
  EXPECT_TRUE(run.screens[3].Shows("MAIN MENU"));  // Esc in the menu: the main menu

  const std::string log = ReadFile(run.folder + "/Quorvix.log");
  EXPECT_NE(log.find("Simplex minimization converged after "), std::string::npos) << log;
}

TEST(FitScreen, AKeyDuringTheFitAsksAndYesStopsAfterThatIteration) {
  // The key comes while the first Simplex iteration is shown; the snap is taken while the
  // question's signal sounds.
  const ScreenRun run =
      RunQuorvix(kGaussOnExample + "GS<Async>x<Snap>Y<Dump><Esc><Esc>Qy", UnitStart());
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  ASSERT_EQ(run.screens.size(), 2u);

  // Worked out by hand from the Simplex start (steps 0.5 each, m = 0 making its relative
  // step absolute; p = 0.9428, q = 0.2357 for three parameters): the start vertex is the
  // worst and is replaced by its expanded reflection, start + 0.7071 in every element;
  // the worst vertex left is the start plus q * 0.5, q * 0.5 and p * 0.5.
  const DumpedScreen& view = run.screens[0];
  EXPECT_EQ(view.Row(1).substr(64), "2026.12.22  9:06");
  EXPECT_EQ(view.Row(2), std::string(80, ' '));
  EXPECT_NE(view.Row(3).find(";    Simplex iteration 1 "), std::string::npos) << view.Row(3);
  EXPECT_EQ(view.Row(5), Padded("parameter       start       actual      the best  "));
  EXPECT_EQ(view.Row(7), Padded("m              0.000000     0.117851     0.707107"));
  EXPECT_EQ(view.Row(8), Padded("sigma          1.000000     1.117851     1.707107"));
  EXPECT_EQ(view.Row(9), Padded("N              1.000000     1.471405     1.707107"));
  EXPECT_EQ(view.Row(10).substr(0, 10), "chi \xFD     ");
  EXPECT_EQ(view.Row(11).substr(0, 10), "chi \xFD/ NDF");
  EXPECT_EQ(view.Row(25), Padded(" Do you realy want to stop ?   (y/n) "));
  EXPECT_EQ(view.Attr(2, 25), kStatus);

  const DumpedScreen& values = run.screens[1];
  EXPECT_TRUE(values.Shows("Simplex minimization NOT converged after 1 iterations."));
  EXPECT_NE(RowStartingWith(values, "m ").find(" 0.707107"), std::string::npos);
}

TEST(FitScreen, SnapsDuringASimplexFitShowEachIterationAsDrawn) {
  // A key at each of the first four iterations, "n" to go on and "Y" at the fourth: each
  // snap is taken while the question's signal sounds, over that iteration's rows. The rows
  // are those the program showed when it drew every iteration in full at once.
  const ScreenRun run = RunQuorvix(
      kGaussOnExample + "GS<Async>x<Snap>n<Async>x<Snap>n<Async>x<Snap>n<Async>x<Snap>Y<Dump>" +
          "<Esc><Esc>Qy",
      UnitStart());
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  ASSERT_EQ(run.screens.size(), 5u);
  const struct {
    const char* m;
    const char* sigma;
    const char* n;
    const char* chi;
    const char* chiPerNdf;
  } rows[] = {
      {"     0.117851     0.707107", "     1.117851     1.707107", "     1.471405     1.707107",
       "  4226.046156  4193.796869", "    88.042628    87.370768"},
      {"     0.471405     0.707107", "     1.117851     1.707107", "     1.117851     1.707107",
       "  4220.294816  4193.796869", "    87.922809    87.370768"},
      {"     0.117851     0.628539", "     1.471405     2.689200", "     1.117851     1.746390",
       "  4216.922377  4179.030289", "    87.852550    87.063131"},
      {"     0.746390     1.846334", "     1.746390     3.199888", "     1.157135     2.374930",
       "  4201.095700  4131.916803", "    87.522827    86.081600"},
  };
  for (int i = 0; i < 4; ++i) {
    const DumpedScreen& view = run.screens[static_cast<std::size_t>(i)];
    const std::string iteration = ";    Simplex iteration " + std::to_string(i + 1) + " ";
    EXPECT_EQ(view.Row(1),
              Padded(std::string(64, ' ').replace(0, 7, "Quorvix") + "2026.12.22  9:06"));
    EXPECT_NE(view.Row(3).find(iteration), std::string::npos) << view.Row(3);
    EXPECT_EQ(view.Row(5), Padded("parameter       start       actual      the best  "));
    EXPECT_EQ(view.Row(7), Padded(std::string("m              0.000000") + rows[i].m)) << i;
    EXPECT_EQ(view.Row(8), Padded(std::string("sigma          1.000000") + rows[i].sigma)) << i;
    EXPECT_EQ(view.Row(9), Padded(std::string("N              1.000000") + rows[i].n)) << i;
    EXPECT_EQ(view.Row(10), Padded(std::string("chi \xFD       4227.316664") + rows[i].chi)) << i;
    EXPECT_EQ(view.Row(11), Padded(std::string("chi \xFD/ NDF    88.069097") + rows[i].chiPerNdf))
        << i;
    EXPECT_EQ(view.Row(12), std::string(80, ' '));
    EXPECT_EQ(view.Row(25), Padded(" Do you realy want to stop ?   (y/n) "));
    EXPECT_EQ(view.Attr(1, 3), 2);     // the heading colour
    EXPECT_EQ(view.Attr(11, 10), 15);  // bright chi-square rows
    EXPECT_EQ(view.Attr(24, 9), 7);
  }
  EXPECT_TRUE(run.Last().Shows("Simplex minimization NOT converged after 4 iterations."));
}

TEST(FitScreen, AFaultOfTheModelDuringAFitReturnsToTheMainMenuWithTheStartValues) {
  // Complex from m = 0, sigma = 1, N = 1: after its Random step and first Simplex
  // chunk, the Gradient line search tries a negative width or area, which the Gauss
  // peak refuses with fault 7.
  std::string snaps;
  for (int i = 0; i < 10; ++i) snaps += "<Snap>";
  const ScreenRun run =
      RunQuorvix(kGaussOnExample + "GC" + snaps + "<Dump>V<Dump><Esc>Qy", UnitStart());
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  ASSERT_GE(run.screens.size(), 3u);
  bool faultShown = false;
  for (std::size_t i = 0; i + 2 < run.screens.size(); ++i) {
    if (run.screens[i].Row(25).find(" NUMERIC ERROR! (7)") == 0) faultShown = true;
  }
  EXPECT_TRUE(faultShown);
  const DumpedScreen& menu = run.screens[run.screens.size() - 2];
  EXPECT_TRUE(menu.Shows("MAIN MENU"));

  // "show final Values": the table holds the values the fit started from.
  const DumpedScreen& values = run.Last();
  EXPECT_NE(RowStartingWith(values, "m ").find(" 0.000000"), std::string::npos);
  EXPECT_NE(RowStartingWith(values, "sigma ").find(" 1.000000"), std::string::npos);
  EXPECT_NE(RowStartingWith(values, "N ").find(" 1.000000"), std::string::npos);
}

}  // namespace

TEST(FitScreen, EveryMethodStartsWellFromTheInstalledGaussFile) {
  // The installed Gauss.par starts near the example's peak, so every method ends with the
  // final values: Complex and Gradient converged, Simplex converged, Random its calls.
  const struct {
    const char* key;
    const char* text;
  } cases[] = {{"C", "Gradient minimization converged after "},
               {"R", "Random minimization  has made 100 function calls."},
               {"S", "Simplex minimization converged after "},
               {"G", "Gradient minimization converged after "}};
  for (const auto& c : cases) {
    const ScreenRun run = RunQuorvix(kGaussOnExample + "G" + c.key + "<Dump><Esc><Esc>Qy");
    ASSERT_EQ(run.exitCode, 0) << c.key << run.stderrText;
    ASSERT_GE(run.screens.size(), 1u) << c.key;
    EXPECT_TRUE(run.screens[0].Shows(c.text)) << c.key << "\n" << run.screens[0].Row(4);
    EXPECT_TRUE(run.screens[0].Shows("NDF = 48")) << c.key;
  }
}
