/*
 * Runs the text menu for the plot of chi-square along one parameter: which parameter, its two
 * edges, the scale and the number of points. The edges of all parameters live in the dialogue
 * itself, are computed anew each time it opens and are handed down to the editors and the plot;
 * the other settings sit in the program state and outlast it. Each edit ends by rewriting the
 * values it affects, and a plot or a help page is followed by drawing the whole menu again.
 */
#include "plots/minimized_function_menu.h"

#include <array>
#include <cstdio>
#include <string>

#include "display/console.h"
#include "fit/fit_result.h"
#include "platform/services.h"
#include "state/program_state.h"
#include "text/format.h"
#include "ui/entry.h"
#include "ui/help.h"
#include "ui/keys.h"
#include "ui/menu.h"
#include "ui/screen.h"

namespace {

const char* const kKeyHelp =
    " Arrows, <Enter>, Highlighted letters - select;    <Esc> - main menu  ";
constexpr char kHelpSection = 'M';
constexpr int kTextColumn = 27, kFirstRow = 7, kValueColumn = 43, kNameWidth = 10;
// The numbers serve both as index into Entries and as row offset from kFirstRow, so this order and
// that of the table must agree. kItemCount has to stay last.
enum Item { kDraw, kVariable, kLeftEdge, kRightEdge, kScale, kPoints, kItemCount };

const std::array<MenuEntry, kItemCount>& Entries() {
  static const std::array<MenuEntry, kItemCount> entries = {{
      {"Draw        ", 'D', 1, kTextColumn, kFirstRow + kDraw},
      {"Variable    ", 'V', 1, kTextColumn, kFirstRow + kVariable},
      {"Left edge   ", 'L', 1, kTextColumn, kFirstRow + kLeftEdge},
      {"Right edge  ", 'R', 1, kTextColumn, kFirstRow + kRightEdge},
      {"Scale       ", 'S', 1, kTextColumn, kFirstRow + kScale},
      {"Nr of points", 'N', 1, kTextColumn, kFirstRow + kPoints},
  }};
  return entries;
}

int RowOf(Item item) { return kFirstRow + item; }

// Shows the edges of the currently chosen parameter. "Draw" has no value and ends in the default
// branch, so the menu can call this for every item.
void WriteValue(Item item, const PlotEdges& edges) {
  const ProgramState& s = State();
  const int p = s.PlotParameter;
  TextConsole& con = Con();
  con.SetAttr(s.ColorNormal);
  con.GotoXY(kValueColumn, RowOf(item));
  char text[32];
  switch (item) {
    case kVariable: {
      std::string name = Params().Name[static_cast<std::size_t>(p)];
      // Ten characters in every case: a longer name is cut, and a shorter one is padded so that it
      // wipes out the rest of the name shown before.
      name.resize(kNameWidth, ' ');
      con.Write(std::to_string(p) + ": " + name);
      break;
    }
    case kLeftEdge:
      WriteReal(edges.Left[static_cast<std::size_t>(p)]);
      break;
    case kRightEdge:
      WriteReal(edges.Right[static_cast<std::size_t>(p)]);
      break;
    case kScale:
      con.Write(s.PlotLinearScale ? "linear" : "logar.");
      break;
    case kPoints:
      std::snprintf(text, sizeof text, "%3d", s.PlotPointCount);
      con.Write(text);
      break;
    default:
      break;
  }
}

// The number is typed into a copy, so a refused entry leaves the setting alone. With a row count
// of 5 the numbers 1 to 4 are accepted: 5 brings the alert, and 0 is dropped without one.
void EnterParameter(const PlotEdges& edges) {
  ProgramState& s = State();
  ShowStatus(" Enter parameter number ");
  Integer number = s.PlotParameter;
  Con().GotoXY(1, 24);
  EnterInteger(number);
  if (number >= s.CurrentRowCount) {
    ShowAlert(" Parameter number to big ! ");
    AlertPause();
    return;
  }
  if (number < 1) return;  // no parameter slot: the setting stays
  s.PlotParameter = static_cast<Byte>(number);
  // The edges belong to the parameter, so they change on the screen together with its name.
  for (Item item : {kVariable, kLeftEdge, kRightEdge}) WriteValue(item, edges);
}

// Edits the edge inside the dialogue's own table. Each parameter has its own pair, so edges typed
// for one are still there after switching to another and back.
void EnterEdge(PlotEdges& edges, Item item) {
  const std::size_t p = State().PlotParameter;
  ShowStatus(item == kLeftEdge ? " Enter left edge value " : " Enter right edge value ");
  Con().GotoXY(1, 24);
  EnterReal(item == kLeftEdge ? edges.Left[p] : edges.Right[p]);
  WriteValue(item, edges);
}

// Typing 1 leaves the old count in force, and writing the value again shows that it did not
// change.
void EnterPointCount(const PlotEdges& edges) {
  ProgramState& s = State();
  ShowStatus(" Enter new number of points to draw function.");
  Integer count = s.PlotPointCount;
  Con().GotoXY(1, 24);
  EnterInteger(count);
  if (count >= 2) s.PlotPointCount = count;  // a curve needs two points to space them
  WriteValue(kPoints, edges);
}

// Takes the edges by non-const reference because the two edge items change them; the other items
// just read them or leave them alone.
void Act(Item item, PlotEdges& edges) {
  switch (item) {
    case kDraw:
      DrawMinimizedFunction(edges);
      HideCursor();
      // The plot has replaced the text screen by graphics, so the menu is drawn again with the
      // same edges, typed ones included.
      ShowMinimizedFunctionMenu(edges);
      break;
    case kVariable:
      EnterParameter(edges);
      break;
    case kLeftEdge:
    case kRightEdge:
      EnterEdge(edges, item);
      break;
    case kScale:
      State().PlotLinearScale = !State().PlotLinearScale;
      WriteValue(kScale, edges);
      break;
    case kPoints:
      EnterPointCount(edges);
      break;
    default:
      break;
  }
}

}  // namespace

