#include "state/program_state.h"

ProgramState& State() {
  static ProgramState state;
  return state;
}

void LogLine(const std::string& text) {
  ProgramState& s = State();
  if (!s.LogOpen || !s.LogFile) return;
  s.LogFile->WriteLn(text);
  s.LogFile->Flush();
}
