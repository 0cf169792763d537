/*
 * Runs the menu that picks a fit method or edits an iteration limit in the program options. One
 * static table of entries drives both drawing and key handling, and a null limit pointer marks an
 * entry as a method. GoFitMenu loops over keys until a method is chosen or Esc is pressed; the
 * caller then tells the two apart with GoFitCancelled.
 */
#include "fit_screens/go_fit_menu.h"

#include <cstdio>
#include <string>

#include "display/console.h"
#include "fit/complex_method.h"
#include "fit/fit_result.h"
#include "platform/services.h"
#include "ui/entry.h"
#include "ui/help.h"
#include "ui/keys.h"
#include "ui/screen.h"

namespace {

const char* const kKeyHelp =
    " Arrows, <Enter>, Highlighted letters - select;    <Esc> - Main menu ";
constexpr char kHelpSection = 'G';
constexpr int kTextColumn = 26, kFirstRow = 6, kValueColumn = 52, kValueWidth = 5;

bool cancelled = false;

GoFitEntry Method(int index, const char* text, Integer code) {
  return {{text, text[0], 1, kTextColumn, kFirstRow + index}, code, nullptr, nullptr};
}

// The hotkey is the digit at text[3], which is character 4 counted from 1, so the label must keep
// its three leading blanks. Index 5 lands on row 6 + 5 = 11.
GoFitEntry Limit(int index, const char* text, Integer OptionSet::*limit, const char* prompt) {
  return {{text, text[3], 4, kTextColumn, kFirstRow + index}, 0, limit, prompt};
}

std::string RightAligned(Integer value) {
  char buffer[16];
  // Leading blanks fill the field, so 50 written over 1000 leaves none of the old digits.
  std::snprintf(buffer, sizeof buffer, "%*d", kValueWidth, value);
  return buffer;
}

void WriteLimit(const GoFitEntry& e) {
  WriteAt(kValueColumn, e.entry.row, RightAligned(State().Options.*e.limit), State().ColorNormal);
}

// The entry as it stands unselected: its text with the letter bright, a limit's value.
void DrawEntry(const GoFitEntry& e) {
  DrawMenuEntry(e.entry);
  if (e.limit) WriteLimit(e);
}

void EnterLimit(const GoFitEntry& e) {
  ShowStatus(e.prompt);
  Con().GotoXY(1, 24);
  EnterInt16(State().Options.*e.limit);  // 40000 is refused, not kept as -25536
  WriteLimit(e);
}

void ChooseMethod(const GoFitEntry& e) {
  State().MethodCode = e.methodCode;
  // The flag is only ever set here; RunFit clears it before each menu, so it does not carry over
  // from an earlier Random fit.
  if (e.methodCode == kMethodRandom) LastFit().CountsCalls = true;
}

}  // namespace

// Built once, at the first call. Each entry's index argument sets its screen row while its place
// in the list sets the arrow-key order, so the two must agree when entries are moved or added.
const std::array<GoFitEntry, kGoFitEntries>& GoFitEntries() {
  static const std::array<GoFitEntry, kGoFitEntries> entries = {
      Method(0, "Complex               ", kMethodComplex),
      Limit(1, "   1) # Random iter.  ", &OptionSet::MaxIterCxRand,
            " Enter number of iteration for RANDOM step in COMPLEX method "),
      Limit(2, "   2) # Simplex iter. ", &OptionSet::MaxIterCxSimp,
            " Enter number of iteration for SIMPLEX step in COMPLEX method "),
      Limit(3, "   3) # Gradient iter.", &OptionSet::MaxIterCxGrad,
            " Enter number of iteration for GRADIENT step in COMPLEX method "),
      Method(4, "Random                ", kMethodRandom),
      Limit(5, "   4) # iterations    ", &OptionSet::MaxIterRand,
            " Enter number of iteration for RANDOM method "),
      Method(6, "Simplex               ", kMethodSimplex),
      Limit(7, "   5) # iterations    ", &OptionSet::MaxIterSimp,
            " Enter number of iteration for SIMPLEX method "),
      Method(8, "Gradient              ", kMethodGradient),
      Limit(9, "   6) # iterations    ", &OptionSet::MaxIterGrad,
            " Enter number of iteration for GRADIENT method "),
  };
  return entries;
}

void ShowGoFitMenu() {
  TextConsole& con = Con();
  ResetTextWindow();
  con.SetAttr(State().ColorNormal);
  DrawScreenHeader();
  DrawMenuFrame(19, 4, 63, 17, " GO FIT  ");
  for (const GoFitEntry& e : GoFitEntries()) DrawEntry(e);
  ClearEntryRows();
  ShowStatus(kKeyHelp);
}

bool GoFitCancelled() { return cancelled; }

void GoFitMenu() {
  const auto& entries = GoFitEntries();
  cancelled = false;
  ShowGoFitMenu();
  int selected = 0;
  DrawSelectedEntry(entries[0].entry);
  for (;;) {
    Byte key = UpCase(ReadKeyCode());
    // Takes the highlight off before the selection can move; the end of the loop highlights
    // whichever entry is then selected.
    DrawEntry(entries[static_cast<std::size_t>(selected)]);
    key = TakeHotkey(GoFitEntries(), key, selected);
    // Looked up only after TakeHotkey, which may have moved the selection.
    const GoFitEntry& e = entries[static_cast<std::size_t>(selected)];
    // Enter on a limit entry does not leave the menu: it falls through to EnterLimit below.
    if (key == KeyEnter && !e.limit) {
      ChooseMethod(e);
      return;
    }
    if (key == KeyEsc) {
      cancelled = true;
      return;
    }
    if (key == KeyEnter) {
      EnterLimit(e);
    } else if (key == KeyF1) {
      ShowHelp(kHelpSection, e.entry.hotkey);
      ShowGoFitMenu();
    } else if (key == KeyUp && selected > 0) {
      --selected;
    } else if (key == KeyDown && selected < kGoFitEntries - 1) {
      ++selected;
    }
    DrawSelectedEntry(entries[static_cast<std::size_t>(selected)].entry);
    // Puts the key help back after EnterLimit has used the status line for its prompt.
    ShowStatus(kKeyHelp);
  }
}
