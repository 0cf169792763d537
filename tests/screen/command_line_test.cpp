// The command line as a person uses it: --help and --version answer and end, and a data
// file named after the options is what READ DATA POINTS proposes at start-up.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "support/screen_run.h"

namespace {

struct Answer {
  int exitCode = -1;
  std::string output;
};

Answer RunWith(const std::string& arguments) {
  Answer answer;
  std::FILE* pipe = popen(("'" QUORVIX_BINARY "' " + arguments + " 2>/dev/null").c_str(), "r");
  if (!pipe) return answer;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe)) answer.output += buffer;
  const int status = pclose(pipe);
  answer.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return answer;
}

TEST(CommandLine, HelpPrintsTheUsageAndVersionTheVersionLine) {
  const Answer help = RunWith("--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.output.rfind("usage: quorvix [--window] [DATAFILE]\n", 0), 0u) << help.output;
  EXPECT_NE(help.output.find("--version"), std::string::npos);
  const Answer version = RunWith("--version");
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.output, "quorvix 0.1.0\n");
  EXPECT_EQ(RunWith("one.dat two.dat").exitCode, 2);  // one data file at most
  EXPECT_EQ(RunWith("--frobnicate").exitCode, 2);
}

TEST(CommandLine, ADataFileNamedOnTheCommandLineIsTheOneProposed) {
  RunSetup setup;
  setup.files["run7.dat"] = ReadFile(QUORVIX_SOURCE_DIR "/share/quorvix/example.dat");
  setup.extraArgs = "run7.dat";
  const ScreenRun run = RunQuorvix("<Space><Enter>R<Dump><Enter><Snap><Esc><Esc>Qy", setup);
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  ASSERT_GE(run.screens.size(), 2u);
  EXPECT_EQ(run.screens[0].Row(24).substr(0, 9), "run7.dat ");
  const std::string log = ReadFile(run.folder + "/Quorvix.log");
  EXPECT_NE(log.find("Data loaded from file run7.dat\r\n"), std::string::npos) << log;
}

}  // namespace
