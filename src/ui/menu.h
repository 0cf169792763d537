// Menus built from a table of entries: each entry is a text at a screen position with one
// highlighted letter. The same table draws the menu, finds the entry of a hotkey and
// names the help key of the selected entry.
#pragma once

#include <string>

#include "platform/types.h"
#include "ui/keys.h"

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
// The menu entry of a table item: the entry itself, or an item's `entry` field.
inline const MenuEntry& EntryOf(const MenuEntry& entry) { return entry; }
template <typename Item>
const MenuEntry& EntryOf(const Item& item) {
  return item.entry;
}

// The index of the item whose hotkey is the (upper-cased) key, or -1.
template <typename Table>
int FindHotkey(const Table& items, Byte key) {
  int index = 0;
  for (const auto& item : items) {
    if (static_cast<Byte>(EntryOf(item).hotkey) == UpCase(key)) return index;
    ++index;
  }
  return -1;
}

// A menu key as the menu acts on it: a hotkey makes its item the selection and counts as
// Enter; any other key is returned as it is.
template <typename Table>
Byte TakeHotkey(const Table& items, Byte key, int& selected) {
  const int hot = FindHotkey(items, key);
  if (hot < 0) return key;
  selected = hot;
  return KeyEnter;
}
