#include "platform/printer_port.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/fault.h"
#include "support/test_files.h"

namespace {

// Short, so that tests of a printer that takes nothing stay quick.
constexpr std::chrono::milliseconds kPatience{200};

class PrinterPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("quorvix-printer-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    const char* saved = std::getenv("QUORVIX_PRINTER");
    hadTarget_ = saved != nullptr;
    if (saved) savedTarget_ = saved;
    savedPrinter_ = Sys().printer;
  }
  void TearDown() override {
    if (hadTarget_) {
      setenv("QUORVIX_PRINTER", savedTarget_.c_str(), 1);
    } else {
      unsetenv("QUORVIX_PRINTER");
    }
    Sys().printer = savedPrinter_;
    std::filesystem::remove_all(dir_);
  }

  std::filesystem::path dir_;
  bool hadTarget_ = false;
  std::string savedTarget_;
  PrinterPort* savedPrinter_ = nullptr;
};

}  // namespace

TEST_F(PrinterPortTest, TargetIsTheVariableOrQuorvixPrn) {
  unsetenv("QUORVIX_PRINTER");
  EXPECT_EQ(PrinterTarget(), "Quorvix.prn");
  setenv("QUORVIX_PRINTER", "", 1);
  EXPECT_EQ(PrinterTarget(), "Quorvix.prn");
  setenv("QUORVIX_PRINTER", "|lp -o raw", 1);
  EXPECT_EQ(PrinterTarget(), "|lp -o raw");
}

TEST_F(PrinterPortTest, AFileTargetIsAppendedTo) {
  const auto path = dir_ / "out.prn";
  std::ofstream(path, std::ios::binary) << "old|";
  SystemPrinterPort port(path.string());
  EXPECT_TRUE(port.Send(std::string("\x1b@line\r\n", 8)));
  EXPECT_TRUE(port.Send(std::string("\0\xff", 2)));  // raw bytes pass unchanged
  EXPECT_EQ(ReadFile(path), std::string("old|\x1b@line\r\n\0\xff", 14));
}

TEST_F(PrinterPortTest, AnUnwritableTargetIsNotReady) {
  for (const std::string& target :
       {(dir_ / "no-such-folder" / "out.prn").string(), dir_.string(), std::string("/dev/full"),
        std::string("|"), std::string("|  ")}) {
    SystemPrinterPort port(target);
    EXPECT_FALSE(port.Send("text")) << target;
  }
}

TEST_F(PrinterPortTest, APipeTargetFeedsTheCommandUntilThePortCloses) {
  const auto path = dir_ / "piped.prn";
  {
    SystemPrinterPort port("|cat > '" + path.string() + "'");
    EXPECT_TRUE(port.Send("page 1\f"));
    EXPECT_TRUE(port.Send("page 2\f"));
  }  // closing the port ends the command's input and waits for it
  EXPECT_EQ(ReadFile(path), "page 1\fpage 2\f");
}

TEST_F(PrinterPortTest, APipeWhoseCommandEndedIsNotReadyForEveryPrint) {
  SystemPrinterPort port("|exec true", kPatience);
  // The command reads nothing and ends. A write larger than the pipe's buffer can then not
  // be taken, and must fail without SIGPIPE ending the test; a small one fits the buffer
  // and must fail as well, since no one reads it. Each print starts the command again.
  EXPECT_FALSE(port.Send(std::string(1 << 20, 'x')));
  EXPECT_FALSE(port.Send("first print"));
  EXPECT_FALSE(port.Send("second print"));
}

TEST_F(PrinterPortTest, APipeThatTakesNothingIsNotReadyAndClosingEndsIt) {
  const auto pidFile = dir_ / "pid";
  {
    SystemPrinterPort port("|echo $$ > '" + pidFile.string() + "'; exec sleep 1000", kPatience);
    // A graphics dump is larger than the pipe's buffer; a short line fits in it. Neither is
    // read, so both are not ready.
    EXPECT_FALSE(port.Send(std::string(40'000, 'x')));
    EXPECT_FALSE(port.Send("line\r\n"));
  }  // closing the port ends the command instead of waiting for it
  const pid_t command = std::stoi(ReadFile(pidFile.string()));
  EXPECT_NE(::kill(command, 0), 0) << "the printer command still runs";
}

// What a printer command says, or its shell says about it, never reaches the program's
// terminal: a command that does not exist is a printer that is not ready, and a spooler's
// words on standard output and error go nowhere.
TEST_F(PrinterPortTest, APrinterCommandsMessagesNeverReachTheTerminal) {
  const auto said = dir_ / "said.txt", printed = dir_ / "printed.prn";
  std::fflush(nullptr);
  const int savedOut = ::dup(1), savedErr = ::dup(2);
  const int capture = ::open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ::dup2(capture, 1);
  ::dup2(capture, 2);
  bool missingReady = true, spoolerReady = false;
  {
    SystemPrinterPort missing("|quorvix-no-such-printer-command", kPatience);
    missingReady = missing.Send("text");
    SystemPrinterPort spooler(
        "|echo 'request id is lp-1' ; echo 'lp: warning' >&2 ; cat > '" + printed.string() + "'",
        kPatience);
    spoolerReady = spooler.Send("text");
  }
  std::fflush(nullptr);
  ::dup2(savedOut, 1);
  ::dup2(savedErr, 2);
  ::close(savedOut);
  ::close(savedErr);
  ::close(capture);
  EXPECT_FALSE(missingReady);
  EXPECT_TRUE(spoolerReady);
  EXPECT_EQ(ReadFile(printed), "text");
  EXPECT_EQ(ReadFile(said), "");
}

TEST_F(PrinterPortTest, ANamedPipeWithoutReaderIsNotReady) {
  const auto fifo = dir_ / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  SystemPrinterPort port(fifo.string(), kPatience);
  EXPECT_FALSE(port.Send("text"));
}

TEST_F(PrinterPortTest, InstalledPortRaisesFault160WhenNotReady) {
  setenv("QUORVIX_PRINTER", (dir_ / "missing" / "x.prn").string().c_str(), 1);
  InstallPrinterPort();
  try {
    PrinterSend("text");
    FAIL() << "no fault raised";
  } catch (const RunTimeFault& f) {
    EXPECT_EQ(f.code(), fault::kPrinterNotReady);
  }
  setenv("QUORVIX_PRINTER", (dir_ / "ok.prn").string().c_str(), 1);
  InstallPrinterPort();
  PrinterSend("text");
  EXPECT_EQ(ReadFile(dir_ / "ok.prn"), "text");
}
