// Helpers for the parameter table and parameter file tests: a scratch folder removed
// after the test, the current function set up as choosing it with reset does (without
// loading its file), and whole-file text in and out.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/function_catalogue.h"
#include "state/param_table.h"
#include "state/program_state.h"
#include "support/test_files.h"

namespace param_test {

// The chi-square slot's name as choosing a function sets it ("chi" and superscript 2).
inline const std::string kChiName = "chi \xFD";

using ::ScratchFolder;

// Makes catalogue entry k current with a freshly reset table, as choosing it does.
inline void ChooseFunctionForTest(int k) {
  RegisterBuiltInFunctions(Catalogue());
  RegisterHandEnteredFunction(Catalogue());
  ProgramState& s = State();
  const CatalogueEntry& e = Catalogue()[k];
  s.CurrentFunction = static_cast<Integer>(k);
  s.CurrentEvaluator = e.Evaluator;
  s.CurrentTitle = e.FunctionTitle;
  s.CurrentRowCount = e.RowCount;
  s.ParFileName = e.ParFile;
  ResetParamTable(Params());
  Params().Name[e.RowCount] = kChiName;
}

inline std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteFileText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

inline std::string JoinCrLf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Opens a log file in the folder as choosing a log file does.
inline std::string OpenLog(const ScratchFolder& folder) {
  const std::string path = folder.Path("Quorvix.log");
  State().LogFile = std::make_unique<TextWriter>(path);
  State().LogOpen = true;
  return path;
}

inline std::string LogText(const std::string& path) {
  State().LogFile->Flush();
  return FileText(path);
}

}  // namespace param_test
