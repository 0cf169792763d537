#include "program/startup.h"

#include <new>
#include <string>

#include "data_screens/read_data_menu.h"
#include "display/console.h"
#include "function_screens/select_function_menu.h"
#include "graphics/graph_mode.h"
#include "model/function_catalogue.h"
#include "platform/fault.h"
#include "platform/files.h"
#include "platform/random.h"
#include "platform/services.h"
#include "program/escapes.h"
#include "program/log_file.h"
#include "program/main_menu.h"
#include "program/options.h"
#include "program/title_screen.h"
#include "state/param_table.h"
#include "state/program_state.h"
#include "ui/screen.h"

template <typename Body>
void UnderRecoveryPoint(Body body) {
  Word code = 0;
  for (;;) {
    try {
      if (code != 0) {
        // The abandoned work may have left a field colour current; the message and the
        // screens drawn after it use the normal one.
        Con().SetAttr(State().ColorNormal);
        ShowFatalError(code);
        code = 0;
      }
      body();
      return;
    } catch (const RunTimeFault& f) {
      code = f.code();
    } catch (const std::bad_alloc&) {
      code = 203;  // heap overflow
    }
  }
}

namespace {

void SeedFromClock() {
  const DateTime t = Now();
  Randomize(
      static_cast<std::uint64_t>(((t.hour * 60 + t.minute) * 60 + t.second) * 100 + t.hundredths));
}

void StartupDialogues() {
  ProgramState& s = State();
  ResetParamTable(Params());
  RegisterHandEnteredFunction();
  s.Ndf = 1;
  ChooseLogFile();
  ReadDataMenu();
  SelectFunctionMenu();
}

void MainMenu() { RunMainMenu(); }

// The folder an installation makes under the drive root: the default parameter files'
// (the catalogue's \Quorvix\Par\*.par), where Save param. writes them by default.
constexpr const char* kDefaultFolder = "\\Quorvix\\Par";

std::string FaultReason(Word code) {
  switch (code) {
    case fault::kFileNotFound:
      return "file not found";
    case fault::kPathNotFound:
      return "path not found";
    case fault::kAccessDenied:
      return "access denied";
    case fault::kReadError:
      return "read error";
    default:
      return "run-time error";
  }
}

// The options file is read before any recovery point: a fault there ends the program with
// its code, and the terminal, once restored, says which file failed and why.
void LoadStartupOptions() {
  try {
    LoadOptionsQuietly();
  } catch (const RunTimeFault& f) {
    Terminate(f.code(), "quorvix: cannot read the options file " + State().OptionsFileName + ": " +
                            FaultReason(f.code()) + " (" + std::to_string(f.code()) + ")\n");
  }
}

}  // namespace

int RunProgram(bool seeded, const std::string& dataFile) {
  ProgramState& s = State();
  TextConsole& con = Con();
  RegisterDriversAndFonts();
  s.SavedCursorStart = con.CursorStart();
  s.SavedCursorEnd = con.CursorEnd();
  HideCursor();
  if (!seeded) SeedFromClock();
  RegisterBuiltInFunctions();
  con.SetAttr(s.ColorNormal);
  con.ClrScr();
  MakeFolders(kDefaultFolder);  // a fresh account has none; a failure shows when saving
  LoadStartupOptions();
  if (!dataFile.empty()) s.Options.DataFileName = Cut(dataFile, 255);
  con.ClrScr();
  ShowTitleScreen();
  UnderRecoveryPoint(StartupDialogues);
  UnderRecoveryPoint(MainMenu);
  con.Window(1, 1, 80, 25);
  con.SetAttr(s.ColorNormal);
  con.ClrScr();
  ShowCursor();
  return 0;
}
