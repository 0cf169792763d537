// scripts/run.sh as a newcomer meets it, with cmake, dpkg-query and the program replaced by
// stand-ins that note how they were called: it builds only the program, announces the
// first (long) build in one line, and starts the program in the working folder.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;

void WriteScript(const fs::path& path, const std::string& body) {
  std::ofstream(path) << "#!/bin/sh\n" << body;
  fs::permissions(path, fs::perms::owner_all);
}

// A copy of the scripts in a folder of its own, whose cmake stand-in "builds" build/quorvix.
struct ScriptFolder {
  fs::path root;
  ScriptFolder() {
    std::string pattern = fs::temp_directory_path().string() + "/quorvix_run_XXXXXX";
    root = mkdtemp(pattern.data());
    fs::create_directories(root / "bin");
    fs::create_directories(root / "share/quorvix");
    fs::copy(QUORVIX_SOURCE_DIR "/scripts", root / "scripts");
    WriteScript(root / "bin/dpkg-query", "echo 'install ok installed'\n");
    WriteScript(root / "bin/cmake",
                "echo \"$*\" >> '" + (root / "cmake.log").string() +
                    "'\n"
                    "case \"$*\" in --build*) mkdir -p build && printf '#!/bin/sh\\necho "
                    "started in $PWD\\n' > build/quorvix && chmod +x build/quorvix;; esac\n");
  }
  ~ScriptFolder() { fs::remove_all(root); }
  std::string Run() const {
    const std::string command = "cd '" + root.string() + "' && PATH='" + (root / "bin").string() +
                                ":/usr/bin:/bin' QUORVIX_WORK='" + (root / "work").string() +
                                "' bash scripts/run.sh > out.txt 2>&1";
    return std::system(command.c_str()) == 0 ? ReadFile((root / "out.txt").string()) : "failed";
  }
};

TEST(RunScript, BuildsOnlyTheProgramAndAnnouncesTheFirstBuild) {
  const ScriptFolder folder;
  const std::string first = folder.Run();
  EXPECT_EQ(first,
            "Building Quorvix for the first time; this takes a few minutes ...\n"
            "started in " +
                (folder.root / "work").string() + "\n");
  const std::string cmake = ReadFile((folder.root / "cmake.log").string());
  EXPECT_NE(cmake.find("--build build -j"), std::string::npos) << cmake;
  EXPECT_NE(cmake.find("--target quorvix\n"), std::string::npos) << cmake;
  const std::string second = folder.Run();  // built already: no announcement
  EXPECT_EQ(second, "started in " + (folder.root / "work").string() + "\n");
}

}  // namespace
