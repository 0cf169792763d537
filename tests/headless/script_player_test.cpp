#include "headless/script_player.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

struct OutOfKeys : std::runtime_error {
  OutOfKeys() : std::runtime_error("out of keys") {}
};

// A keyboard over a script whose dumps and end are noted in a log, in the order they
// happen, next to the keys the test reads ("a" for a key, "D" for a dump).
class ScriptPlayer : public ::testing::Test {
 protected:
  void Load(std::string_view script) {
    std::vector<ScriptItem> items;
    std::string error;
    ASSERT_TRUE(ParseKeyScript(script, items, error)) << error;
    keyboard_ = std::make_unique<ScriptKeyboard>(
        std::move(items), [this] { log_ += 'D'; },
        [this] {
          log_ += 'E';
          throw OutOfKeys();
        });
    clock_ = std::make_unique<ScriptClock>(DateTime{2024, 3, 5, 10, 15}, *keyboard_);
  }
  void Read() { log_ += static_cast<char>(keyboard_->ReadChar()); }
  // The toolkit's timed wait: 10 ms steps until a key is waiting or the limit is reached.
  unsigned WaitKeyOrTimeout(unsigned limit) {
    unsigned elapsed = 0;
    do {
      clock_->Delay(10);
      elapsed += 10;
    } while (!keyboard_->KeyPressed() && elapsed < limit);
    while (keyboard_->KeyPressed()) keyboard_->ReadChar();
    return elapsed;
  }

  std::unique_ptr<ScriptKeyboard> keyboard_;
  std::unique_ptr<ScriptClock> clock_;
  std::string log_;
};

}  // namespace

TEST_F(ScriptPlayer, ReadCharTypesTheNextKeyOfTheScript) {
  Load("ab<F1><Enter>");
  EXPECT_EQ(keyboard_->ReadChar(), 'a');
  EXPECT_EQ(keyboard_->ReadChar(), 'b');
  EXPECT_EQ(keyboard_->ReadChar(), 0);  // F1: 0 and scan code 59
  EXPECT_TRUE(keyboard_->KeyPressed());
  EXPECT_EQ(keyboard_->ReadChar(), 59);
  EXPECT_EQ(keyboard_->ReadChar(), 13);
  EXPECT_EQ(keyboard_->Remaining(), 0u);
}

TEST_F(ScriptPlayer, PollsSeeNoKeyThatWasNotTyped) {
  Load("ab");
  EXPECT_FALSE(keyboard_->KeyPressed());
  EXPECT_EQ(keyboard_->PeekChar(), 0);
  Read();
  EXPECT_FALSE(keyboard_->KeyPressed());
  Read();
  EXPECT_EQ(log_, "ab");
}

TEST_F(ScriptPlayer, WaitForKeyTypesTheKeyWithoutReadingIt) {
  Load("xy");
  keyboard_->WaitForKey();
  EXPECT_TRUE(keyboard_->KeyPressed());
  EXPECT_EQ(keyboard_->PeekChar(), 'x');
  keyboard_->WaitForKey();  // a key is already waiting: nothing more is typed
  Read();
  Read();
  EXPECT_EQ(log_, "xy");
}

TEST_F(ScriptPlayer, AnAsyncKeyIsSeenByTheNextPoll) {
  Load("a<Async><Esc>b");
  EXPECT_FALSE(keyboard_->KeyPressed());  // "a" is not async: it waits for a key wait
  Read();
  EXPECT_TRUE(keyboard_->KeyPressed());
  EXPECT_EQ(keyboard_->PeekChar(), 27);
  EXPECT_EQ(keyboard_->ReadChar(), 27);
  EXPECT_FALSE(keyboard_->KeyPressed());  // "b" is typed only when the program waits
  Read();
  EXPECT_EQ(log_, "ab");
}

TEST_F(ScriptPlayer, TimedWaitsRunToTheirLimitUnlessTheKeyIsAsync) {
  Load("x<Async>y");
  EXPECT_EQ(WaitKeyOrTimeout(1000), 1000u);
  EXPECT_EQ(keyboard_->ReadChar(), 'x');
  EXPECT_EQ(WaitKeyOrTimeout(1000), 10u);  // the async "y" ends the wait and is discarded
  EXPECT_EQ(keyboard_->Remaining(), 0u);
  EXPECT_EQ(clock_->ElapsedMilliseconds(), 1010u);
}

TEST_F(ScriptPlayer, DumpsAreWrittenAtTheNextKeyWait) {
  Load("a<Dump>b<Dump><Dump>c<F1><Dump>d");
  Read();
  clock_->Delay(500);  // a pause is no key wait: the dump stays due
  EXPECT_EQ(log_, "a");
  Read();
  Read();
  keyboard_->ReadChar();  // F1, then its scan code already waits: no key wait
  keyboard_->ReadChar();
  EXPECT_EQ(log_, "aDbDDc");
  keyboard_->WaitForKey();
  EXPECT_EQ(log_, "aDbDDcD");
  Read();
  EXPECT_EQ(log_, "aDbDDcDd");
}

TEST_F(ScriptPlayer, SnapsAreWrittenAtTheNextWaitOfAnyKind) {
  Load("a<Snap>b<Snap><Dump><Snap>c");
  Read();
  clock_->Delay(1000);
  EXPECT_EQ(log_, "aD");
  Read();
  clock_->Delay(10);  // the snap is taken; the dump after it holds back the last snap
  clock_->Delay(10);
  EXPECT_EQ(log_, "aDbD");
  Read();
  EXPECT_EQ(log_, "aDbDDDc");
}

TEST_F(ScriptPlayer, EachPauseTakesOneSnap) {
  Load("a<Snap><Snap><Snap>b");
  Read();
  clock_->Delay(10);
  EXPECT_EQ(log_, "aD");
  clock_->Delay(10);
  EXPECT_EQ(log_, "aDD");
  Read();  // a key wait takes the snaps still due
  EXPECT_EQ(log_, "aDDDb");
}

TEST_F(ScriptPlayer, RunningOutOfKeysWritesDueDumpsThenEnds) {
  Load("a<Dump>");
  Read();
  EXPECT_FALSE(keyboard_->KeyPressed());
  EXPECT_THROW(keyboard_->ReadChar(), OutOfKeys);
  EXPECT_EQ(log_, "aDE");
}
