/*
 * Checks how a run driven by a key script is set up from the command line, how it delivers keys
 * and dumps, and how it ends. The parser tests work on plain argument lists. The fixture tests
 * write a script to their own folder and hand it to StartHeadless, which replaces the process-wide
 * services in Sys(). They then act through functions such as ReadChar and Delay and compare the
 * dump files with the console. Tests of runs that end the process do so in a death-test child, and
 * the parent reads the dump left on disk.
 */
#include "headless/headless_frontend.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "display/console.h"
#include "display/screen_dump.h"
#include "platform/random.h"
#include "platform/services.h"
#include "support/test_files.h"

namespace {

// Each test gets a folder for its key file and dumps, and the platform services back
// as they were.
class Headless : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before any StartHeadless, and in the member order of saved_, since the braces fill
    // the struct by position.
    saved_ = {Sys().keyboard, Sys().clock, Sys().speaker, Sys().shell};
    // Process id and test name together keep test processes that run side by side out of each
    // other's files.
    dir_ = std::filesystem::temp_directory_path() /
           ("quorvix-headless-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    // The console is shared by the process, so text from an earlier test would otherwise turn up
    // in this test's dumps.
    Con().Reset();
  }
  void TearDown() override {
    // GoogleTest calls this after a failed ASSERT too, so a test that stops early still gives the
    // services back.
    Sys().keyboard = saved_.keyboard;
    Sys().clock = saved_.clock;
    Sys().speaker = saved_.speaker;
    Sys().shell = saved_.shell;
    std::filesystem::remove_all(dir_);
  }
  // Each call overwrites the same keys.txt, so options from an earlier call then point at the new
  // script: start with one set before making the next. The dump folder is only named here, which
  // leaves its creation to StartHeadless.
  HeadlessOptions Options(const std::string& keys, const std::string& clock = "") {
    std::ofstream(dir_ / "keys.txt", std::ios::binary) << keys;
    HeadlessOptions o;
    o.keysFile = (dir_ / "keys.txt").string();
    o.dumpDir = (dir_ / "dumps").string();
    o.clock = clock;
    return o;
  }
  std::filesystem::path Dump(const std::string& name) const { return dir_ / "dumps" / name; }

  struct {
    Keyboard* keyboard;
    Clock* clock;
    Speaker* speaker;
    CommandShell* shell;
  } saved_{};
  std::filesystem::path dir_;
};

}  // namespace

TEST(ParseHeadlessArguments, ReadsTheCommandLine) {
  HeadlessOptions o;
  std::string error;
  ASSERT_TRUE(ParseHeadlessArguments({"--headless", "--keys", "k.txt", "--dump", "out", "--clock",
                                      "2024-03-05 10:15", "--seed", "42"},
                                     o, error))
      << error;
  EXPECT_EQ(o.keysFile, "k.txt");
  EXPECT_EQ(o.dumpDir, "out");
  EXPECT_EQ(o.clock, "2024-03-05 10:15");
  EXPECT_TRUE(o.hasSeed);
  EXPECT_EQ(o.seed, 42u);
  // Reuses the filled options on purpose: a seed of 42 and a clock from the first parse must not
  // survive into the second. It also swaps the option order and leaves out --headless.
  ASSERT_TRUE(ParseHeadlessArguments({"--dump", "d", "--keys", "k"}, o, error));
  EXPECT_FALSE(o.hasSeed);
  EXPECT_EQ(o.clock, "");
}

TEST(ParseHeadlessArguments, RefusesBadCommandLines) {
  const struct {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{"--headless", "--keys", "k"}, "--headless needs --keys FILE and --dump DIR"},
      {{"--keys", "k", "--dump"}, "--dump needs a value"},
      {{"--keys", "k", "--dump", "d", "--speed", "2"}, "unknown option --speed"},
      {{"--keys", "k", "--dump", "d", "--seed", "-1"}, "bad --seed -1: expected a whole number"},
      {{"--keys", "k", "--dump", "d", "--seed", "99999999999999999999999"},
       "bad --seed 99999999999999999999999: expected a whole number"},
  };
  // Fresh options and error text for each case, so no message can be left over from the one
  // before.
  for (const auto& c : cases) {
    HeadlessOptions o;
    std::string error;
    EXPECT_FALSE(ParseHeadlessArguments(c.args, o, error)) << c.error;
    EXPECT_EQ(error, c.error);
  }
}

