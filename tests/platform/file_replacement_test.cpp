#include "platform/file_replacement.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/fault.h"
#include "platform/files.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;

void Save(const std::string& path, const std::string& text) {
  TextWriter file(path, TextWriter::Mode::kReplaceAtomically);
  file.Write(text);
  file.Commit();
}

void WritePlain(const std::string& path, const std::string& text) {
  TextWriter file(path);
  file.Write(text);
  file.Commit();
}

struct stat StatOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st;
}

// The fault a save raises; 0 when it succeeds.
Word SaveFault(const std::string& path, const std::string& text) {
  try {
    Save(path, text);
  } catch (const RunTimeFault& f) {
    return f.code();
  }
  return 0;
}

}  // namespace

// A save through a link writes the file the link points to, and the link stays a link; a
// dangling link creates its file.
TEST(FileReplacement, ASaveThroughALinkWritesTheFileItPointsTo) {
  const ScratchFolder folder;
  fs::create_directory(folder.Path("par"));
  WritePlain(folder.Path("par/real.par"), "old");
  fs::create_symlink("par/real.par", folder.Path("link.par"));
  fs::create_symlink("link.par", folder.Path("chain.par"));
  fs::create_symlink("par/later.par", folder.Path("dangling.par"));

  Save(folder.Path("chain.par"), "new");
  Save(folder.Path("dangling.par"), "made");

  EXPECT_TRUE(fs::is_symlink(folder.Path("link.par")));
  EXPECT_TRUE(fs::is_symlink(folder.Path("chain.par")));
  EXPECT_TRUE(fs::is_symlink(folder.Path("dangling.par")));
  EXPECT_EQ(ReadFile(folder.Path("par/real.par")), "new");
  EXPECT_EQ(ReadFile(folder.Path("par/later.par")), "made");
  EXPECT_FALSE(fs::exists(folder.Path("par/real.par.new~")));
  EXPECT_TRUE(CanOpenForWriting(folder.Path("dangling.par")));
  EXPECT_TRUE(fs::is_symlink(folder.Path("dangling.par")));
}

// The new file keeps the old one's permission bits whatever the umask; a new name gets the
// usual mode of a created file.
TEST(FileReplacement, TheNewFileKeepsTheOldOnesMode) {
  for (const mode_t mode : {0600, 0640, 0644, 0755, 0444}) {
    const ScratchFolder folder;
    const std::string path = folder.Path("Quorvix.opt");
    WritePlain(path, "old");
    ::chmod(path.c_str(), mode);
    Save(path, "new");
    EXPECT_EQ(StatOf(path).st_mode & 07777, mode) << std::oct << mode;
    EXPECT_EQ(ReadFile(path), "new");
  }
  const ScratchFolder folder;
  const mode_t mask = ::umask(022);
  Save(folder.Path("fresh.par"), "x");
  ::umask(mask);
  EXPECT_EQ(StatOf(folder.Path("fresh.par")).st_mode & 07777, 0644u);
}

TEST(FileReplacement, TheNewFileKeepsTheOldOnesOwnerWhereTheSystemAllows) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another owner needs root";
  const ScratchFolder folder;
  const std::string path = folder.Path("shared.par");
  WritePlain(path, "old");
  ASSERT_EQ(::chown(path.c_str(), 1234, 5678), 0);
  ::chmod(path.c_str(), 0660);
  Save(path, "new");
  const struct stat st = StatOf(path);
  EXPECT_EQ(st.st_uid, 1234u);
  EXPECT_EQ(st.st_gid, 5678u);
  EXPECT_EQ(st.st_mode & 07777, 0660u);
}

// A file with other hard links is overwritten in place: every name keeps showing the one
// file, which holds the new text.
TEST(FileReplacement, AHardLinkedFileStaysOneFileForAllItsNames) {
  const ScratchFolder folder;
  const std::string path = folder.Path("Gauss.par"), other = folder.Path("copy.par");
  WritePlain(path, "a longer old text\r\n");
  fs::create_hard_link(path, other);
  const ino_t inode = StatOf(path).st_ino;
  Save(path, "new\r\n");
  EXPECT_EQ(ReadFile(other), "new\r\n");
  EXPECT_EQ(StatOf(path).st_ino, inode);
  EXPECT_EQ(StatOf(other).st_nlink, 2u);
  EXPECT_FALSE(fs::exists(path + ".new~"));
}

