/*
 * Runs the dialogue that collects the settings of a contour plot and starts the drawing. Each
 * opening proposes a fresh view; the key loop then passes Enter to Act, which edits one setting or
 * hands the view to DrawContourPlot. Edges and levels live in the file's view, while the parameter
 * numbers and the point count live in State() and so outlast the dialogue. An Item value serves as
 * menu index, screen row offset and key to its storage, which ties the enum to the entry table.
 */
#include "plots/contour_plot_menu.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "display/console.h"
#include "fit/fit_result.h"
#include "platform/services.h"
#include "plots/contour_plot.h"
#include "state/program_state.h"
#include "text/format.h"
#include "ui/entry.h"
#include "ui/help.h"
#include "ui/keys.h"
#include "ui/menu.h"
#include "ui/screen.h"

namespace {

const char* const kKeyHelp =
    " Arrows, <Enter>, Highlighted letters - select;    <Esc> - main  Menu  ";
constexpr char kHelpSection = 'C';
constexpr int kItems = 11, kFirstRow = 5, kValueColumn = 44, kTextWidth = 15;
// n cells use positions 0..n, so 62 positions allow 61 cells.
constexpr int kMaxCells = kContourPositions - 1;

// The order must match Entries(), and each parameter must be followed directly by its two edges,
// because EnterParam redraws the next two rows.
enum class Item { Draw, XParam, Left, Right, YParam, Bottom, Top, Points, Step, First, Highest };

// Pads the text to 15 characters so that the entries are equally wide. The text must not be
// longer, since the unsigned subtraction would wrap; "Highest contour" fits exactly. The first
// letter becomes the hotkey, so the entries need different initials.
MenuEntry Entry(int index, const char* text, bool indented) {
  const std::string padded =
      std::string(text) + std::string(kTextWidth - std::string(text).size(), ' ');
  return {padded, text[0], 1, indented ? 27 : 25, kFirstRow + index};
}

const std::array<MenuEntry, kItems>& Entries() {
  static const std::array<MenuEntry, kItems> entries = {
      Entry(0, "Draw", false),
      Entry(1, "X variable", false),
      Entry(2, "Left edge", true),
      Entry(3, "Right edge", true),
      Entry(4, "Y variable", false),
      Entry(5, "Bottom edge", true),
      Entry(6, "Top edge", true),
      Entry(7, "Nr of points", false),
      Entry(8, "Contour step", false),
      Entry(9, "First contour", false),
      Entry(10, "Highest contour", false),
  };
  return entries;
}

// Edges are kept for every parameter slot, so switching to another parameter and back brings the
// edited edges back until the dialogue is opened again.
ContourView view;

std::string ParamText(int slot) {
  return std::to_string(slot) + ": " + PadRight(Params().Name[slot], 10);
}

std::string PointsText() {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%3d", State().ContourPoints);
  return buffer;
}

// Finds the number behind an item. The edges depend on the parameters chosen at the moment of the
// call, so the pointer should be fetched anew after a parameter changes. Items without a real
// value give null.
Extended* EdgeOf(Item item) {
  const ProgramState& s = State();
  switch (item) {
    case Item::Left:
      return &view.LowEdge[s.ContourXParam];
    case Item::Right:
      return &view.HighEdge[s.ContourXParam];
    case Item::Bottom:
      return &view.LowEdge[s.ContourYParam];
    case Item::Top:
      return &view.HighEdge[s.ContourYParam];
    case Item::Step:
      return &view.ContourStep;
    case Item::First:
      return &view.FirstContour;
    case Item::Highest:
      return &view.HighestContour;
    default:
      return nullptr;
  }
}

void WriteValue(Item item) {
  const int row = kFirstRow + static_cast<int>(item);
  Con().GotoXY(kValueColumn, row);
  Con().SetAttr(State().ColorNormal);
  if (item == Item::XParam) {
    Con().Write(ParamText(State().ContourXParam));
  } else if (item == Item::YParam) {
    Con().Write(ParamText(State().ContourYParam));
  } else if (item == Item::Points) {
    Con().Write(PointsText() + "     ");
  } else if (Extended* value = EdgeOf(item)) {
    WriteReal(*value);
  }
}

void DrawMenuScreen() {
  TextConsole& con = Con();
  ResetTextWindow();
  con.SetAttr(State().ColorNormal);
  DrawScreenHeader();
  DrawMenuFrame(15, 3, 66, 17, " CONTOUR PLOT  ");
  for (int i = 0; i < kItems; ++i) {
    DrawMenuEntry(Entries()[static_cast<std::size_t>(i)]);
    WriteValue(static_cast<Item>(i));
  }
  ClearEntryRows();
  ShowStatus(kKeyHelp);
}

void EnterParam(Item item) {
  ProgramState& s = State();
  const bool isX = item == Item::XParam;
  ShowStatus(isX ? " Enter X parameter number " : " Enter Y parameter number ");
  Con().GotoXY(1, 24);
  // Edited in a local copy, so a refused number leaves the chosen parameter as it was.
  Integer number = isX ? s.ContourXParam : s.ContourYParam;
  EnterInteger(number);
  // The last row is not a parameter: with a row count of 4 the numbers 1 to 3 are accepted. The
  // test also comes before the narrowing to Byte, which could otherwise turn a large number into a
  // valid one.
  if (number >= 1 && number < s.CurrentRowCount) {
    (isX ? s.ContourXParam : s.ContourYParam) = static_cast<Byte>(number);
    WriteValue(item);
    // The edge rows below show the edges of the parameter the plot will now use.
    WriteValue(static_cast<Item>(static_cast<int>(item) + 1));
    WriteValue(static_cast<Item>(static_cast<int>(item) + 2));
  } else {
    ShowAlert(" Parameter number to big ! ");
    AlertPause();
  }
}

void EnterPoints() {
  ProgramState& s = State();
  ShowStatus(" Enter new number of points to draw contour plot.");
  Con().GotoXY(1, 24);
  EnterInteger(s.ContourPoints);
  // Out-of-range entries are pulled in rather than refused: 0 becomes 1 and 200 becomes 61.
  // DrawContourPlot divides by this count and indexes its arrays with it.
  s.ContourPoints = std::clamp<Integer>(s.ContourPoints, 1, kMaxCells);
  WriteValue(Item::Points);
}

const char* RealPrompt(Item item) {
  switch (item) {
    case Item::Left:
      return " Enter left edge value for X variable";
    case Item::Right:
      return " Enter right edge value for X variable ";
    case Item::Bottom:
      return " Enter bottom edge value for Y variable ";
    case Item::Top:
      return " Enter top edge value for Y variable ";
    case Item::Step:
      return " Enter contour step.  ( 0 - automatic setup)";
    case Item::First:
      return " Enter lowest contour level.  ( 0 for lowest and highest - automatic)";
    default:
      return " Enter highest contour level.  ( 0 for lowest and highest - automatic)";
  }
}

void EnterValue(Item item) {
  ShowStatus(RealPrompt(item));
  Con().GotoXY(1, 24);
  // The pointer is used without a test because Act sends only the items with a real value here; a
  // new item without one needs its own case there.
  EnterReal(*EdgeOf(item));
  WriteValue(item);
}

// A parameter number the current function no longer has falls back to the first one.
void KeepParamsInTable() {
  ProgramState& s = State();
  if (s.ContourXParam < 1 || s.ContourXParam >= s.CurrentRowCount) s.ContourXParam = 1;
  if (s.ContourYParam < 1 || s.ContourYParam >= s.CurrentRowCount) s.ContourYParam = 1;
}

// False when the dialogue is to be left.
bool Act(Item item) {
  switch (item) {
    case Item::Draw:
      // A refused plot never left text mode, so the menu is still on the screen and needs no
      // redrawing.
      if (!DrawContourPlot(view)) return true;
      HideCursor();
      // The plot must stay visible for the running fit, so the dialogue ends without touching the
      // screen or asking for a stop.
      if (State().FitRunning) return false;
      DrawMenuScreen();
      return true;
    case Item::XParam:
    case Item::YParam:
      EnterParam(item);
      return true;
    case Item::Points:
      EnterPoints();
      return true;
    default:
      EnterValue(item);
      return true;
  }
}

}  // namespace

