/*
 * Runs the menu for the axis scales and the fit range, and opens the graph on which the range can
 * also be moved. The key loop keeps one selected entry and passes Enter to Act, whose edits go
 * directly into State(). SelectFitPoints is called once, on leaving with Esc, after all the
 * changes have been made.
 */
#include "plots/data_range_menu.h"

#include <array>
#include <string>

#include "data/fit_selection.h"
#include "display/console.h"
#include "function_screens/expression_entry.h"
#include "platform/services.h"
#include "plots/data_range.h"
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
const char* const kScaleHelp =
    " Enter scale using: +-*/^(),X,PI,ABS,SQRT,SQR,SIN,COS,ARCTAN,LN,LOG,EXP,FACT";
constexpr char kHelpSection = 'R';
constexpr int kTextColumn = 22, kFirstRow = 7, kValueColumn = 38, kScaleWidth = 24;
// Each value is both an index into Entries() and a row offset, so the two must keep the same
// order; kItemCount has to stay last.
enum Item { kGraph, kXScale, kYScale, kLeftBound, kRightBound, kItemCount };

// The texts are padded to 12 characters by hand so that the entries are equally wide.
const std::array<MenuEntry, kItemCount>& Entries() {
  static const std::array<MenuEntry, kItemCount> entries = {{
      {"Graph change", 'G', 1, kTextColumn, kFirstRow + kGraph},
      {"X' =        ", 'X', 1, kTextColumn, kFirstRow + kXScale},
      {"Y' =        ", 'Y', 1, kTextColumn, kFirstRow + kYScale},
      {"Left bound  ", 'L', 1, kTextColumn, kFirstRow + kLeftBound},
      {"Right bound ", 'R', 1, kTextColumn, kFirstRow + kRightBound},
  }};
  return entries;
}

void WriteValue(Item item) {
  const ProgramState& s = State();
  TextConsole& con = Con();
  con.SetAttr(s.ColorNormal);
  con.GotoXY(kValueColumn, kFirstRow + item);
  // The padding to 24 characters wipes out the rest of a longer expression shown before. The graph
  // entry matches none of these tests and shows no value.
  if (item == kXScale) con.Write(PadRight(s.XScaleText, kScaleWidth));
  if (item == kYScale) con.Write(PadRight(s.YScaleText, kScaleWidth));
  if (item == kLeftBound) WriteReal(s.FitRange.XLow);
  if (item == kRightBound) WriteReal(s.FitRange.XHigh);
}

void DrawMenuScreen() {
  ResetTextWindow();
  Con().SetAttr(State().ColorNormal);
  DrawScreenHeader();
  DrawMenuFrame(13, 4, 69, 15, " SHOW DATA & RANGE  ");
  for (int i = 0; i < kItemCount; ++i) {
    DrawMenuEntry(Entries()[static_cast<std::size_t>(i)]);
    WriteValue(static_cast<Item>(i));
  }
  ClearEntryRows();
  ShowStatus(kKeyHelp);
}

void EnterScale(Item item) {
  std::string help = kScaleHelp;
  // The Y scale is written in terms of Y, so the X between the two commas is replaced. The help
  // text must keep ",X,": without it find gives npos, adding 1 wraps to 0, and the first character
  // would be overwritten.
  if (item == kYScale) help[help.find(",X,") + 1] = 'Y';
  ShowStatus(help);
  EnterExpression(item == kXScale ? State().XScaleText : State().YScaleText, 1, 24);
  WriteValue(item);
}

void EnterBound(Item item) {
  Rect4& range = State().FitRange;
  ShowStatus(item == kLeftBound ? " Enter left bound value " : " Enter right bound value ");
  Con().GotoXY(1, 24);
  // The number goes directly into the fit range, without the limits that MoveBound applies to
  // steps on the graph.
  EnterReal(item == kLeftBound ? range.XLow : range.XHigh);
  WriteValue(item);
}

void ShowGraph() {
  if (!State().DataLoaded) {  // without points there is no extent to draw
    ShowAlert(" Data points not loaded !!! ");
    AlertPause();
    // The menu is still on the screen here, so only the path through graphics redraws it.
    return;
  }
  ShowDataRange();
  HideCursor();
  // The full redraw also shows the bounds as they were moved on the graph.
  DrawMenuScreen();
}

void Act(Item item) {
  switch (item) {
    case kGraph:
      ShowGraph();
      break;
    case kXScale:
    case kYScale:
      EnterScale(item);
      break;
    case kLeftBound:
    case kRightBound:
      EnterBound(item);
      break;
    default:
      break;
  }
}

}  // namespace

void ShowDataRangeMenu() {
  DrawMenuScreen();
  int selected = kGraph;
  for (;;) {
    DrawSelectedEntry(Entries()[static_cast<std::size_t>(selected)]);
    // Upper case lets small letters match the hotkeys, which are stored as capitals.
    Byte key = UpCase(ReadKeyCode());
    DrawMenuEntry(Entries()[static_cast<std::size_t>(selected)]);
    key = TakeHotkey(Entries(), key, selected);
    if (key == KeyEsc) {
      // The only way out passes through here; another exit would need the same call for changed
      // bounds to reach the selection.
      SelectFitPoints();
      return;
    }
    if (key == KeyEnter) {
      Act(static_cast<Item>(selected));
    } else if (key == KeyF1) {
      ShowHelp(kHelpSection, Entries()[static_cast<std::size_t>(selected)].hotkey);
      DrawMenuScreen();
    } else if (key == KeyUp && selected > 0) {
      --selected;
    } else if (key == KeyDown && selected < kItemCount - 1) {
      ++selected;
    }
    // Prompts and alerts replace the key line, so it is written again after every key.
    ShowStatus(kKeyHelp);
  }
}
