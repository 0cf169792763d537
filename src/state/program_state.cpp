/*
 * Keeps the run's state in a function-local static, built on the first State() call, and passes
 * log writes through one fault-catching function.
 */
#include "state/program_state.h"

#include "platform/fault.h"

ProgramState& State() {
  static ProgramState state;
  return state;
}

void WriteToLog(const std::function<void(TextWriter&)>& write) {
  ProgramState& s = State();
  if (!s.LogOpen || !s.LogFile) return;
  try {
    write(*s.LogFile);
  } catch (const RunTimeFault&) {
    s.LogOpen = false;
    s.Options.AutomaticLogging = false;  // as a run without a log has it
    s.LogFile.reset();
    if (s.LogFailed) s.LogFailed();
  }
}

void LogLine(const std::string& text) {
  WriteToLog([&text](TextWriter& log) {
    log.WriteLn(text);
    log.Flush();
  });
}

void CloseLog() {
  WriteToLog([](TextWriter& log) { log.Commit(); });
  // LogOpen is not changed here; the null LogFile makes later writes return.
  State().LogFile.reset();
}
