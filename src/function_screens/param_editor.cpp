/*
 * Runs a full-screen table editor over the parameter slots. ParamEditor draws the table once, then
 * loops: it highlights the current cell, reads a key, takes the highlight off and lets ActOnKey
 * move, edit, print or log. Edits go straight into Params() and State(), so there is no undoing
 * them on the way out, and the cell shows its new content when the loop draws it again. Entry
 * happens on row 24, which EditCell clears afterwards.
 */
#include "function_screens/param_editor.h"

#include <string>

#include "display/console.h"
#include "model/param_table_text.h"
#include "platform/services.h"
#include "state/param_table.h"
#include "state/program_state.h"
#include "text/format.h"
#include "ui/entry.h"
#include "ui/keys.h"
#include "ui/screen.h"

namespace {

// Screen columns of the cells: name, status, value, start step, accuracy, bounds.
constexpr int kCellColumn[8] = {0, 1, 11, 16, 29, 42, 55, 68};
constexpr int kLastColumn = 7;
constexpr int kAccuracyColumn = 5;
// Outer limits for the bounds themselves, which have no bounds of their own in the table.
constexpr Extended kBoundLimit = 1E200L;

const char kRelativeNote[] =
    "Negative value of \"start step\" or \"accuracy\" make it relative to \"value\".";

int ChiRow() { return State().CurrentRowCount; }

// The highlighted cell: row 0 is the header line, rows 1..N-1 the parameters, row N the
// chi-square slot, where only the accuracy can be reached.
struct CellPos {
  int row = 1, column = 1;
  // The former column is not remembered: moving up again from the chi-square row stays in the
  // accuracy column.
  void KeepOnChiAccuracy() {
    if (row == ChiRow()) column = kAccuracyColumn;
  }
};

// The title fills columns 1 to 64. One entered in EditTitle has at most 63 characters, which
// leaves a blank before the text that follows.
std::string HeaderText() { return PadRight(State().Title, 64) + DateTimeText(); }

std::string CellText(const CellPos& cell) {
  const ParamTable& t = Params();
  const int r = cell.row;
  switch (cell.column) {
    case 1:
      return PadRight(t.Name[r], 10);
    case 2:
      return FreeText(t.Free[r]);
    case 3:
      return FormatReal(t.Value[r]);
    case 4:
      return FormatReal(t.StartStep[r]);
    case 5:
      return FormatReal(t.Accuracy[r]);
    case 6:
      return FormatReal(t.LowerBound[r]);
    default:
      return FormatReal(t.UpperBound[r]);
  }
}

void DrawCell(const CellPos& cell, bool highlighted) {
  const ProgramState& s = State();
  if (cell.row == 0) {
    WriteAt(1, 1, HeaderText(),
            highlighted ? s.ColorStatus : static_cast<Byte>(s.ColorNormal + s.ColorBright));
    return;
  }
  // Slot r stands on screen row r + 6, the same offset DrawEditorScreen uses; the two must change
  // together.
  WriteAt(kCellColumn[cell.column], cell.row + 6, CellText(cell),
          highlighted ? s.ColorStatus : s.ColorNormal);
}

// The key help for the log state.
const char* KeyHelp() {
  const ProgramState& s = State();
  if (!s.LogOpen) return " Arrows, <Enter> - select;    <*> - print;    <Esc> - menu  ";
  if (s.Options.AutomaticLogging) {
    return " Arrows, <Enter> - select;    <*> - print;    <Esc> - menu     (auto log is on)";
  }
  return " Arrows,<Enter>-select;    <*>-print;    <F2>-save to log file;    <Esc>-menu";
}

void DrawEditorScreen() {
  const ProgramState& s = State();
  const ParamTable& t = Params();
  const int n = ChiRow();
  Con().Window(1, 1, 80, 25);
  Con().ClrScr();
  DrawScreenHeader();
  WriteAt(1, 3, s.CurrentTitle, s.ColorNormal);
  WriteAt(1, 5, kParamHeading, s.ColorNormal + s.ColorBright);
  for (int i = 1; i < n; ++i) WriteAt(1, 6 + i, ParamLine(t, i), s.ColorNormal);
  WriteAt(1, 6 + n, ChiSquareLine(t, n), s.ColorNormal);
  WriteAt(1, 8 + n, kRelativeNote, s.ColorNormal);
  ShowStatus(KeyHelp());
}

bool LogAvailable() { return State().LogOpen && State().LogFile; }

void LogParamTable() {
  WriteToLog(WriteParamTable);
  LogLine();
}

void EditTitle() {
  ProgramState& s = State();
  ShowStatus(" Enter new title.       <Esc>-cancel ");
  s.Title = TrimBlanks(s.Title);
  Integer status = 0;
  EditLine(s.Title, 1, 24, 63, status, false);
}

void ToggleFree(int r) {
  ProgramState& s = State();
  ParamTable& t = Params();
  t.Free[r] = !t.Free[r];
  // The flag has already been flipped here: a slot just freed takes Ndf from 20 to 19, and fixing
  // it again brings back 20.
  s.Ndf = static_cast<Integer>(s.Ndf + (t.Free[r] ? -1 : 1));
}

void EditSlot(const CellPos& cell) {
  ParamTable& t = Params();
  const int r = cell.row;
  ShowStatus(" Enter new value ");
  // EnterReal and EnterBoundedReal edit at the cursor, unlike EditLine, which is given its
  // position.
  Con().GotoXY(1, 24);
  std::string name = TrimBlanks(t.Name[r]);
  switch (cell.column) {
    case 1: {
      Integer status = 0;
      EditLine(name, 1, 24, 10, status, false);
      break;
    }
    case 2:
      ToggleFree(r);
      break;
    case 3:
      // Together with the two bound cells this keeps lower <= value <= upper. With value 5 and
      // bounds 0 and 10, the value may go from 0 to 10, the lower bound no higher than 5 and the
      // upper bound no lower than 5.
      EnterBoundedReal(t.Value[r], t.LowerBound[r], t.UpperBound[r]);
      break;
    case 4:
      EnterReal(t.StartStep[r]);
      break;
    case 5:
      EnterReal(t.Accuracy[r]);
      break;
    case 6:
      EnterBoundedReal(t.LowerBound[r], -kBoundLimit, t.Value[r]);
      break;
    default:
      EnterBoundedReal(t.UpperBound[r], t.Value[r], kBoundLimit);
      break;
  }
  // The name was trimmed for editing and is padded back to 10 characters here, whichever cell was
  // edited.
  t.Name[r] = PadRight(name, 10);
}

void EditCell(const CellPos& cell) {
  if (cell.row == 0) {
    EditTitle();
  } else {
    EditSlot(cell);
  }
  ClearEntryRows();
}

void MoveHighlight(CellPos& cell, Byte key) {
  if (key == KeyUp && cell.row > 0) --cell.row;
  if (key == KeyDown && cell.row < ChiRow()) ++cell.row;
  if (key == KeyLeft && cell.column > 1) --cell.column;
  if (key == KeyRight && cell.column < kLastColumn) ++cell.column;
}

void ActOnKey(CellPos& cell, Byte key) {
  if (key == KeyF2) {
    if (!LogAvailable()) return;
    LogParamTable();
    ShowStatus(" Parameters written to the log file.");
    SoundSignal(0);
  } else if (key == '*') {
    PrintParamTable();
    SoundSignal(0);
  } else if (key == KeyEnter) {
    EditCell(cell);
  } else {
    MoveHighlight(cell, key);
  }
}

}  // namespace

