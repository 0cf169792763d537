/*
 * Runs the program's command grid: reads a key, moves the highlight or picks a cell, checks that
 * the cell's needs are met, calls its command and draws the menu again. One table, MainMenuCells,
 * drives drawing, hotkeys, help and dispatch. The menu lives in a text window of rows 18 to 24,
 * while commands start with the full 80 by 25 screen. RunMainMenu switches between the two on
 * every pass.
 */
#include "program/main_menu.h"

#include "data_screens/read_data_menu.h"
#include "display/console.h"
#include "display/graph.h"
#include "fit_screens/final_values_dialog.h"
#include "fit_screens/run_fit_dialog.h"
#include "function_screens/param_editor.h"
#include "function_screens/param_file_dialogs.h"
#include "function_screens/save_function_menu.h"
#include "function_screens/select_function_menu.h"
#include "platform/services.h"
#include "plots/contour_plot_menu.h"
#include "plots/data_range_menu.h"
#include "plots/draw_fit_menu.h"
#include "plots/minimized_function_menu.h"
#include "program/escapes.h"
#include "program/options.h"
#include "state/program_state.h"
#include "ui/help.h"
#include "ui/keys.h"
#include "ui/screen.h"

namespace {

const char* const kKeyHelp = " Arrows, <Enter>, Highlighted letters - select  ";
constexpr int kColumnStart[4] = {4, 19, 36, 57};

void ShowMainHelp() { ShowHelp('!', 'H'); }
void LoadParamFileAsked() { LoadParamFile(false); }

// Here col and row count from 0, but letterPos counts from 1 and marks the hotkey's place in the
// text, as 10 for the T of function Type.
MainMenuCell MakeCell(int col, int row, const char* text, char hotkey, int letterPos,
                      void (*command)(), bool needsData, bool needsFunction) {
  // Cells stand in the menu's text window (screen rows 18 to 24): row r on window row r + 1.
  return {{text, hotkey, letterPos, kColumnStart[col], row + 2}, command, needsData, needsFunction};
}

void DrawMenuScreen() {
  TextConsole& con = Con();
  con.ClrScr();
  con.Window(1, 1, 80, 25);
  DrawScreenHeader();
  ShowStatus(kKeyHelp);
  con.Window(1, 18, 80, 24);
  DrawFrame(1, 1, 80, 6, 10, " MAIN MENU  ");
  for (const auto& column : MainMenuCells()) {
    for (const auto& cell : column) DrawMenuEntry(cell.entry);
  }
}

// Leaves the small window current; RunMainMenu relies on that when it redraws the old cell in its
// plain form after the next key.
void ShowSelection(int col, int row) {
  Con().Window(1, 18, 80, 24);
  DrawSelectedEntry(MainMenuCells()[col][row].entry);
  Con().GotoXY(1, 1);
}

}  // namespace

// Built at the first call and kept for the whole run, so references to cells stay valid. The outer
// index is the column. Hotkeys must differ across the grid, as the key search takes the first
// match in column order.
const std::array<std::array<MainMenuCell, 4>, 4>& MainMenuCells() {
  static const std::array<std::array<MainMenuCell, 4>, 4> cells = {{
      {MakeCell(0, 0, "Help", 'H', 1, ShowMainHelp, false, false),
       MakeCell(0, 1, "Options", 'O', 1, RunOptionsMenu, false, false),
       MakeCell(0, 2, "Dos shell", 'D', 1, RunShell, false, false),
       MakeCell(0, 3, "Quit", 'Q', 1, ConfirmQuit, false, false)},
      {MakeCell(1, 0, "Enter param.", 'E', 1, ParamEditor, false, false),
       MakeCell(1, 1, "Save param.", 'S', 1, SaveParamFile, false, false),
       MakeCell(1, 2, "Load param.", 'L', 1, LoadParamFileAsked, false, true),
       MakeCell(1, 3, "function Type", 'T', 10, SelectFunctionMenu, false, false)},
      {MakeCell(2, 0, "Go minimization", 'G', 1, RunFit, true, true),
       MakeCell(2, 1, "show final Values", 'V', 12, ShowFinalValuesDialog, true, true),
       MakeCell(2, 2, "read data Points", 'P', 11, ReadDataMenu, false, false),
       MakeCell(2, 3, "show data & Range", 'R', 13, ShowDataRangeMenu, false, false)},
      {MakeCell(3, 0, "draw Fit", 'F', 6, DrawFitMenu, true, true),
       MakeCell(3, 1, "draw Minimized fun.", 'M', 6, MinimizedFunctionDialog, false, true),
       MakeCell(3, 2, "draw Contour plot", 'C', 6, ContourPlotMenu, false, true),
       MakeCell(3, 3, "save function Array", 'A', 15, SaveFunctionMenu, false, true)},
  }};
  return cells;
}

// Missing data is reported before a missing function: Go minimization with neither shows only the
// data message. The alert is followed by the key help, so the menu's status line is back before
// the next key.
bool CheckCommandNeeds(int col, int row) {
  const MainMenuCell& cell = MainMenuCells()[col][row];
  const ProgramState& s = State();
  const char* message = nullptr;
  if (!s.DataLoaded && cell.needsData) {
    message = " Data points not loaded !!! ";
  } else if (!s.FunctionSelected && cell.needsFunction) {
    message = " Function type not selected !!! ";
  }
  if (!message) return true;
  ShowAlert(message);
  AlertPause();
  ShowStatus(kKeyHelp);
  return false;
}

// A fault in a command leaves this function; UnderRecoveryPoint then calls it again, and the
// highlight starts at Help once more.
void RunMainMenu() {
  ProgramState& s = State();
  TextConsole& con = Con();
  int col = 0, row = 0;
  DrawMenuScreen();
  ShowSelection(col, row);
  while (!s.QuitRequested) {
    Byte key = UpCase(ReadKeyCode());
    // Alt+F4 becomes the hotkey of Quit, so it goes through the same confirmation.
    if (key == KeyAltF4) key = MainMenuCells()[0][3].entry.hotkey;  // Quit
    DrawMenuEntry(MainMenuCells()[col][row].entry);
    for (int c = 0; c < 4; ++c) {
      for (int r = 0; r < 4; ++r) {
        if (static_cast<Byte>(MainMenuCells()[c][r].entry.hotkey) == key) {
          // Turning the key into Enter also stops further matches, since no hotkey equals the
          // Enter code.
          col = c, row = r, key = KeyEnter;
        }
      }
    }
    con.Window(1, 1, 80, 25);
    if (key == KeyEnter) {
      const MainMenuCell& cell = MainMenuCells()[col][row];
      if (CheckCommandNeeds(col, row) && cell.command) cell.command();
      HideCursor();
      DrawMenuScreen();
    } else if (key == KeyF1) {
      ShowHelp('!', MainMenuCells()[col][row].entry.hotkey);
      DrawMenuScreen();
    } else if (key == KeyLeft) {
      // The highlight stops at the edges of the grid and does not wrap round.
      col = col > 0 ? col - 1 : col;
    } else if (key == KeyRight) {
      col = col < 3 ? col + 1 : col;
    } else if (key == KeyUp) {
      row = row > 0 ? row - 1 : row;
    } else if (key == KeyDown) {
      row = row < 3 ? row + 1 : row;
    }
    if (key != KeyEnter && key != KeyF1) ShowStatus(kKeyHelp);
    ShowSelection(col, row);
  }
  // Reached once QuitRequested is set, after the last command has returned.
  CloseLog();
  if (Sys().graph && Sys().graph->Active()) Sys().graph->RestoreCrtMode();
}
