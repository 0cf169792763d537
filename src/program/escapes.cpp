/*
 * Runs the command shell from the menu, asks before quitting, and puts a run-time fault into words
 * on the status line.
 */
#include "program/escapes.h"

#include <string>

#include "display/console.h"
#include "display/graph.h"
#include "platform/services.h"
#include "state/program_state.h"
#include "ui/keys.h"
#include "ui/screen.h"

void RunShell() {
  ShowStatus("Type 'EXIT' to return to Quorvix.");
  SoundSignal(0);
  Con().SetAttr(State().ColorNormal);
  ShowCursor();
  if (Sys().shell) Sys().shell->Run();
  HideCursor();
  SoundSignal(0);
  Con().Window(1, 1, 80, 25);
  Con().ClrScr();
}

// Only raises QuitRequested; the main menu loop ends when it next tests the flag. Any key but Y or
// y counts as no.
void ConfirmQuit() {
  ShowCursor();
  ShowStatus(" Are you sure ?   (y/n)");
  SoundSignal(1);
  const Byte key = ReadKeyCode();
  if (key == 'Y' || key == 'y') {
    State().QuitRequested = true;
  } else {
    HideCursor();
  }
}

std::string FatalErrorText(Word code) {
  if (code == 160) return " PRINTER NOT READY !!! ";
  return " NUMERIC ERROR! (" + std::to_string(code) + ")  Check variable and parameters range !";
}

void ShowFatalError(Word code) {
  SoundSignal(2);
  // Text mode comes back first, since the message is written on the text screen.
  if (Sys().graph && Sys().graph->Active()) Sys().graph->RestoreCrtMode();
  // The fault may have come while a dialogue had narrowed the text window.
  ResetTextWindow();
  ShowStatus(FatalErrorText(code));
  WaitKeyOrTimeout(60000);
  HideCursor();
}
