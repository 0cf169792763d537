/*
 * Feeds argument lists to ParseCommandLine with a small CLI11 table and checks both what it
 * returns and what it stores. A Sample builds the table and binds its entries to its own members;
 * Parse fills them and hands back the fault, the help request and the unknown arguments. Stored
 * values outlast a parse, so every command line gets a new Sample.
 */
#include "platform/command_line.h"

#include <gtest/gtest.h>

#include <CLI/CLI.hpp>

namespace {

// A small table of each kind of entry: a flag, valued options (one read as it comes, one
// with a reader that refuses), one of two values, a positional.
struct Sample {
  bool flag = false;
  std::string name, data;
  std::vector<std::string> seen, pair;
  std::unique_ptr<CLI::App> app = NewCommandLine("tool", "does things");
  // The table refers to the members and one reader holds this, so a Sample must stay where it was
  // built. Being declared last, app is destroyed before the strings and vectors it refers to.
  Sample() {
    app->add_flag("--flag", flag, "a flag");
    app->add_option("--name", name, "a name")->type_name("TEXT");
    app->add_option_function<std::string>(
           "--each", [this](const std::string& v) { seen.push_back(v); }, "read as it comes")
        ->type_name("V")
        ->trigger_on_parse();
    app->add_option_function<std::string>(
           "--digit",
           [](const std::string& v) {
             if (v.size() != 1 || !std::isdigit(static_cast<unsigned char>(v[0])))
               throw CommandLineFault("--digit " + v + ": expected one digit");
           },
           "one digit")
        ->type_name("D");
    // Without allow_extra_args(false) the option could go on taking values: in --pair x y d, the d
    // has to reach DATA.
    app->add_option("--pair", pair, "two values")
        ->type_name("A B")
        ->expected(2)
        ->allow_extra_args(false);
    app->add_option("DATA", data, "the data")->required();
  }
  ParsedCommandLine Parse(const std::vector<std::string>& args) {
    return ParseCommandLine(*app, args);
  }
};

TEST(ParseCommandLine, AValueIsTheNextArgumentWhateverItLooksLike) {
  Sample s;
  // --name takes -A*X, d becomes DATA, and the three --each take -1, the empty string and --flag.
  // That last word is thus a value, and flag stays false.
  const ParsedCommandLine parsed =
      s.Parse({"--name", "-A*X", "d", "--each", "-1", "--each", "", "--each", "--flag"});
  EXPECT_EQ(parsed.fault, "");
  EXPECT_EQ(s.name, "-A*X");
  EXPECT_EQ(s.seen, (std::vector<std::string>{"-1", "", "--flag"}));
  EXPECT_FALSE(s.flag);
  EXPECT_EQ(s.data, "d");
}

TEST(ParseCommandLine, TheLastValueOfARepeatedOptionCountsAndPairsTakeTwo) {
  Sample s;
  EXPECT_EQ(s.Parse({"--name", "a", "--name=b", "--pair", "x", "y", "d", "--flag"}).fault, "");
  EXPECT_EQ(s.name, "b");
  EXPECT_EQ(s.pair, (std::vector<std::string>{"x", "y"}));
  EXPECT_TRUE(s.flag);
}

TEST(ParseCommandLine, FaultsNameTheOption) {
  const struct {
    std::vector<std::string> args;
    const char* fault;
  } cases[] = {
      {{"d", "--name"}, "--name needs a value"},
      {{"d", "--pair", "x"}, "--pair needs A B"},
      {{"d", "--flag=1"}, "--flag takes no value"},
      {{"d", "--digit", "x", "--name"}, "--name needs a value"},  // missing values first
      {{"d", "--digit", "12"}, "--digit 12: expected one digit"},
  };
  for (const auto& c : cases) {
    Sample s;
    const ParsedCommandLine parsed = s.Parse(c.args);
    EXPECT_EQ(parsed.fault, c.fault);
    EXPECT_FALSE(parsed.help);
  }
}

TEST(ParseCommandLine, UnknownArgumentsAreListedInOrderAndRequiredOnesLeftToTheCommand) {
  Sample s;
  const ParsedCommandLine parsed = s.Parse({"d", "e", "--bogus", "--flag"});
  EXPECT_EQ(parsed.fault, "");
  EXPECT_EQ(parsed.unknown, (std::vector<std::string>{"e", "--bogus"}));
  EXPECT_TRUE(s.flag);
  Sample none;
  EXPECT_EQ(none.Parse({"--flag"}).fault, "");  // DATA is required, the command says so
  Sample rest;
  // The two dashes make --name the DATA value; read as an option it would be a fault, since no
  // value follows it.
  const ParsedCommandLine afterDashes = rest.Parse({"--", "--name"});
  EXPECT_EQ(afterDashes.fault, "");
  EXPECT_TRUE(afterDashes.unknown.empty());
  EXPECT_EQ(rest.data, "--name");
}

TEST(ParseCommandLine, DashHAndDashDashHelpAskForTheHelpAnywhere) {
  // The first element spells out its type because the element type of the braced list cannot be
  // deduced from nested braces alone.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"-h"},
                                               {"--help"},
                                               {"d", "--flag", "-h"},
                                               {"--name", "x", "--help"}}) {
    Sample s;
    EXPECT_TRUE(s.Parse(args).help) << args.back();
  }
  Sample value;
  EXPECT_FALSE(value.Parse({"d", "--name", "-h"}).help);
  EXPECT_EQ(value.name, "-h");
}

}  // namespace
