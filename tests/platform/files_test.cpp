#include "platform/files.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;

std::string NewFolder() {
  std::string pattern = fs::temp_directory_path().string() + "/quorvix_files_XXXXXX";
  return mkdtemp(pattern.data());
}

void Write(const std::string& path, const std::string& text) {
  TextWriter w(path);
  w.Write(text);
  w.Commit();
}

// On DOS QUORVIX.OPT and Quorvix.opt are one file: a write under either name replaces the
// file that is there, so the next reading finds what was saved.
TEST(WritablePath, AFileWhoseNameDiffersInCaseIsTheOneWritten) {
  const std::string dir = NewFolder();
  Write(dir + "/Quorvix.opt", "old");
  EXPECT_EQ(WritablePath(dir + "/QUORVIX.OPT"), dir + "/Quorvix.opt");
  EXPECT_TRUE(WriteReplacesFile(dir + "/QUORVIX.OPT"));
  TextWriter w(dir + "/QUORVIX.OPT", TextWriter::Mode::kReplaceAtomically);
  w.Write("new");
  w.Commit();
  EXPECT_EQ(ReadFile(dir + "/Quorvix.opt"), "new");
  EXPECT_FALSE(fs::exists(dir + "/QUORVIX.OPT"));
  // The exact name wins when both exist.
  std::ofstream(dir + "/QUORVIX.OPT") << "upper";
  EXPECT_EQ(WritablePath(dir + "/QUORVIX.OPT"), dir + "/QUORVIX.OPT");
  // A new name is created as typed.
  EXPECT_EQ(WritablePath(dir + "/Other.opt"), dir + "/Other.opt");
  EXPECT_FALSE(WriteReplacesFile(dir + "/Other.opt"));
}

// Installed data is read when the user has no copy, but a save never asks about it.
TEST(WriteReplacesFile, AFileOnlyInTheInstalledDataFolderIsNotReplaced) {
  const std::string dir = NewFolder();
  fs::create_directories(dir + "/share/Quorvix/Par");
  fs::create_directories(dir + "/root/Quorvix/Par");
  Write(dir + "/share/Quorvix/Par/Gauss.par", "installed");
  const EnvOverride root("QUORVIX_ROOT", dir + "/root");
  const EnvOverride data("QUORVIX_DATA", dir + "/share");
  EXPECT_TRUE(CanOpenForReading("\\Quorvix\\Par\\Gauss.par"));
  EXPECT_FALSE(WriteReplacesFile("\\Quorvix\\Par\\Gauss.par"));
  Write("\\Quorvix\\Par\\Gauss.par", "mine");
  EXPECT_TRUE(WriteReplacesFile("\\Quorvix\\Par\\Gauss.par"));
  EXPECT_EQ(ReadFile(dir + "/root/Quorvix/Par/Gauss.par"), "mine");
  EXPECT_EQ(ReadFile(dir + "/share/Quorvix/Par/Gauss.par"), "installed");
}

TEST(MakeFolders, CreatesTheMissingFoldersOfADosPathUnderTheDriveRoot) {
  const std::string dir = NewFolder();
  const EnvOverride root("QUORVIX_ROOT", dir);
  EXPECT_TRUE(MakeFolders("\\Quorvix\\Par"));
  EXPECT_TRUE(fs::is_directory(dir + "/Quorvix/Par"));
  EXPECT_TRUE(MakeFolders("\\Quorvix\\Par"));  // already there
  Write(dir + "/Quorvix/file", "x");
  EXPECT_FALSE(MakeFolders("\\Quorvix\\file\\sub"));  // a file stands in the way
}

}  // namespace
