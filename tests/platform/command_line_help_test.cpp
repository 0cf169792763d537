/*
 * Declares small CLI11 command lines and compares the texts made from them: usage, brief usage,
 * help and a roff man page. No arguments are parsed; the declarations alone drive the output. An
 * option's group decides its usage line and its help section, kRunsOfTheirOwn sets options apart
 * as separate runs, and an empty group hides an option. Sample builds the command line that covers
 * these cases together.
 */
#include "platform/command_line_help.h"

#include <gtest/gtest.h>

#include <CLI/CLI.hpp>
#include <sstream>

#include "platform/command_line.h"

namespace {

// Two groups, a required option, a pair that is one choice, a default, a positional, and
// runs of their own with and without a value.
std::unique_ptr<CLI::App> Sample() {
  auto app = NewCommandLine("tool", "Tool does things.\nIt does them well.");
  app->footer("Exit status: 0.");
  // Defaults are copied into options as they are added, so this has to come before the first one.
  // Options for another group override it one by one.
  app->option_defaults()->group("Main");
  app->add_option("--in", "the input")->type_name("FILE")->required();
  auto* a = app->add_option("--alpha", "first choice")->type_name("A");
  // The exclusion is what makes usage print the two as one choice, (--alpha A | --beta B).
  a->excludes(app->add_option("--beta", "second choice")->type_name("B"));
  // The default is only text for the help, shown there as "(default: quiet)".
  app->add_flag("--loud")->description("speak up")->default_str("quiet");
  app->add_option("DATA", "the data");
  app->add_option("--level",
                  "a level with a rather long description that has to be wrapped "
                  "over more than one line of the help")
      ->type_name("N")
      ->default_str("3")
      ->group("Other");
  // The type name holds both value names, so they are printed as they stand after the option.
  app->add_option("--convert", "convert and end")
      ->type_name("IN OUT")
      ->expected(2)
      ->group(kRunsOfTheirOwn);
  app->add_flag("--version")->description("the version")->group(kRunsOfTheirOwn);
  app->add_option("--a-very-long-option-name", "hidden")->group("");
  return app;
}

TEST(UsageText, ALinePerGroupThenTheRunsOfTheirOwn) {
  // Required --in stands without brackets, and the positional DATA is repeated for each group. The
  // extra line passed in comes between the groups and the runs of their own, where options without
  // a value share the last line.
  EXPECT_EQ(UsageText(*Sample(), {"tool sub [options]"}),
            "usage: tool --in FILE (--alpha A | --beta B) [--loud] [DATA]\n"
            "       tool [--level N] [DATA]\n"
            "       tool sub [options]\n"
            "       tool --convert IN OUT\n"
            "       tool -h|--help | --version\n");
}

TEST(UsageText, LongLinesWrapUnderTheFirstArgument) {
  auto app = NewCommandLine("tool", "");
  for (int i = 0; i < 12; ++i)
    app->add_option("--option" + std::to_string(i), "")->type_name("VALUE");
  const std::string usage = UsageText(*app);
  EXPECT_EQ(usage.substr(0, 40), "usage: tool [--option0 VALUE] [--option1");
  // The twelve spaces are the width of "usage: tool ", so wrapped arguments line up with the first
  // one.
  EXPECT_NE(usage.find("\n            [--option"), std::string::npos) << usage;
  std::istringstream lines(usage);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
}

TEST(BriefUsage, TheCommandItsRequiredPositionalsAndOptions) {
  auto app = NewCommandLine("tool fit", "");
  app->add_option("DATA", "")->required();
  app->add_option("--x", "");
  // DATA is named because it is required; --x disappears into [options].
  EXPECT_EQ(BriefUsage(*app), "tool fit DATA [options]");
}

TEST(HelpText, UsageDescriptionSectionsWithDefaultsAndTheFooter) {
  const std::string help = HelpText(*Sample());
  EXPECT_EQ(help.find("usage: tool --in FILE"), 0u);
  // Descriptions start at column 24: two spaces, the nine characters of "--in FILE" and thirteen
  // of padding.
  EXPECT_NE(help.find("\n\nTool does things.\nIt does them well.\n\nMain:\n"
                      "  --in FILE             the input\n"),
            std::string::npos)
      << help;
  EXPECT_NE(help.find("  --loud                speak up (default: quiet)\n"), std::string::npos);
  // The default is joined to the description before wrapping, and continuation lines are indented
  // by the same 24 columns.
  EXPECT_NE(help.find("\nOther:\n  --level N             a level with a rather long description "
                      "that has to be\n                        wrapped over more than one line of "
                      "the help (default: 3)\n"),
            std::string::npos)
      << help;
  EXPECT_NE(help.find("\nRuns of their own:\n  -h, --help            print this help and end\n"
                      "  --convert IN OUT      convert and end\n"),
            std::string::npos)
      << help;
  // The 17 characters are the footer's 15 and the line breaks around it, so nothing may follow the
  // footer.
  EXPECT_EQ(help.substr(help.size() - 17), "\nExit status: 0.\n");
  EXPECT_EQ(help.find("a-very-long"), std::string::npos) << "the empty group is hidden";
}

TEST(HelpText, ANameTooLongForTheColumnPutsTheDescriptionOnTheNextLine) {
  auto app = NewCommandLine("tool", "");
  app->add_option("--clock", "where the clock starts")->type_name("\"YYYY-MM-DD HH:MM\"");
  // The indented name takes 28 characters and overruns the 24-column margin, so the description
  // moves down but keeps its indent.
  EXPECT_NE(HelpText(*app).find("  --clock \"YYYY-MM-DD HH:MM\"\n                        where the "
                                "clock starts\n"),
            std::string::npos)
      << HelpText(*app);
}

TEST(ManPage, RoffWithEveryTableAndOptionsThatCopyAsTyped) {
  const auto tool = Sample();
  auto sub = NewCommandLine("tool sub", "Sub does one thing.");
  sub->add_option("--x-y", "see --in and -h")->type_name("V");
  // The first command line names the page and fills its main sections; the second gets a synopsis
  // and a section headed with its own name.
  const std::string page = ManPage({tool.get(), sub.get()}, "do things", "1.2");
  EXPECT_EQ(page.find(".TH TOOL 1 \"\" \"tool 1.2\" \"User Commands\"\n"), 0u) << page;
  // In roff, \- prints a real minus sign that can be pasted into a shell, and a backslash before a
  // space keeps an option and its value on one line.
  EXPECT_NE(page.find("\n.SH NAME\ntool \\- do things\n.SH SYNOPSIS\n.SY \"tool\"\n"
                      "\\fB\\-\\-in\\fR\\ \\fIFILE\\fR\n"
                      "(\\fB\\-\\-alpha\\fR\\ \\fIA\\fR\\ |\\ \\fB\\-\\-beta\\fR\\ \\fIB\\fR)\n"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find(".SY \"tool sub\"\n"), std::string::npos);
  // Each line of the description becomes a paragraph of its own.
  EXPECT_NE(page.find("\n.SH DESCRIPTION\n.PP\nTool does things.\n.PP\nIt does them well.\n"
                      ".SH OPTIONS\n.SS \"Main\"\n.TP\n\\fB\\-\\-in\\fR \\fIFILE\\fR\nthe input\n"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find(".TP\n\\fB\\-\\-level\\fR \\fIN\\fR\na level"), std::string::npos);
  EXPECT_NE(page.find(".TP\n\\fB\\-h\\fR, \\fB\\-\\-help\\fR\nprint this help and end\n"),
            std::string::npos);
  EXPECT_NE(page.find(".PP\nExit status: 0.\n"), std::string::npos);
  EXPECT_NE(page.find(".SH \"TOOL SUB\"\n.PP\nSub does one thing.\n"), std::string::npos);
  // Hyphens are escaped inside description text as well, so options mentioned there copy correctly
  // too.
  EXPECT_NE(page.find("\\fB\\-\\-x\\-y\\fR \\fIV\\fR\nsee \\-\\-in and \\-h\n"), std::string::npos)
      << page;
}

TEST(ManPage, TextCannotReadAsRoffRequests) {
  auto app = NewCommandLine("tool", ".so /etc/passwd\n'br\nback\\slash");
  const std::string page = ManPage({app.get()}, "x", "1");
  // Roff takes a line that starts with a dot or an apostrophe as a request. The zero-width \& in
  // front makes it plain text, and \e prints a backslash.
  EXPECT_NE(page.find("\n.PP\n\\&.so /etc/passwd\n.PP\n\\&'br\n.PP\nback\\eslash\n"),
            std::string::npos)
      << page;
}

}  // namespace
