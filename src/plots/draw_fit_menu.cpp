/*
 * Runs a text menu of thirteen entries that sets up the data-and-fit plot and starts it. One table
 * gives each entry its caption, hotkey, kind and prompt: the kind chooses how the value is shown
 * and edited, and the entry's index chooses which field of the program state it stands for. The
 * editors change that shared state in place, so Esc has nothing to store or undo. The key loop
 * redraws the whole screen after a plot or a help page, while an edit rewrites just its own value.
 */
#include "plots/draw_fit_menu.h"

#include <array>
#include <cstdio>
#include <string>

#include "display/console.h"
#include "function_screens/expression_entry.h"
#include "function_screens/save_function_menu.h"
#include "platform/services.h"
#include "plots/draw_fit.h"
#include "state/program_state.h"
#include "text/format.h"
#include "ui/entry.h"
#include "ui/help.h"
#include "ui/keys.h"
#include "ui/menu.h"
#include "ui/screen.h"

namespace {

const char* const kKeyHelp =
    " Arrows, <Enter>, Highlighted letters - select;    <Esc> - main Menu  ";
const char* const kLettersPrompt = " Enter letters associated with required functions: ";
const char* const kFilePrompt = " Enter file name with parameters for additional function: ";
constexpr char kHelpSection = 'F';
// Items 0 to 12 take rows 7 to 19, inside the frame drawn from row 4 to 22; typing happens below
// it on kEntryRow.
constexpr int kEntryColumn = 21, kFirstRow = 7, kValueColumn = 39, kTextWidth = 25;
constexpr int kEntryRow = 24;
constexpr int kItems = 13;

// The kind selects the branch in WriteValue and ActOn; kinds shared by several items need the
// index as well to find their field.
enum class Item { kDraw, kEdge, kScale, kPoints, kLetters, kFile };

struct DrawFitItem {
  MenuEntry entry;
  Item kind;
  const char* prompt;
};

// letterPos counts from 1, so "  1)" with position 3 gives the hotkey '1'. The caption is cut to
// 14 characters, which puts its end at column 34.
DrawFitItem MakeItem(int index, const char* text, int letterPos, Item kind, const char* prompt) {
  const std::string padded = PadRight(text, 15);  // 14 characters
  return {{padded.substr(0, 14), text[letterPos - 1], letterPos, kEntryColumn, kFirstRow + index},
          kind,
          prompt};
}

// The position of an item here is the index that Edge, Text, EditText and ActOn test by number,
// and also its row offset. Inserting or moving an item means changing those numbers too.
const std::array<DrawFitItem, kItems>& Items() {
  static const std::array<DrawFitItem, kItems> items = {{
      MakeItem(0, "Draw", 1, Item::kDraw, nullptr),
      MakeItem(1, "Left edge", 1, Item::kEdge, " Enter left edge value "),
      MakeItem(2, "Right edge", 1, Item::kEdge, " Enter right edge value "),
      MakeItem(3, "Bottom edge", 1, Item::kEdge, " Enter bottom edge value "),
      MakeItem(4, "Top edge", 1, Item::kEdge, " Enter top edge value "),
      MakeItem(5, "X' =", 1, Item::kScale,
               " Enter scale using: +-*/^(),X,PI,ABS,SQRT,SQR,SIN,COS,ARCTAN,LN,LOG,EXP,FACT"),
      MakeItem(6, "Y' =", 1, Item::kScale,
               " Enter scale using: +-*/^(),Y,PI,ABS,SQRT,SQR,SIN,COS,ARCTAN,LN,LOG,EXP,FACT"),
      MakeItem(7, "Nr of points", 1, Item::kPoints,
               " Enter new number of points to draw function."),
      MakeItem(8, "Sub-functions", 1, Item::kLetters, kLettersPrompt),
      MakeItem(9, "More functions", 1, Item::kLetters, kLettersPrompt),
      MakeItem(10, "  1)", 3, Item::kFile, kFilePrompt),
      MakeItem(11, "  2)", 3, Item::kFile, kFilePrompt),
      MakeItem(12, "  3)", 3, Item::kFile, kFilePrompt),
  }};
  return items;
}

// The edge that item 1..4 (left, right, bottom, top) edits.
Extended& Edge(int index) {
  Rect4& w = State().DrawWindow;
  switch (index) {
    case 1:
      return w.XLow;
    case 2:
      return w.XHigh;
    case 3:
      return w.YLow;
    default:
      return w.YHigh;
  }
}

// Meant for the scale, letters and file items. Items 10 to 12 fall to the default and give file
// slots 1 to 3 (10 - 9 = 1), the same slots that go with letters 1 to 3 of "More functions". The
// reference lets the editors change the state directly.
std::string& Text(int index) {
  ProgramState& s = State();
  switch (index) {
    case 5:
      return s.XScaleText;
    case 6:
      return s.YScaleText;
    case 8:
      return s.SubFunctionLetters;
    case 9:
      return s.MoreFunctionLetters;
    default:
      return s.MoreFunctionFiles[static_cast<std::size_t>(index - 9)];
  }
}

// Sixteen bytes hold any 32-bit value with its sign (11 characters) and the widths used here, 6
// and 3.
std::string RightAligned(Integer value, int width) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%*d", width, value);
  return buffer;
}