void EnterBoundedReal(Extended& value, Extended low, Extended high) {
  const int x = Con().WhereX(), y = Con().WhereY();
  for (;;) {
    // Editing a copy leaves value untouched by a refused entry, and the next try starts from the
    // old value again. A not-a-number fails both comparisons below and is refused as well.
    Extended entered = value;
    EnterReal(entered);
    if (low <= entered && entered <= high) {
      value = entered;
      return;
    }
    ShowAlert("Illegal value, try again ... ");
    // The next EnterReal must start where the first one did, so the cursor goes back to the
    // position noted on entry.
    Con().GotoXY(x, y);
    SoundSignal(2);
  }
}

void ParamEditor() {
  DrawEditorScreen();
  CellPos cell;
  cell.KeepOnChiAccuracy();
  for (;;) {
    DrawCell(cell, true);
    const Byte key = ReadKeyCode();
    // The highlight comes off before the key acts, because the key may move cell and the old place
    // would then stay highlighted.
    DrawCell(cell, false);
    if (key == KeyEsc) break;
    ActOnKey(cell, key);
    // Needed after each key, since moving down may have entered the chi-square row in another
    // column.
    cell.KeepOnChiAccuracy();
    ShowStatus(KeyHelp());
  }
  ProgramState& s = State();
  if (s.Options.AutomaticLogging && LogAvailable()) LogParamTable();
  // Cleared on leaving even when nothing was edited.
  s.FitDone = false;
}