// A name that is not a regular file is refused as a name that cannot be created (fault 3)
// and stays what it was.
TEST(FileReplacement, AFolderOrAPipeIsNeverReplaced) {
  const ScratchFolder folder;
  fs::create_directory(folder.Path("folder"));
  ASSERT_EQ(::mkfifo(folder.Path("pipe").c_str(), 0644), 0);
  fs::create_symlink("pipe", folder.Path("to-pipe"));
  for (const char* name : {"folder", "pipe", "to-pipe"}) {
    EXPECT_EQ(SaveFault(folder.Path(name), "new"), fault::kPathNotFound) << name;
    EXPECT_FALSE(CanOpenForWriting(folder.Path(name))) << name;
  }
  EXPECT_TRUE(fs::is_directory(folder.Path("folder")));
  EXPECT_TRUE(fs::is_fifo(folder.Path("pipe")));
  EXPECT_TRUE(fs::is_symlink(folder.Path("to-pipe")));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.Dir()), fs::directory_iterator()), 3);
}

// Device nodes of the test's own folder, with the numbers of the system's null and full
// devices: neither is replaced by a file.
TEST(FileReplacement, ADeviceNodeIsNeverReplaced) {
  const ScratchFolder folder;
  for (const auto& [name, minor] : {std::pair{"null", 3u}, std::pair{"full", 7u}}) {
    const std::string path = folder.Path(name);
    if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, minor)) != 0)
      GTEST_SKIP() << "mknod is not permitted here (it needs root): " << std::strerror(errno);
    EXPECT_EQ(SaveFault(path, "new"), fault::kPathNotFound) << name;
    EXPECT_FALSE(CanOpenForWriting(path)) << name;
    const struct stat st = StatOf(path);
    EXPECT_TRUE(S_ISCHR(st.st_mode)) << name;
    EXPECT_EQ(st.st_rdev, makedev(1, minor)) << name;
    EXPECT_FALSE(fs::exists(path + ".new~")) << name;
  }
}

// A kill in the middle of a save leaves the old file whole and the replacement file
// behind; the next save of the name removes it. A leftover that is a link is removed,
// never written through.
TEST(FileReplacement, AKillLeavesTheOldFileWholeAndTheNextSaveRemovesTheLeftover) {
  const ScratchFolder folder;
  const std::string path = folder.Path("Quorvix.opt");
  WritePlain(path, "old");
  EXPECT_EXIT(
      {
        TextWriter file(path, TextWriter::Mode::kReplaceAtomically);
        file.Write("new, unfinished");
        file.Flush();
        std::raise(SIGKILL);
      },
      ::testing::KilledBySignal(SIGKILL), "");
  EXPECT_EQ(ReadFile(path), "old");
  EXPECT_EQ(ReadFile(path + ".new~"), "new, unfinished");

  Save(path, "new");
  EXPECT_EQ(ReadFile(path), "new");
  EXPECT_FALSE(fs::exists(path + ".new~"));

  WritePlain(folder.Path("victim"), "victim");
  fs::create_symlink("victim", path + ".new~");
  Save(path, "newer");
  EXPECT_EQ(ReadFile(path), "newer");
  EXPECT_EQ(ReadFile(folder.Path("victim")), "victim");
  EXPECT_FALSE(fs::exists(path + ".new~"));
}

// A save that is abandoned before its commit leaves the linked file as it was.
TEST(FileReplacement, AnAbandonedSaveOfALinkedFileChangesNothing) {
  const ScratchFolder folder;
  const std::string path = folder.Path("a.par");
  WritePlain(path, "old");
  fs::create_hard_link(path, folder.Path("b.par"));
  {
    TextWriter file(path, TextWriter::Mode::kReplaceAtomically);
    file.Write("new");
  }
  EXPECT_EQ(ReadFile(folder.Path("b.par")), "old");
  EXPECT_FALSE(fs::exists(path + ".new~"));
}
