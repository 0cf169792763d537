/*
 * Moves the parameter table between files and the shared program state, adding log notes when the
 * log is open.
 */
#include "model/param_file.h"

#include "model/param_table_text.h"
#include "state/param_table.h"
#include "state/program_state.h"

ParamFileText ReadParamFileText(const std::string& path) {
  ParamFileText file;
  file.Lines = ReadFileLines(path);
  file.StoredTitle = StoredFunctionTitle(file.Lines);
  return file;
}

bool WrittenFor(const ParamFileText& file, const std::string& title) {
  return TitlesContainOneAnother(file.StoredTitle, title);
}

void LoadParamTable(const ParamFileText& file, const std::string& path) {
  ProgramState& s = State();
  // CurrentRowCount sets the layout that is read, so the file's function must be made current
  // first.
  ReadParamFileLines(file.Lines, s.CurrentRowCount, Params(), s.Title);
  if (s.LogOpen) {
    LogLine("Parameters loaded from file " + path);
    LogLine();
  }
}

void WriteParamFile(const std::string& name) {
  TextWriter file(name, TextWriter::Mode::kReplaceAtomically);
  WriteParamTable(file);
  file.Commit();
}

void SaveParamTable(const std::string& name) {
  WriteParamFile(name);
  // Reached only after the commit has returned, so the log never names a save that raised a fault.
  if (State().LogOpen) {
    LogLine("Parameters saved to file " + name);
    LogLine();
  }
}
