// Runs the real program headless in a fresh working folder with a key script and reads
// back the screens it dumped: the text grid as CP437 rows with their attributes, or the
// graphics page as a PNG file.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/types.h"
#include "support/test_files.h"

struct DumpedScreen {
  bool graphics = false;
  std::vector<std::string> rows;   // 25 rows of 80 CP437 bytes (text screens)
  std::vector<std::string> attrs;  // 25 rows of 160 hex digits
  std::string pngPath;             // graphics screens

  // Row 1..25 as CP437 bytes.
  const std::string& Row(int row) const { return rows.at(row - 1); }
  Byte Attr(int column, int row) const;
  // True when the text appears anywhere on the screen.
  bool Shows(const std::string& cp437) const;
};

struct ScreenRun {
  int exitCode = -1;
  std::string folder;  // the working folder, with the files the run left
  std::vector<DumpedScreen> screens;
  std::string stderrText;
  std::string stdoutText;  // what the program left on the terminal after restoring it
  const DumpedScreen& Last() const { return screens.back(); }
};

struct RunSetup {
  // name -> contents, written into the folder first; "root/..." lies under the drive root,
  // so "root/Quorvix/Par/Gauss.par" stands in for an installed parameter file.
  std::map<std::string, std::string> files;
  std::map<std::string, std::string> links;  // name -> target, symbolic links in the folder
  std::string clock = "2026-12-22 09:05";
  std::string extraEnv;   // e.g. "QUORVIX_ADAPTER=hercules"
  std::string extraArgs;  // after the headless options, e.g. a data file name
};

ScreenRun RunQuorvix(const std::string& keys, const RunSetup& setup = {});

// A fixture file of tests/screen/fixtures.
std::string Fixture(const std::string& name);
