/*
 * Checks how the log kept in the program state behaves on a full disk and on a writable one. The
 * first failed write drops the writer, clears LogOpen and calls LogFailed once; after that, writes
 * are skipped without an exception.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/files.h"
#include "state/program_state.h"
#include "support/test_files.h"

namespace {

// A log on a full disk (/dev/full takes no byte), with a count of the failure notices.
class FullDiskLog : public ::testing::Test {
 protected:
  void SetUp() override {
    State().LogFile = std::make_unique<TextWriter>("/dev/full");
    State().LogOpen = true;
    State().LogFailed = [this] { ++notices_; };
  }
  void TearDown() override {
    State().LogFile.reset();
    State().LogOpen = false;
    // The callback holds this fixture's address and the state outlives the fixture, so it must not
    // stay behind.
    State().LogFailed = nullptr;
  }
  int notices_ = 0;
};

}  // namespace

TEST_F(FullDiskLog, TheFirstFailedWriteStopsLoggingAndIsToldOnce) {
  EXPECT_NO_THROW(LogLine("Data loaded from file example.dat"));
  EXPECT_EQ(notices_, 1);
  EXPECT_FALSE(State().LogOpen);
  EXPECT_EQ(State().LogFile, nullptr);
  // Later writes are not tried, and say nothing.
  EXPECT_NO_THROW(LogLine("Parameters saved to file Gauss.par"));
  bool ran = false;
  // The flag shows that the callback itself is skipped, not merely its output lost.
  WriteToLog([&ran](TextWriter&) { ran = true; });
  EXPECT_FALSE(ran);
  EXPECT_NO_THROW(CloseLog());
  EXPECT_EQ(notices_, 1);
}

TEST_F(FullDiskLog, AWriteThatFailsOnlyWhenTheLogClosesIsToldToo) {
  WriteToLog([](TextWriter& log) { log.Write("buffered, not yet on the disk"); });
  EXPECT_EQ(notices_, 0);
  EXPECT_NO_THROW(CloseLog());
  EXPECT_EQ(notices_, 1);
  EXPECT_EQ(State().LogFile, nullptr);
}

TEST(Log, WritesAndClosesAWritableLog) {
  const ScratchFolder folder;
  State().LogFile = std::make_unique<TextWriter>(folder.Path("Quorvix.log"));
  State().LogOpen = true;
  LogLine("first");
  WriteToLog([](TextWriter& log) { log.WriteLn("second"); });
  // Closed before the read, since lines may still wait in the writer's buffer.
  CloseLog();
  State().LogOpen = false;
  EXPECT_EQ(ReadFile(folder.Path("Quorvix.log")), "first\r\nsecond\r\n");
}
