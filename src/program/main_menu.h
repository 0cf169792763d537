// The main menu: a 4 x 4 grid of commands, the hub of the program, run until Quit. A
// command that needs data or a chosen function is refused with a message first.
#pragma once

#include <array>

#include "ui/menu.h"

struct MainMenuCell {
  MenuEntry entry;
  void (*command)();  // the dialogue behind the cell
  bool needsData;
  bool needsFunction;
};

// The cells by column (1..4) and row (1..4), both from 0 here.
const std::array<std::array<MainMenuCell, 4>, 4>& MainMenuCells();

void RunMainMenu();
bool CheckCommandNeeds(int col, int row);
