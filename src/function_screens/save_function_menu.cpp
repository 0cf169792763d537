/*
 * Runs the menu that saves the current function as an array of points. The entries sit in one
 * table that joins the drawn line, the action and the prompt, and SaveFunctionMenu loops over it
 * with an index, drawing the selection, reading a key and acting through EditEntry. The edges and
 * the point count are edited directly in the program state, where they remain after the menu
 * closes. WriteFunctionArray also works by itself, since it does its own asking, writing and
 * logging.
 */
#include "function_screens/save_function_menu.h"

#include <array>
#include <cstdio>
#include <string>

#include "display/console.h"
#include "model/function_array.h"
#include "platform/services.h"
#include "state/program_state.h"
#include "text/format.h"
#include "ui/entry.h"
#include "ui/help.h"
#include "ui/keys.h"
#include "ui/menu.h"
#include "ui/screen.h"

namespace {

const char* const kSavePrompt = " Enter file name to save function array.        <Esc>-cancel ";
constexpr char kHelpSection = 'A';
constexpr int kEntryColumn = 22, kFirstRow = 7, kValueColumn = 38;

enum class Action { kSave, kLeftEdge, kRightEdge, kPoints };

struct SaveMenuEntry {
  MenuEntry entry;
  Action action;
  // Shown by EditEntry for the three value entries; saving returns before that point and prompts
  // through AskFileName.
  const char* prompt;
};

// Built on the first call and shared afterwards, so references to its entries stay valid. The
// order is that of the screen rows, 7 to 10, and the menu's index relies on it for the Up and Down
// keys.
const std::array<SaveMenuEntry, 4>& Entries() {
  static const std::array<SaveMenuEntry, 4> entries = {{
      {{"Save        ", 'S', 1, kEntryColumn, kFirstRow}, Action::kSave, kSavePrompt},
      {{"Left edge   ", 'L', 1, kEntryColumn, kFirstRow + 1},
       Action::kLeftEdge,
       " Enter left edge value "},
      {{"Right edge  ", 'R', 1, kEntryColumn, kFirstRow + 2},
       Action::kRightEdge,
       " Enter right edge value "},
      {{"Nr of points", 'N', 1, kEntryColumn, kFirstRow + 3},
       Action::kPoints,
       " Enter new number of points to draw function."},
  }};
  return entries;
}

// The fixed width lets a shorter number wipe out a longer one when it is rewritten: after 300, a
// 50 is written as " 50" and no old digit remains.
std::string RightAligned3(Integer value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%3d", value);
  return buffer;
}

void WriteValue(const SaveMenuEntry& e) {
  const ProgramState& s = State();
  const int row = e.entry.row;
  switch (e.action) {
    case Action::kSave:
      break;
    case Action::kLeftEdge:
      WriteAt(kValueColumn, row, FormatReal(s.DrawWindow.XLow), s.ColorNormal);
      break;
    case Action::kRightEdge:
      WriteAt(kValueColumn, row, FormatReal(s.DrawWindow.XHigh), s.ColorNormal);
      break;
    case Action::kPoints:
      WriteAt(kValueColumn, row, RightAligned3(s.CurvePoints), s.ColorNormal);
      break;
  }
}

// Asks for FunctionArrayFileName until it may be written; false after Esc.
bool AskFileName() {
  ProgramState& s = State();
  for (;;) {
    ShowStatus(kSavePrompt);
    Integer status = 1;
    EditLine(s.FunctionArrayFileName, 1, 24, 63, status, false);
    if (status < 0) {
      ClearEntryRows();
      return false;
    }
    if (SaveReplacesFile(s.FunctionArrayFileName)) {
      ShowStatus(" File already exist !   Overwrite ?  (y/n) ");
      SoundSignal(1);
      const Byte key = ReadKeyCode();
      // Without a Y the loop asks for the name again, keeping the typed one for editing.
      if (key != 'Y' && key != 'y') continue;
    }
    if (CanCreateFile(s.FunctionArrayFileName)) return true;
    ShowAlert(" Path not found !!! ");
    AlertPause();
  }
}

void EditEntry(const SaveMenuEntry& e) {
  ProgramState& s = State();
  // Saving has no value to redraw and handles the entry rows itself, so it leaves before the
  // prompt.
  if (e.action == Action::kSave) {
    WriteFunctionArray();
    return;
  }
  ShowStatus(e.prompt);
  // The three entry routines below edit at the cursor, so it must be placed first.
  Con().GotoXY(1, 24);
  if (e.action == Action::kLeftEdge) EnterReal(s.DrawWindow.XLow);
  if (e.action == Action::kRightEdge) EnterReal(s.DrawWindow.XHigh);
  if (e.action == Action::kPoints) EnterCurvePoints(s.CurvePoints);
  // Rewrites the value beside its menu line, as the entry itself took place on row 24.
  WriteValue(e);
}

}  // namespace

