/*
 * Asks for parameter file names, checks them and passes the table to or from the file, with the
 * outcome shown on the status line. The name lives in State().ParFileName and is edited in place,
 * so it is still there as the default for the next prompt. Saving and loading work on the current
 * function's table, while ReadMoreFunctionParams fills a vector of the caller and leaves that
 * table alone.
 */
#include "function_screens/param_file_dialogs.h"

#include "display/graph.h"
#include "function_screens/param_editor.h"
#include "model/function_catalogue.h"
#include "model/param_file.h"
#include "platform/services.h"
#include "state/param_table.h"
#include "state/program_state.h"
#include "ui/entry.h"
#include "ui/keys.h"
#include "ui/screen.h"

namespace {

void ReturnToTextMode() { Graph().RestoreCrtMode(); }

void ShowDone(const std::string& text, const std::string& name) {
  ShowStatus(text + "`" + name + "'.");
  SoundSignal(0);
  WaitKeyOrTimeout(200);
}

// Asks for ParFileName until a name may be written; false after Esc.
bool AskSaveName() {
  ProgramState& s = State();
  for (;;) {
    ShowStatus(" Enter file name to save parameters.        <Esc>-cancel ");
    Integer status = 1;
    EditLine(s.ParFileName, 1, 24, 63, status, false);
    if (status < 0) {
      ClearEntryRows();
      return false;
    }
    if (SaveReplacesFile(s.ParFileName)) {
      ShowStatus(" File already exist !   Overwrite ?  (y/n) ");
      SoundSignal(1);
      const Byte key = ReadKeyCode();
      // A key other than Y goes back to the name prompt, with the refused name ready to be
      // changed.
      if (key != 'Y' && key != 'y') continue;
    }
    if (CanCreateFile(s.ParFileName)) return true;
    ShowAlert(" Path not found !!! ");
    SoundSignal(2);
    WaitKeyOrTimeout(1000);
  }
}

// Asks for an existing ParFileName; false after Esc.
bool AskLoadName() {
  ShowStatus(" Enter file name to load parameters.        <Esc>-cancel ");
  bool ok = false;
  EnterExistingFileName(State().ParFileName, 1, 24, ok);
  if (!ok) ClearEntryRows();
  return ok;
}

// Remembers the file with the current catalogue entry, cut to 50 characters. The range check
// guards the index: with no valid entry current, nothing is stored.
void StoreNameInCatalogue(const std::string& name) {
  const int k = State().CurrentFunction;
  if (k >= 1 && k <= kCatalogueSize) Catalogue()[k].ParFile = Cut(name, 50);
}

// The alert for a file written for another function; true when the titles fit.
bool CheckStoredTitle(const ParamFileText& file, const std::string& functionTitle,
                      LongInt pauseMs) {
  if (WrittenFor(file, functionTitle)) return true;
  ReturnToTextMode();
  ShowAlert(" ERROR !!!  Parameters for " + file.StoredTitle);
  SoundSignal(2);
  WaitKeyOrTimeout(pauseMs);
  return false;
}

}  // namespace

void SaveParamFile() {
  if (!AskSaveName()) return;
  ProgramState& s = State();
  SaveParamTable(s.ParFileName);
  ShowDone(" Parameters succesfully saved to file: ", s.ParFileName);
}

void LoadParamFile(bool quiet) {
  ProgramState& s = State();
  if (quiet && !FileExists(s.ParFileName)) {
    ReturnToTextMode();
    ShowAlert(" File " + s.ParFileName + " do not exist !!! ");
    SoundSignal(2);
    // From here on the load counts as one the user asked for: it prompts for a name, reports
    // success and opens the editor.
    quiet = false;
  }
  if (!quiet && !AskLoadName()) return;
  StoreNameInCatalogue(s.ParFileName);
  const ParamFileText file = ReadParamFileText(s.ParFileName);
  // The result is deliberately left unused: a misfit costs an alert with a pause here, whereas
  // ReadMoreFunctionParams gives up on it.
  CheckStoredTitle(file, s.CurrentTitle, 1000);
  LoadParamTable(file, s.ParFileName);
  if (quiet) return;
  ShowDone(" Parameters succesfully loaded from file: ", s.ParFileName);
  ParamEditor();
}

bool ReadMoreFunctionParams(const std::string& fileName, char letter,
                            const std::string& functionTitle, int rowCount, ParamVector& values) {
  if (!FileExists(fileName)) {
    ReturnToTextMode();
    ShowAlert(" File " + fileName + " for \"" + std::string(1, letter) +
              "\" function do not exist !!! ");
    SoundSignal(2);
    WaitKeyOrTimeout(1000);
    return false;
  }
  const ParamFileText file = ReadParamFileText(fileName);
  // The titles are compared before the values are read, so a file for another function leaves
  // values as they were. The pause passed here is 60 times the one LoadParamFile uses.
  if (!CheckStoredTitle(file, functionTitle, 60000)) return false;
  ReadParamFileValues(file.Lines, rowCount, values);
  return true;
}