void ContourPlotMenu() {
  ProgramState& s = State();
  // Must run before the screen is drawn, since the parameter numbers index the name table and the
  // edges.
  KeepParamsInTable();
  view = ProposeContourView(Params(), s.CurrentRowCount, LastFit(), s.Ndf, s.FitRunning);
  const auto& entries = Entries();
  DrawMenuScreen();
  int selected = 0;
  DrawSelectedEntry(entries[0]);
  for (;;) {
    Byte key = UpCase(ReadKeyCode());
    DrawMenuEntry(entries[static_cast<std::size_t>(selected)]);
    key = TakeHotkey(entries, key, selected);
    // Read after TakeHotkey, which is handed the selection as well as the key, so that the item
    // matches the entry acted on.
    const Item item = static_cast<Item>(selected);
    if (key == KeyEsc) {
      if (s.FitRunning) s.StopRequested = true;
      return;
    }
    if (key == KeyEnter) {
      if (!Act(item)) return;
    } else if (key == KeyF1) {
      // The hotkey letter doubles as the help topic within the section, so changing an entry's
      // first letter changes the topic asked for.
      ShowHelp(kHelpSection, entries[static_cast<std::size_t>(selected)].hotkey);
      DrawMenuScreen();
    } else if (key == KeyUp && selected > 0) {
      --selected;
    } else if (key == KeyDown && selected < kItems - 1) {
      ++selected;
    }
    DrawSelectedEntry(entries[static_cast<std::size_t>(selected)]);
    ShowStatus(kKeyHelp);
  }
}
