// Menus built from a table of entries: each entry is a text at a screen position with one
// highlighted letter. The same table draws the menu, finds the entry of a hotkey and
// names the help key of the selected entry.
#pragma once

#include <span>
#include <string>

#include "platform/types.h"

struct MenuEntry {
  std::string text;
  char hotkey;      // the upper-case letter that selects the entry
  int letterPos;    // position of the letter in the text, from 1
  int column, row;  // where the text starts in the current text window
};

// Writes the entry in ColorNormal with its letter again in ColorNormal + ColorBright.
void DrawMenuEntry(const MenuEntry& entry);
// Writes the selected entry's whole text in ColorStatus, then sets ColorNormal.
void DrawSelectedEntry(const MenuEntry& entry);
// The index of the entry whose hotkey is the (upper-cased) key, or -1.
int FindHotkey(std::span<const MenuEntry> entries, Byte key);