TEST_F(Headless, RefusesBadStartsAndInstallsNothing) {
  std::string error;
  HeadlessOptions missing = Options("x");
  missing.keysFile = (dir_ / "none.txt").string();
  EXPECT_FALSE(StartHeadless(missing, error));
  EXPECT_EQ(error, "cannot read key file " + missing.keysFile);

  HeadlessOptions badKey = Options("a\n<Foo>");
  EXPECT_FALSE(StartHeadless(badKey, error));
  EXPECT_EQ(error, badKey.keysFile + ", line 2: unknown key name <Foo>");

  // The text has the right form but names no real day: February 2024 is a leap month of 29 days.
  EXPECT_FALSE(StartHeadless(Options("x", "2024-02-30 10:00"), error));
  EXPECT_EQ(error, "bad --clock \"2024-02-30 10:00\": expected a valid \"YYYY-MM-DD HH:MM\"");

  HeadlessOptions fileAsDir = Options("x");
  // The key file already exists as a regular file, so no folder can be made under its path.
  fileAsDir.dumpDir = fileAsDir.keysFile;
  EXPECT_FALSE(StartHeadless(fileAsDir, error));
  EXPECT_EQ(error, "cannot create dump folder " + fileAsDir.keysFile);
  // One check covers all four failed starts, because nothing puts the pointer back between them.
  EXPECT_EQ(Sys().keyboard, saved_.keyboard);
}

