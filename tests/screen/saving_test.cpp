// Files as a person meets them when saving and starting: a save replaces the file that
// the next start reads, whatever the case of its letters; installed files are never asked
// about; a fresh account can save the parameters at once; an options file that cannot be
// read at start-up is named on the terminal.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/screen_run.h"

namespace {

namespace fs = std::filesystem;

// A log file whose name differs from the proposed one in case only: the question is about
// it, and "y" replaces it instead of writing a second file beside it.
TEST(Saving, AnExistingFileInOtherCaseIsAskedAboutAndReplaced) {
  RunSetup setup;
  setup.files["QUORVIX.LOG"] = "old log\r\n";
  const ScreenRun run = RunQuorvix("<Space><Enter><Dump>y<Esc><Esc>Qy", setup);
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  ASSERT_GE(run.screens.size(), 1u);
  EXPECT_EQ(run.screens[0].Row(25).substr(0, 43), " File already exist !   Overwrite ?  (y/n) ");
  EXPECT_FALSE(fs::exists(run.folder + "/Quorvix.log"));
  EXPECT_NE(ReadFile(run.folder + "/QUORVIX.LOG"), "old log\r\n");
}

// Gauss's parameter file is installed only; on a fresh account the default Save param.
// writes the user's own copy at once, into the folder start-up made, without a question.
TEST(Saving, TheDefaultParameterFileIsSavedOnAFreshAccountWithoutAQuestion) {
  const ScreenRun run = RunQuorvix("<Space><Enter>R<Enter>HS<Enter><Snap><Dump>Qy");
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  ASSERT_EQ(run.screens.size(), 2u);
  EXPECT_EQ(run.screens[0].Row(25).substr(0, 40), " Parameters succesfully saved to file: `");
  EXPECT_TRUE(run.screens[1].Shows("MAIN MENU"));
  const std::string saved = ReadFile(run.folder + "/root/Quorvix/Par/Gauss.par");
  EXPECT_NE(saved.find("Gauss"), std::string::npos);
}

// Reading /proc/self/mem from its start fails with an I/O error: a read error (100).
TEST(Startup, AnOptionsFileThatCannotBeReadIsNamedOnTheTerminal) {
  RunSetup setup;
  setup.links["Quorvix.opt"] = "/proc/self/mem";
  const ScreenRun run = RunQuorvix("<Space><Esc>Qy", setup);
  EXPECT_EQ(run.exitCode, 100);
  EXPECT_EQ(run.stdoutText,
            "quorvix: cannot read the options file Quorvix.opt: read error (100)\n");
}

}  // namespace
