// Choosing the model function and saving its values: the start-up reads the example data
// (a Gauss peak), SELECT FUNCTION shows the catalogue and its help, H chooses Gauss with
// its installed parameter file, and SAVE FUNCTION writes the function array file.
#include <gtest/gtest.h>

#include <string>

#include "support/screen_run.h"

namespace {

// The title screen, the log prompt and the example data read with the default settings.
const std::string kStartAndRead = "<Space><Enter>R<Enter>";
const std::string kSixDown = "<Down><Down><Down><Down><Down><Down>";
const Byte kStatus = 116;  // red on grey once the title screen found a colour adapter
const Byte kBright = 15;

std::string Padded(std::string text, std::size_t width = 80) {
  text.resize(width, ' ');
  return text;
}

std::string Shades(int n) { return std::string(static_cast<std::size_t>(n), '\xB0'); }

// The Gauss title in code page 437.
const std::string kGaussTitle = "Gauss         y=N/\xFB(2\xE3)\xE5*Exp(-(x-m)\xFD/2\xE5\xFD)";

TEST(SelectFunctionScreen, StartUpChoosesGaussAndSavesItsFunctionArray) {
  RunSetup setup;  // a Gauss file of m = 0, sigma = 1, N = 1 in place of the installed one
  setup.files["root/Quorvix/Par/Gauss.par"] = Fixture("gauss_unit_start.par");
  const ScreenRun run = RunQuorvix(kStartAndRead + "<Dump>" + kSixDown + "<F1><Snap><Dump>h<Dump>" +
                                       "A<Dump>L0<Enter>R10<Enter>N11<Enter>S<Enter><Snap><Esc>Qy",
                                   setup);
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  ASSERT_EQ(run.screens.size(), 6u);

  // The catalogue as it waits for the first key: B, the function at start-up, selected.
  // The clock is virtual: the data reader's success message waited its full minute.
  const DumpedScreen& menu = run.screens[0];
  EXPECT_EQ(menu.Row(1), Padded("Quorvix", 64) + "2026.12.22  9:06");
  EXPECT_EQ(menu.Row(3), std::string(5, ' ') + Shades(3) + " SELECT FUNCTION " + Shades(43) +
                             std::string(12, ' '));
  EXPECT_EQ(menu.Row(5).substr(11, 54), Padded("A) hand entered function", 54));
  EXPECT_EQ(menu.Row(12).substr(11, 54), Padded("H) " + kGaussTitle, 53) + " ");
  EXPECT_EQ(menu.Row(21).substr(11, 54), Padded("Q) Gauss1 + Gauss2", 54));
  EXPECT_EQ(menu.Row(23).substr(5, 63), Shades(63));
  EXPECT_EQ(menu.Row(25),
            Padded(" Arrows, <Enter>, Highlighted letters - select,  <Esc> - main Menu "));
  EXPECT_EQ(menu.Attr(15, 6), kStatus);
  EXPECT_EQ(menu.Attr(12, 12), kBright);
  EXPECT_EQ(menu.Attr(15, 12), 7);

  // F1 on H: the help on the Gauss function.
  const DumpedScreen& help = run.screens[1];
  EXPECT_EQ(help.Row(11).substr(14, 41), Padded("H)  GAUSS", 41));
  EXPECT_EQ(help.Row(25).substr(0, 22), "  press a key to exit ");

  // The menu drawn again, H still selected.
  const DumpedScreen& again = run.screens[2];
  EXPECT_EQ(again.Attr(15, 12), kStatus);
  EXPECT_EQ(again.Attr(15, 6), 7);

  // Gauss loaded quietly: straight to the main menu.
  EXPECT_TRUE(run.screens[3].Shows("MAIN MENU"));
  EXPECT_EQ(run.screens[3].Row(25), Padded(" Arrows, <Enter>, Highlighted letters - select  "));

  const DumpedScreen& save = run.screens[4];
  EXPECT_EQ(save.Row(4), std::string(12, ' ') + Shades(3) + " SAVE FUNCTION " + Shades(39) +
                             std::string(11, ' '));
  EXPECT_EQ(save.Row(7).substr(21, 12), "Save        ");
  EXPECT_EQ(save.Attr(22, 7), kStatus);
  EXPECT_EQ(save.Row(10).substr(21, 19), "Nr of points     60");
  EXPECT_EQ(save.Attr(22, 10), kBright);
  EXPECT_EQ(save.Row(25),
            Padded(" Arrows, <Enter>, Highlighted letters - select;    <Esc> - main menu  "));

  EXPECT_EQ(run.screens[5].Row(25), Padded(" Functions succesfully saved. "));

  // The Gauss file's values m = 0, sigma = 1, N = 1: the standard normal density. The
  // help waited a minute more.
  const std::string array = ReadFile(run.folder + "/Quorvix.fun");
  EXPECT_EQ(array.substr(0, 82), Padded("Quorvix", 64) + "2026.12.22  9:07\r\n");
  EXPECT_NE(array.find("\r\n     0.000000     0.398942\r\n     1.000000     0.241971\r\n"
                       "     2.000000     0.053991\r\n     3.000000     0.004432\r\n"
                       "     4.000000  1.338E-0004\r\n"),
            std::string::npos)
      << array;
  EXPECT_EQ(array.size(), 82u + 11u * 28u);

  const std::string log = ReadFile(run.folder + "/Quorvix.log");
  EXPECT_NE(log.find("Data loaded from file example.dat\r\n\r\n"
                     "Parameters loaded from file \\Quorvix\\Par\\Gauss.par\r\n\r\n"
                     "\r\n selected funcion: " +
                     kGaussTitle +
                     "\r\n"
                     "Function array saved to file Quorvix.fun\r\n\r\n"),
            std::string::npos)
      << log;
}

TEST(SelectFunctionScreen, AFormulaForEntryAIsCheckedAndTaken) {
  // Entry A: the old title cleared with Del, a formula refused at its "X", corrected.
  std::string clear;
  for (int i = 0; i < 21; ++i) clear += "<Del>";
  const ScreenRun run =
      RunQuorvix("<Space><Enter><Esc>A<Dump>" + clear + "2X<Enter><Snap><Dump>*<Enter><Dump>Qy");
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  ASSERT_EQ(run.screens.size(), 4u);
  EXPECT_EQ(
      run.screens[0].Row(25),
      Padded(" Enter func. by: +-*/^(),X,A..D,PI,ABS,SQRT,SQR,SIN,COS,ARCTAN,LN,LOG,EXP,FACT"));
  EXPECT_EQ(run.screens[0].Row(24).substr(0, 22), "hand entered function ");
  EXPECT_EQ(run.screens[1].Row(25), Padded(" Error at cursor !!! "));
  EXPECT_EQ(run.screens[2].Row(24).substr(0, 3), "2X ");
  // HandEnt.par is not in the folder: the installed one is loaded without a word or a
  // question (either would wait for a key there), and the main menu follows.
  EXPECT_TRUE(run.screens[3].Shows("MAIN MENU"));
  const std::string log = ReadFile(run.folder + "/Quorvix.log");
  EXPECT_NE(
      log.find("Parameters loaded from file HandEnt.par\r\n\r\n\r\n selected funcion: 2*X\r\n"),
      std::string::npos)
      << log;
}

}  // namespace
