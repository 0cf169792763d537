/*
 * Checks that one list of OptionEntry items reads a command line alike in two ways: directly
 * through ParseOptionList, or turned into a CLI11 table by AddOptionList and read by
 * ParseCommandLine. ByList and ByTable each run one way on a new Sample and return an Outcome, the
 * parse result with the log of reader calls. The later tests state exact results for the direct
 * way.
 */
#include "platform/option_list.h"

#include <gtest/gtest.h>

#include <CLI/CLI.hpp>
#include <cctype>

namespace {

// A list of each kind of entry, every value it reads written down in order: a flag, a
// valued option, one whose reader refuses all but a digit, and the positionals.
struct Sample {
  std::vector<std::string> seen;
  // The readers capture this and write to seen of the Sample they were built in, so a copied
  // Sample would still log into the first one.
  std::vector<OptionEntry> list{
      {"--flag", "", "a flag", "", [this](const std::string&) { seen.push_back("flag"); }},
      {"--name", "TEXT", "a name", "",
       [this](const std::string& v) { seen.push_back("name " + v); }},
      {"--digit", "D", "one digit", "",
       [this](const std::string& v) {
         // The length is tested first so that v[0] is a real character, and the cast is needed
         // because isdigit is undefined for a negative char. A refused value throws before it is
         // logged.
         if (v.size() != 1 || !std::isdigit(static_cast<unsigned char>(v[0])))
           throw CommandLineFault("--digit " + v + ": expected one digit");
         seen.push_back("digit " + v);
       }},
      {"DATA", "", "the data", "", [this](const std::string& v) { seen.push_back("data " + v); },
       true}};
};

struct Outcome {
  ParsedCommandLine parsed;
  std::vector<std::string> seen;
  // The reads of the positionals and of the options, each in order (a table reads the
  // positionals after the options).
  std::pair<std::vector<std::string>, std::vector<std::string>> Reads() const {
    // rfind with position 0 matches only at the start, so it tests for a prefix: the log flag,
    // data d, name b splits into data d and flag, name b.
    std::pair<std::vector<std::string>, std::vector<std::string>> reads;
    for (const std::string& read : seen)
      (read.rfind("data ", 0) == 0 ? reads.first : reads.second).push_back(read);
    return reads;
  }
};

Outcome ByList(const std::vector<std::string>& args) {
  Sample s;
  const ParsedCommandLine parsed = ParseOptionList(s.list, args);
  return {parsed, s.seen};
}

Outcome ByTable(const std::vector<std::string>& args) {
  Sample s;
  const auto app = NewCommandLine("tool", "does things");
  AddOptionList(*app, s.list);
  const ParsedCommandLine parsed = ParseCommandLine(*app, args);
  return {parsed, s.seen};
}

TEST(ParseOptionList, ReadsEveryCommandLineAsTheTableMadeFromTheListDoes) {
  const std::vector<std::vector<std::string>> cases{
      {"d", "--name", "-A*X", "--name=b", "--flag", "e"},
      {"--name", "", "--name", "--flag", "d"},  // a value is the next argument, whatever it is
      {"d", "--digit", "7", "--digit=8", "-", "-5"},
      {"d", "--name"},
      {"d", "--flag=1"},
      {"d", "--help=1"},
      {"d", "--digit", "x", "--name"},  // a missing value is found before any reading
      {"d", "--digit", "12", "--help"},
      {"d", "--bogus", "-x", "--bogus=1", "e"},
      {"-h"},
      {"d", "--flag", "--help", "--bogus"},
      {"d", "--name", "-h"},
      {"--flag"},
      {"--", "--name", "-h"},
  };
  for (const auto& args : cases) {
    const Outcome list = ByList(args), table = ByTable(args);
    const std::string shown = ::testing::PrintToString(args);
    EXPECT_EQ(list.parsed.fault, table.parsed.fault) << shown;
    EXPECT_EQ(list.parsed.help, table.parsed.help) << shown;
    EXPECT_EQ(list.parsed.unknown, table.parsed.unknown) << shown;
    // After a fault the logs may rightly differ: for d --digit 12 the list has already read d when
    // 12 is refused, while a table leaves positionals until after the options.
    if (table.parsed.fault.empty() && !table.parsed.help) {
      EXPECT_EQ(list.Reads(), table.Reads()) << shown;
    }
  }
}

TEST(ParseOptionList, FaultsNameTheOptionAndStopTheReading) {
  const Outcome missing = ByList({"d", "--digit", "x", "--name"});
  EXPECT_EQ(missing.parsed.fault, "--name needs a value");
  EXPECT_TRUE(missing.seen.empty());
  // Reading goes from left to right and stops at 12: d is already logged, while e and --help are
  // not acted on, so help stays false.
  const Outcome refused = ByList({"d", "--digit", "12", "e", "--help"});
  EXPECT_EQ(refused.parsed.fault, "--digit 12: expected one digit");
  EXPECT_FALSE(refused.parsed.help);
  EXPECT_EQ(refused.seen, (std::vector<std::string>{"data d"}));
  EXPECT_EQ(ByList({"--flag=1"}).parsed.fault, "--flag takes no value");
}

TEST(ParseOptionList, AfterTwoDashesEveryArgumentIsAPositional) {
  // Only the first pair of dashes is a separator; the second is a positional like the others. DATA
  // takes all three, so none is left as unknown.
  const Outcome rest = ByList({"--flag", "--", "--name", "-h", "--"});
  EXPECT_EQ(rest.parsed.fault, "");
  EXPECT_FALSE(rest.parsed.help);
  EXPECT_TRUE(rest.parsed.unknown.empty());
  EXPECT_EQ(rest.seen, (std::vector<std::string>{"flag", "data --name", "data -h", "data --"}));
}

}  // namespace
