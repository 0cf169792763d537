// The command line as a person uses it: --help and --version answer and end, the manual
// page that cmake --install puts in place tells every option, and a data file named after
// the options is what READ DATA POINTS proposes at start-up.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/screen_run.h"

namespace {

struct Answer {
  int exitCode = -1;
  std::string output;
};

// A shell command's exit code and standard output.
Answer RunShell(const std::string& command) {
  Answer answer;
  std::FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (!pipe) return answer;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe)) answer.output += buffer;
  const int status = pclose(pipe);
  answer.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return answer;
}

Answer RunWith(const std::string& arguments) {
  return RunShell("'" QUORVIX_BINARY "' " + arguments);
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

TEST(CommandLine, DashHIsTheHelpAsDashDashHelpIsOnEachCommandLine) {
  for (const std::string command : {"", "fit "}) {
    const Answer help = RunWith(command + "--help"), h = RunWith(command + "-h");
    EXPECT_EQ(h.exitCode, 0) << command;
    EXPECT_EQ(h.output, help.output) << command;
    EXPECT_EQ(help.output.rfind("usage: quorvix " + command, 0), 0u) << help.output;
    EXPECT_EQ(RunWith(command + "--window=1").exitCode, 2) << "a flag takes no value";
  }
  EXPECT_EQ(RunWith("--headless --keys k --dump d -h").output, RunWith("--help").output);
}

// Every option of the program's three command lines: the full-screen program (and the
// runs of their own), headless runs and quorvix fit.
const char* const kEveryOption[] = {"--window",
                                    "DATAFILE",
                                    "--render-printout",
                                    "--version",
                                    "--man-page",
                                    "-h",
                                    "--help",
                                    "--headless",
                                    "--keys",
                                    "--dump",
                                    "--clock",
                                    "--seed",
                                    "--timeout",
                                    "DATA",
                                    "--lines",
                                    "--columns",
                                    "--function",
                                    "--formula",
                                    "--par",
                                    "--set",
                                    "--fix",
                                    "--free",
                                    "--x-errors",
                                    "--method",
                                    "--limit",
                                    "--limits",
                                    "--save-par",
                                    "--json",
                                    "--profile-errors"};

// Whether the text names the option as a word of its own (--limit is not --limits).
bool Names(const std::string& text, const std::string& option) {
  const auto partOfName = [](char c) {
    return c == '-' || std::isalnum(static_cast<unsigned char>(c));
  };
  for (std::size_t at = text.find(option); at != std::string::npos;
       at = text.find(option, at + 1)) {
    const std::size_t end = at + option.size();
    if ((at == 0 || !partOfName(text[at - 1])) && (end == text.size() || !partOfName(text[end])))
      return true;
  }
  return false;
}

// The text with every from replaced by to.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

TEST(ManualPage, TheInstalledPageAndTheHelpTellEveryOption) {
  TempFolder prefix;
  ASSERT_FALSE(prefix.Path().empty());
  const std::string install = "'" QUORVIX_CMAKE "' --install '" QUORVIX_BUILD_DIR "' --prefix '" +
                              prefix.Path() + "' >/dev/null";
  ASSERT_EQ(std::system(install.c_str()), 0) << install;
  const std::string source = ReadFile(prefix.Path() + "/share/man/man1/quorvix.1");
  ASSERT_EQ(source.rfind(".TH QUORVIX 1 ", 0), 0u) << source.substr(0, 200);
  EXPECT_EQ(source, RunWith("--man-page").output);
  const std::string help = RunWith("--help").output + RunWith("fit --help").output;
  // The page's text without the roff: \- is a dash as typed, \fB and the like change fonts.
  std::string page = Replaced(source, "\\-", "-");
  for (const char* font : {"\\fB", "\\fI", "\\fR"}) page = Replaced(page, font, "");
  for (const std::string option : kEveryOption) {
    EXPECT_TRUE(Names(help, option)) << option;
    EXPECT_TRUE(Names(page, option)) << option;
  }
  // What man shows of it, where man is installed.
  const Answer shown =
      RunShell("MANWIDTH=80 MANPAGER=cat man -M '" + prefix.Path() + "/share/man' quorvix");
  if (shown.exitCode != 0) GTEST_SKIP() << "man cannot show the page (is man-db installed?)";
  EXPECT_NE(shown.output.find("quorvix fit DATA... [--lines F:L]"), std::string::npos) << shown.output;
  for (const std::string option : kEveryOption) EXPECT_TRUE(Names(shown.output, option)) << option;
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
