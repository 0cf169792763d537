#include "platform/ending_signals.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/fault.h"
#include "platform/files.h"
#include "platform/services.h"
#include "support/test_files.h"

namespace {

// Writes a file whole, so that a test can see it replaced or left alone.
void WriteText(const std::string& path, const std::string& text) {
  TextWriter file(path);
  file.Write(text);
  file.Commit();
}

}  // namespace

// Signals that by default end the program, sent while a file is being replaced: the new
// file goes, the old one stays, and the program ends by that signal.
TEST(EndingSignals, RemoveTheUnfinishedFileOfAnAtomicReplacement) {
  for (int sig : {SIGUSR1, SIGUSR2, SIGTERM, SIGHUP, SIGALRM, SIGXCPU, SIGRTMIN}) {
    const ScratchFolder folder;
    const std::string path = folder.Path("options.txt");
    WriteText(path, "old");
    EXPECT_EXIT(
        {
          InstallEndingSignalHandlers();
          TextWriter file(path, TextWriter::Mode::kReplaceAtomically);
          file.Write("new, unfinished");
          file.Flush();
          raise(sig);
        },
        ::testing::KilledBySignal(sig), "")
        << strsignal(sig);
    EXPECT_FALSE(std::filesystem::exists(path + ".new~")) << strsignal(sig);
    EXPECT_EQ(ReadFile(path), "old") << strsignal(sig);
  }
}

TEST(EndingSignals, LeaveFinishedAndForgottenFilesAlone) {
  const ScratchFolder folder;
  const std::string kept = folder.Path("kept"), committed = folder.Path("committed");
  WriteText(kept, "kept");
  EXPECT_EXIT(
      {
        InstallEndingSignalHandlers();
        NoteUnfinishedFile(kept);
        ForgetUnfinishedFile(kept);
        TextWriter file(committed, TextWriter::Mode::kReplaceAtomically);
        file.Write("done");
        file.Commit();
        raise(SIGUSR1);
      },
      ::testing::KilledBySignal(SIGUSR1), "");
  EXPECT_EQ(ReadFile(kept), "kept");
  EXPECT_EQ(ReadFile(committed), "done");
}

// Ending the program at once runs no destructor; the new file goes all the same.
TEST(EndingSignals, EndingTheProgramAtOnceRemovesTheUnfinishedFilesToo) {
  const ScratchFolder folder;
  const std::string path = folder.Path("Quorvix.fun");
  WriteText(path, "old");
  EXPECT_EXIT(
      {
        TextWriter file(path, TextWriter::Mode::kReplaceAtomically);
        file.Write("new, unfinished");
        file.Flush();
        Terminate(7);
      },
      ::testing::ExitedWithCode(7), "");
  EXPECT_FALSE(std::filesystem::exists(path + ".new~"));
  EXPECT_EQ(ReadFile(path), "old");
}

// Under a file size limit the program goes on: the write fails with fault 101 and the
// replacement leaves neither its new file nor a changed old one.
TEST(EndingSignals, AFileSizeLimitIsAWriteError) {
  const ScratchFolder folder;
  const std::string path = folder.Path("params.par");
  WriteText(path, "old");
  EXPECT_EXIT(
      {
        InstallEndingSignalHandlers();
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 100;
        setrlimit(RLIMIT_FSIZE, &limit);
        try {
          TextWriter file(path, TextWriter::Mode::kReplaceAtomically);
          file.Write(std::string(10'000, 'x'));
          file.Commit();
        } catch (const RunTimeFault& f) {
          std::exit(f.code() == fault::kWriteError ? 0 : 1);
        }
        std::exit(2);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_FALSE(std::filesystem::exists(path + ".new~"));
  EXPECT_EQ(ReadFile(path), "old");
}

TEST(EndingSignals, ListEveryCatchableSignalThatEndsTheProgram) {
  const std::vector<int>& list = EndingSignals();
  for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM, SIGSEGV,
                  SIGABRT, SIGRTMIN, SIGRTMAX}) {
    EXPECT_NE(std::find(list.begin(), list.end(), sig), list.end()) << strsignal(sig);
  }
  // Stopping, continuing and resizing do not end the program; the size limit is ignored.
  for (int sig : {SIGTSTP, SIGCONT, SIGWINCH, SIGCHLD, SIGXFSZ}) {
    EXPECT_EQ(std::find(list.begin(), list.end(), sig), list.end()) << strsignal(sig);
  }
}