void DrawSaveFunctionScreen() {
  const ProgramState& s = State();
  TextConsole& con = Con();
  ResetTextWindow();
  con.SetAttr(s.ColorNormal);
  con.ClrScr();
  DrawScreenHeader();
  DrawMenuFrame(13, 4, 69, 15, " SAVE FUNCTION  ");
  for (const SaveMenuEntry& e : Entries()) {
    DrawMenuEntry(e.entry);
    WriteValue(e);
  }
  ClearEntryRows();
  ShowStatus(kSaveFunctionHelp);
}

void EnterCurvePoints(Integer& value) {
  TextConsole& con = Con();
  const int x = con.WhereX(), y = con.WhereY();
  for (;;) {
    // A refused number stays in this copy: typing 301 over 100 raises the alert, and the next
    // round offers 100 again.
    Integer entered = value;
    EnterInteger(entered);
    if (CurvePointsAllowed(entered)) {
      value = entered;
      return;
    }
    ShowAlert("Illegal value, try again ... ");
    // The alert and the entry may have moved the cursor, and EnterInteger starts wherever it
    // stands.
    con.GotoXY(x, y);
    SoundSignal(2);
  }
}

void WriteFunctionArray() {
  if (!AskFileName()) return;
  const ProgramState& s = State();
  WriteFunctionArrayFile(s.FunctionArrayFileName);
  // The log note comes after the file has been written and ends with an empty line.
  if (s.LogOpen) {
    LogLine("Function array saved to file " + s.FunctionArrayFileName);
    LogLine();
  }
  ShowStatus(" Functions succesfully saved. ");
  SoundSignal(0);
  WaitKeyOrTimeout(1000);
}

void SaveFunctionMenu() {
  DrawSaveFunctionScreen();
  int selected = 0;
  for (;;) {
    const MenuEntry& shown = Entries()[static_cast<std::size_t>(selected)].entry;
    DrawSelectedEntry(shown);
    Byte key = UpCase(ReadKeyCode());
    // The highlight is removed before selected can change; shown still refers to the entry that
    // was drawn highlighted.
    DrawMenuEntry(shown);
    key = TakeHotkey(Entries(), key, selected);
    // Fetched again because TakeHotkey may have changed selected, so that Enter and F1 work on the
    // entry the key chose.
    const SaveMenuEntry& e = Entries()[static_cast<std::size_t>(selected)];
    if (key == KeyEsc) return;
    if (key == KeyEnter) {
      EditEntry(e);
    } else if (key == KeyF1) {
      ShowHelp(kHelpSection, e.entry.hotkey);
      DrawSaveFunctionScreen();
    } else if (key == KeyUp && selected > 0) {
      // The selection stops at the first and last entry and does not wrap round.
      --selected;
    } else if (key == KeyDown && selected < static_cast<int>(Entries().size()) - 1) {
      ++selected;
    }
    // Puts the key help back over the prompt or message an action has left on the status line.
    ShowStatus(kSaveFunctionHelp);
  }
}
