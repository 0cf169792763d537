/*
 * Runs the program through the shell in a folder of its own and collects what it leaves there.
 * RunQuorvix writes the setup's files, links and key script first, then starts the program and
 * waits for it. Only after that does it read the captured output and the numbered dumps into a
 * ScreenRun. The folder stays on disk, so pngPath still points to a file afterwards.
 */
#include "support/screen_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "text/cp437.h"

namespace fs = std::filesystem;

namespace {

std::string NewFolder() {
  static std::atomic<int> counter{0};
  const fs::path base =
      fs::temp_directory_path() /
      ("quorvix-screen-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  // Process ids are reused, so a folder of the same name may be left from an earlier run.
  fs::remove_all(base);
  fs::create_directories(base / "root");
  return base.string();
}

void WriteFile(const std::string& path, const std::string& contents) {
  std::ofstream out(path, std::ios::binary);
  out << contents;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

std::string Fixture(const std::string& name) {
  return ReadFile(QUORVIX_SOURCE_DIR "/tests/screen/fixtures/" + name);
}

Byte DumpedScreen::Attr(int column, int row) const {
  // Each cell takes two hex digits, so column 3 starts at offset 4. A row outside the dump makes
  // at() throw.
  return static_cast<Byte>(std::stoi(attrs.at(row - 1).substr((column - 1) * 2, 2), nullptr, 16));
}

bool DumpedScreen::Shows(const std::string& cp437) const {
  for (const auto& row : rows) {
    if (row.find(cp437) != std::string::npos) return true;
  }
  return false;
}

ScreenRun RunQuorvix(const std::string& keys, const RunSetup& setup) {
  ScreenRun run;
  run.folder = NewFolder();
  for (const auto& [name, contents] : setup.files) {
    const fs::path path = fs::path(run.folder) / name;
    fs::create_directories(path.parent_path());
    WriteFile(path.string(), contents);
  }
  // Parent folders are made only for files, so a link in a subfolder needs a file placed there as
  // well.
  for (const auto& [name, target] : setup.links)
    fs::create_symlink(target, fs::path(run.folder) / name);
  WriteFile(run.folder + "/keys.txt", keys);
  // extraEnv and extraArgs stand unquoted, so the shell splits them into several words.
  const std::string command =
      "cd '" + run.folder + "' && env HOME='" + run.folder + "/root' QUORVIX_ROOT='" + run.folder +
      "/root' QUORVIX_DATA='" QUORVIX_SOURCE_DIR "/share/quorvix' " + setup.extraEnv +
      " '" QUORVIX_BINARY "' --headless --keys keys.txt --dump dump --clock '" + setup.clock +
      "' --seed 1 " + setup.extraArgs + " </dev/null >stdout.txt 2>stderr.txt";
  const int status = std::system(command.c_str());
  // Death by a signal becomes 128 plus its number, as shells report it: signal 11 gives 139.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.stderrText = ReadFile(run.folder + "/stderr.txt");
  run.stdoutText = ReadFile(run.folder + "/stdout.txt");
  // Dumps are numbered from 001 without gaps; the first missing number ends the list.
  for (int n = 1;; ++n) {
    char stem[32];
    std::snprintf(stem, sizeof stem, "/dump/screen-%03d", n);
    const std::string base = run.folder + stem;
    DumpedScreen screen;
    if (fs::exists(base + ".png")) {
      screen.graphics = true;
      screen.pngPath = base + ".png";
    } else if (fs::exists(base + ".txt")) {
      for (const auto& line : Lines(ReadFile(base + ".txt")))
        screen.rows.push_back(Utf8ToCp437(line));
      screen.attrs = Lines(ReadFile(base + ".attr"));
    } else {
      break;
    }
    run.screens.push_back(std::move(screen));
  }
  return run;
}