// "Draw" has no value and falls through all branches, so DrawItem can call this for every item.
void WriteValue(int index) {
  const ProgramState& s = State();
  const DrawFitItem& item = Items()[static_cast<std::size_t>(index)];
  const int row = item.entry.row;
  if (item.kind == Item::kEdge) {
    WriteAt(kValueColumn, row, FormatReal(Edge(index)), s.ColorNormal);
  } else if (item.kind == Item::kPoints) {
    WriteAt(kValueColumn, row, RightAligned(s.CurvePoints, 6), s.ColorNormal);
  } else if (item.kind != Item::kDraw) {
    WriteAt(kValueColumn, row, PadRight(Text(index), kTextWidth), s.ColorNormal);
  }
}

// Also serves to take the selection highlight off an entry. The four blanks cover columns 35 to
// 38, the gap between the caption and the value at column 39.
void DrawItem(int index) {
  const DrawFitItem& item = Items()[static_cast<std::size_t>(index)];
  DrawMenuEntry(item.entry);
  WriteAt(kEntryColumn + 14, item.entry.row, "    ", State().ColorNormal);
  WriteValue(index);
}

void ClearEntryRow() {
  TextConsole& con = Con();
  con.GotoXY(1, kEntryRow);
  con.SetAttr(State().ColorNormal);
  con.ClrEol();
}

// The letters of "More functions" stop at 3, one for each parameter file entry; sub-function
// letters and file names may have 63 characters.
void EditText(int index) {
  const Item kind = Items()[static_cast<std::size_t>(index)].kind;
  const int maxLength = kind == Item::kFile ? 63 : index == 9 ? 3 : 63;
  Integer status = 1;
  EditLine(Text(index), 1, kEntryRow, maxLength, status, kind == Item::kLetters);
}

// Called for the items after "Draw": the key loop handles index 0 itself, and that item has no
// prompt to show. The value is written again after each edit, so the menu shows what the state now
// holds.
void ActOn(int index) {
  const DrawFitItem& item = Items()[static_cast<std::size_t>(index)];
  const int row = item.entry.row;
  ProgramState& s = State();
  ShowStatus(item.prompt);
  switch (item.kind) {
    case Item::kDraw:
      break;
    case Item::kEdge:
      Con().GotoXY(1, kEntryRow);
      EnterReal(Edge(index));
      WriteValue(index);
      break;
    case Item::kScale:
      EnterExpression(Text(index), 1, kEntryRow);
      WriteValue(index);
      if (index == 6) ClearEntryRow();
      break;
    case Item::kPoints:
      Con().GotoXY(1, kEntryRow);
      EnterCurvePoints(s.CurvePoints);
      // Three columns further right and three narrower than in WriteValue, so the digits land in
      // the same place: 300 takes columns 42 to 44 either way.
      WriteAt(kValueColumn + 3, row, RightAligned(s.CurvePoints, 3), s.ColorNormal);
      ClearEntryRow();
      break;
    case Item::kLetters:
    case Item::kFile:
      EditText(index);
      WriteValue(index);
      ClearEntryRow();
      break;
  }
}

}  // namespace

void DrawFitScreen() {
  TextConsole& con = Con();
  ResetTextWindow();
  con.SetAttr(State().ColorNormal);
  DrawScreenHeader();
  DrawMenuFrame(12, 4, 70, 22, " DRAW FIT  ");
  for (int i = 0; i < kItems; ++i) DrawItem(i);
  ClearEntryRows();
  ShowStatus(kKeyHelp);
}

void DrawFitMenu() {
  int selected = 0;
  DrawFitScreen();
  for (;;) {
    DrawSelectedEntry(Items()[static_cast<std::size_t>(selected)].entry);
    Byte key = UpCase(ReadKeyCode());
    // Redrawn as an ordinary entry before the key is acted on, because the selection may move
    // below and its old index would be lost.
    DrawItem(selected);
    key = TakeHotkey(Items(), key, selected);
    if (key == KeyEsc) return;
    if (key == KeyEnter && selected == 0) {
      // The plot switches to graphics mode and back, so the text screen has to be built again
      // before the next key.
      DrawFit();
      HideCursor();
      DrawFitScreen();
    } else if (key == KeyEnter) {
      ActOn(selected);
      ShowStatus(kKeyHelp);
    } else if (key == KeyF1) {
      ShowHelp(kHelpSection, Items()[static_cast<std::size_t>(selected)].entry.hotkey);
      DrawFitScreen();
    } else if (key == KeyUp && selected > 0) {
      // The selection stops at the first and last item instead of wrapping round.
      --selected;
    } else if (key == KeyDown && selected < kItems - 1) {
      ++selected;
    }
  }
}
