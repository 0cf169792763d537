/*
 * Gets a log file name from the user and opens the log, or turns logging off. ChooseLogFile
 * repeats until a name passes both checks or Esc is pressed; ConfirmOverwrite also serves the
 * saving of options. TellLogFailed is handed to the shared state as the callback for a failed
 * write.
 */
#include "program/log_file.h"

#include <string>

#include "platform/services.h"
#include "state/program_state.h"
#include "ui/entry.h"
#include "ui/keys.h"
#include "ui/screen.h"

namespace {

// Said once, when a write to the log fails: the run goes on without the log.
void TellLogFailed() {
  ShowAlert(" Cannot write the log file !!!  Logging stopped. ");
  AlertPause();
}

}  // namespace

bool ConfirmOverwrite(const std::string& name) {
  if (!SaveReplacesFile(name)) return true;
  ShowStatus(" File already exist !   Overwrite ?  (y/n) ");
  SoundSignal(1);
  const Byte key = ReadKeyCode();
  return key == 'Y' || key == 'y';
}

void ChooseLogFile() {
  ProgramState& s = State();
  for (;;) {
    ShowStatus(" Enter log file name  (default - Quorvix.log)  <Esc> - no logging ");
    Integer status = 1;
    EditLine(s.LogFileName, 1, 24, 63, status, false);
    if (status < 0) {
      s.LogOpen = false;
      s.Options.AutomaticLogging = false;
      ClearEntryRows();
      return;
    }
    if (!ConfirmOverwrite(s.LogFileName)) continue;
    // Tested before the writer is created, so a bad path leads back to the prompt and LogOpen is
    // not set for it.
    if (!CanCreateFile(s.LogFileName)) {
      ShowAlert(" Path not found !!! ");
      AlertPause();
      continue;
    }
    s.LogFile = std::make_unique<TextWriter>(s.LogFileName, TextWriter::Mode::kCreate);
    s.LogOpen = true;
    s.LogFailed = TellLogFailed;
    return;
  }
}
