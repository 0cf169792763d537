/*
 * Sets up the console, the random numbers and the function catalogue, then runs the dialogues and
 * the main menu, each as a body that a fault restarts from its first line and a normal return
 * ends.
 */
#include "shell/startup.h"

#include <new>

#include "data/read_data_menu.h"
#include "graphics/graph_mode.h"
#include "model/function_catalogue.h"
#include "model/select_function_menu.h"
#include "platform/fault.h"
#include "platform/random.h"
#include "platform/services.h"
#include "shell/log_file.h"
#include "shell/main_menu.h"
#include "shell/options.h"
#include "shell/shell_commands.h"
#include "shell/title_screen.h"
#include "state/param_table.h"
#include "state/program_state.h"
#include "ui/screen.h"

template <typename Body>
void UnderRecoveryPoint(Body body) {
  Word code = 0;
  for (;;) {
    try {
      // The message is shown inside the try, so a fault raised while showing it is caught too, and
      // its code replaces this one.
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
  // The seed is the hundredths of a second since midnight: 01:02:03.04 gives 372304.
  Randomize(
      static_cast<std::uint64_t>(((t.hour * 60 + t.minute) * 60 + t.second) * 100 + t.hundredths));
}

void StartupDialogues() {
  ProgramState& s = State();
  // A fault in a later dialogue leads back here, so the table and Ndf are set afresh on each
  // attempt.
  ResetParamTable(Params());
  RegisterHandEnteredFunction();
  s.Ndf = 1;
  ChooseLogFile();
  ReadDataMenu();
  SelectFunctionMenu();
}

void MainMenu() { RunMainMenu(); }

}  // namespace

int RunProgram(bool seeded) {
  ProgramState& s = State();
  TextConsole& con = Con();
  RegisterDriversAndFonts();
  // The cursor's shape has to be read before HideCursor changes it.
  s.SavedCursorStart = con.CursorStart();
  s.SavedCursorEnd = con.CursorEnd();
  HideCursor();
  if (!seeded) SeedFromClock();
  RegisterBuiltInFunctions();
  con.SetAttr(s.ColorNormal);
  con.ClrScr();
  LoadOptionsQuietly();
  con.ClrScr();
  ShowTitleScreen();
  UnderRecoveryPoint(StartupDialogues);
  UnderRecoveryPoint(MainMenu);
  // Back to the full 80 by 25 window, so that the clearing covers the whole screen.
  con.Window(1, 1, 80, 25);
  con.SetAttr(s.ColorNormal);
  con.ClrScr();
  ShowCursor();
  return 0;
}