// Builds the complete screen, so it can be called whatever was displayed before. It changes no
// setting and leaves the highlight to the key loop.
void ShowMinimizedFunctionMenu(const PlotEdges& edges) {
  ResetTextWindow();
  Con().SetAttr(State().ColorNormal);
  DrawScreenHeader();
  DrawMenuFrame(18, 4, 64, 15, " MINIMIZED FUNCTION  ");
  for (int i = 0; i < kItemCount; ++i) {
    DrawMenuEntry(Entries()[static_cast<std::size_t>(i)]);
    WriteValue(static_cast<Item>(i), edges);
  }
  ClearEntryRows();
  ShowStatus(kKeyHelp);
}

void MinimizedFunctionDialog() {
  ProgramState& s = State();
  // A parameter slot left from a function with more parameters falls back to the first.
  if (s.PlotParameter < 1 || s.PlotParameter >= s.CurrentRowCount) s.PlotParameter = 1;
  // Must follow the check above, so that the chosen slot is one that gets edges here: 1 to the row
  // count less one.
  PlotEdges edges = InitialPlotEdges(Params(), LastFit(), s.CurrentRowCount);
  ShowMinimizedFunctionMenu(edges);
  int selected = kDraw;
  for (;;) {
    DrawSelectedEntry(Entries()[static_cast<std::size_t>(selected)]);
    Byte key = UpCase(ReadKeyCode());
    // The highlight is taken off before the key is handled, while the old selection is still
    // known.
    DrawMenuEntry(Entries()[static_cast<std::size_t>(selected)]);
    key = TakeHotkey(Entries(), key, selected);
    if (key == KeyEsc) return;
    if (key == KeyEnter) {
      Act(static_cast<Item>(selected), edges);
    } else if (key == KeyF1) {
      ShowHelp(kHelpSection, Entries()[static_cast<std::size_t>(selected)].hotkey);
      ShowMinimizedFunctionMenu(edges);
    } else if (key == KeyUp && selected > 0) {
      // Arrow keys stop at the first and last entry; they do not wrap.
      --selected;
    } else if (key == KeyDown && selected < kItemCount - 1) {
      ++selected;
    }
    // Puts the key help back on each pass, since the editors leave their own prompt in the status
    // line.
    ShowStatus(kKeyHelp);
  }
}