TEST_F(Headless, InstallsScriptKeysAndTheVirtualClock) {
  std::string error;
  ASSERT_TRUE(StartHeadless(Options("<F1>q", "2024-12-31 23:59"), error)) << error;
  // One <F1> takes two reads, 0 and then the scan code 59.
  EXPECT_EQ(ReadChar(), 0);
  EXPECT_EQ(ReadChar(), 59);
  EXPECT_FALSE(KeyPressed());
  Delay(60'000);  // a minute past the year's last minute
  const DateTime t = Now();
  EXPECT_EQ(t.year, 2025);
  EXPECT_EQ(t.month, 1);
  EXPECT_EQ(t.day, 1);
  EXPECT_EQ(t.hour, 0);
  EXPECT_EQ(t.minute, 0);
  Sound(1200);  // the silent speaker and the empty shell are there
  NoSound();
  Sys().shell->Run();
  // The key is still there after the delay, the sounds and the shell call, so none of them took
  // it.
  EXPECT_EQ(ReadChar(), 'q');
}

// A dump is taken when the next key is waited for, before that key is delivered. The first read
// therefore writes 001 showing "first", and the second writes 002 and 003, both showing "first
// second".
TEST_F(Headless, DumpsAreNumberedFilesOfTheScreen) {
  std::string error;
  ASSERT_TRUE(StartHeadless(Options("<Dump>a<Dump><Dump>b"), error)) << error;
  Con().Write("first");
  EXPECT_EQ(ReadChar(), 'a');
  // Kept now because the console changes on the next line, while file 001 must still show the
  // earlier state.
  const std::string first = ScreenText(Con());
  Con().Write(" second");
  EXPECT_EQ(ReadChar(), 'b');
  EXPECT_EQ(ReadFile(Dump("screen-001.txt")), first);
  EXPECT_EQ(ReadFile(Dump("screen-002.txt")), ScreenText(Con()));
  EXPECT_EQ(ReadFile(Dump("screen-003.txt")), ScreenText(Con()));
  EXPECT_EQ(ReadFile(Dump("screen-003.attr")), ScreenAttributes(Con()));
  EXPECT_FALSE(std::filesystem::exists(Dump("screen-004.txt")));
}

TEST_F(Headless, CtrlCInTheScriptIsTheBreakKey) {
  std::string error;
  ASSERT_TRUE(StartHeadless(Options("<Ctrl+C>"), error)) << error;
  // Asks the installed keyboard directly, so the check is on the byte the script itself delivers.
  EXPECT_EQ(Sys().keyboard->ReadChar(), 3);
}

TEST_F(Headless, TheSeedSeedsTheRandomGenerator) {
  HeadlessOptions o = Options("x");
  o.hasSeed = true;
  o.seed = 1234;
  std::string error;
  ASSERT_TRUE(StartHeadless(o, error)) << error;
  // Has to be the first number drawn after the start; Randomize then restarts the sequence, and
  // its first number must be equal.
  const Extended first = RandomUniform();
  Randomize(1234);
  EXPECT_EQ(RandomUniform(), first);
}

TEST_F(Headless, RunningOutOfKeysDumpsTheScreenAndExitsWithStatus3) {
  std::string error;
  ASSERT_TRUE(StartHeadless(Options("a"), error)) << error;
  EXPECT_EQ(ReadChar(), 'a');
  Con().Write("last screen");
  // The read happens in the child process, so the test itself lives on to inspect the file the
  // child wrote.
  EXPECT_EXIT(ReadChar(), ::testing::ExitedWithCode(3), "");
  EXPECT_EQ(ReadFile(Dump("screen-001.txt")).substr(0, 11), "last screen");
}

TEST(ParseHeadlessArguments, ReadsATimeOutInSeconds) {
  HeadlessOptions o;
  std::string error;
  ASSERT_TRUE(ParseHeadlessArguments({"--keys", "k", "--dump", "d", "--timeout", "2.5"}, o, error))
      << error;
  EXPECT_EQ(o.timeoutSeconds, 2.5);
  ASSERT_TRUE(ParseHeadlessArguments({"--keys", "k", "--dump", "d"}, o, error));
  EXPECT_EQ(o.timeoutSeconds, 0);
  // Covers values out of range (0, -1), too large for a double (1e9999), without a finite value
  // (nan, inf), and with stray characters before or after the number (" 3", "5s").
  for (const std::string bad : {"0", "-1", "", "1e9999", "ten", "5s", "nan", "inf", " 3"}) {
    EXPECT_FALSE(ParseHeadlessArguments({"--keys", "k", "--dump", "d", "--timeout", bad}, o, error))
        << bad;
    EXPECT_EQ(error, "bad --timeout " + bad + ": expected a number of seconds above 0");
  }
}

// A run whose keys ran out while the program computes (polling keys and finding none) ends
// at the time-out with a dump of the screen it shows.
TEST_F(Headless, ATimeOutEndsARunThatPollsKeysWithStatus124) {
  HeadlessOptions o = Options("a");
  o.timeoutSeconds = 0.1;
  // Starting inside the statement keeps the time-out in the child. A failed start exits with 1,
  // which cannot be mistaken for the expected 124.
  EXPECT_EXIT(
      {
        std::string error;
        if (!StartHeadless(o, error)) std::exit(1);
        ReadChar();
        Con().Write("computing");
        for (;;) KeyPressed();
      },
      ::testing::ExitedWithCode(124), "time-out");
  // The script has no <Dump>, so file 001 can only come from the time-out.
  EXPECT_EQ(ReadFile(Dump("screen-001.txt")).substr(0, 9), "computing");
}

// A loop that never polls a key is ended by the watch itself after its grace time.
TEST_F(Headless, ATimeOutEndsARunThatNeverPollsKeys) {
  HeadlessOptions o = Options("a");
  o.timeoutSeconds = 0.1;
  // The atomic counter gives the endless loop an effect; C++ lets a compiler assume that a loop
  // without one terminates.
  EXPECT_EXIT(
      {
        std::string error;
        if (!StartHeadless(o, error)) std::exit(1);
        Con().Write("stuck");
        std::atomic<long> spins{0};
        for (;;) spins.fetch_add(1, std::memory_order_relaxed);
      },
      ::testing::ExitedWithCode(124), "time-out");
  EXPECT_EQ(ReadFile(Dump("screen-001.txt")).substr(0, 5), "stuck");
}
