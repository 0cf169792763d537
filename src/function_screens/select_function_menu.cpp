/*
 * Lets the user pick a function from the catalogue and makes it current. SelectFunctionMenu draws
 * the list, gets an entry number from ChooseEntry, takes a formula first if the hand-entered entry
 * was chosen, and then calls SelectFunction, which resets the parameters and loads their file.
 * Entries are numbered from 1, which leaves 0 free to mean that nothing was chosen.
 */
#include "function_screens/select_function_menu.h"

#include <algorithm>
#include <string>

#include "display/console.h"
#include "function_screens/expression_entry.h"
#include "function_screens/param_file_dialogs.h"
#include "model/function_catalogue.h"
#include "model/function_selection.h"
#include "platform/services.h"
#include "state/program_state.h"
#include "ui/help.h"
#include "ui/keys.h"
#include "ui/screen.h"

namespace {

constexpr char kHelpSection = 'T';
constexpr int kLetterColumn = 12, kTitleColumn = 15, kTitleWidth = 50;
constexpr std::size_t kTitleMax = 50;

// Entry 1 stands on row 5. With 17 entries the last is on row 21, inside the frame that
// DrawSelectFunctionScreen ends at count + 6 = 23.
int EntryRow(int k) { return k + 4; }

const std::string& TitleOf(int k) { return Catalogue()[static_cast<std::size_t>(k)].FunctionTitle; }

void DrawEntry(int k) {
  const ProgramState& s = State();
  WriteAt(kLetterColumn, EntryRow(k), std::string(1, CatalogueLetter(k)) + ") ",
          s.ColorNormal + s.ColorBright);
  WriteAt(kTitleColumn, EntryRow(k), PadRight(TitleOf(k), kTitleWidth), s.ColorNormal);
}

void DrawSelected(int k) { WriteAt(kTitleColumn, EntryRow(k), TitleOf(k), State().ColorStatus); }

// The entry a key chooses by its letter, or 0.
int EntryOfLetter(Byte key, int count) {
  // The letter A has code 65 and gives 1, C gives 3. Codes below 65 and letters past the end of
  // the list give 0: with 5 entries, F would be 6 and is not taken.
  const int k = key - 64;
  return k >= 1 && k <= count ? k : 0;
}

// Runs the menu; the chosen entry, or 0 after Esc.
int ChooseEntry(int count) {
  // The current function may lie outside the list, so it is brought into 1..count. This needs
  // count >= 1, which SelectFunctionMenu checks beforehand.
  int selected = std::clamp<int>(State().CurrentFunction, 1, count);
  for (;;) {
    DrawSelected(selected);
    Byte key = UpCase(ReadKeyCode());
    DrawEntry(selected);
    if (const int k = EntryOfLetter(key, count)) {
      selected = k;
      // A letter chooses at once, with no Enter to confirm it.
      key = KeyEnter;
    }
    if (key == KeyEnter) return selected;
    if (key == KeyEsc) return 0;
    if (key == KeyF1) {
      ShowHelp(kHelpSection, CatalogueLetter(selected));
      DrawSelectFunctionScreen();
    } else if (key == KeyUp && selected > 1) {
      --selected;
    } else if (key == KeyDown && selected < count) {
      ++selected;
    }
  }
}

// The user's formula, edited on row 24 and stored as entry A's title (also after Esc).
void EnterUserFormula() {
  ShowStatus(kFormulaPrompt);
  std::string formula = TitleOf(kHandEnteredEntry);
  EnterExpression(formula, 1, 24, static_cast<int>(kTitleMax));
  Catalogue()[kHandEnteredEntry].FunctionTitle = Cut(formula, kTitleMax);
}

}  // namespace

void SelectFunction(int k, bool reset) {
  MakeFunctionCurrent(k, reset);
  // The load goes by the file name and title in the program state, so the entry has to be made
  // current first.
  if (reset) LoadParamFile(true);
}

void DrawSelectFunctionScreen() {
  const ProgramState& s = State();
  TextConsole& con = Con();
  const int count = FunctionMenuLength();
  ResetTextWindow();
  con.SetAttr(s.ColorNormal);
  con.ClrScr();
  DrawScreenHeader();
  DrawMenuFrame(6, 3, 68, count + 6, " SELECT FUNCTION  ");
  for (int k = 1; k <= count; ++k) DrawEntry(k);
  ClearEntryRows();
  ShowStatus(kSelectFunctionHelp);
}

void SelectFunctionMenu() {
  const int count = FunctionMenuLength();
  if (count < 1) return;
  DrawSelectFunctionScreen();
  const int chosen = ChooseEntry(count);
  if (chosen == 0) return;
  // The formula becomes the entry's title and must be stored before SelectFunction makes that
  // entry current.
  if (chosen == kHandEnteredEntry) EnterUserFormula();
  SelectFunction(chosen, true);
  ProgramState& s = State();
  s.FunctionSelected = true;
  if (s.LogOpen) {
    LogLine();
    LogLine(" selected funcion: " + s.CurrentTitle);
  }
}
