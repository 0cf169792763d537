// The GO FIT menu: the four methods and the six iteration limits of the options, ten
// entries with the hotkeys "C123R4S5G6". A method entry sets State().MethodCode and
// leaves the menu; a limit entry edits its limit on row 24 (any 16-bit value is taken).
// Esc leaves with GoFitCancelled() true; F1 shows the help of section "G".
#pragma once

#include <array>

#include "state/program_state.h"
#include "ui/menu.h"

struct GoFitEntry {
  MenuEntry entry;
  Integer methodCode;         // 0 for a limit entry
  Integer OptionSet::*limit;  // the limit a limit entry edits
  const char* prompt;         // the status-line prompt of a limit entry
};

constexpr int kGoFitEntries = 10;

// The entries in menu order, entry i (from 0) on screen row 6 + i.
const std::array<GoFitEntry, kGoFitEntries>& GoFitEntries();

void ShowGoFitMenu();
// Runs the menu until a method is chosen or Esc is pressed; the selection starts on
// "Complex" at every call.
void GoFitMenu();
// True when the last GoFitMenu ended with Esc.
bool GoFitCancelled();
