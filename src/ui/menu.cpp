/*
 * Paints menu entries through WriteAt, leaving ColorNormal set for whatever is written next.
 */
#include "ui/menu.h"

#include "display/console.h"
#include "platform/services.h"
#include "state/program_state.h"
#include "ui/keys.h"
#include "ui/screen.h"

void DrawMenuEntry(const MenuEntry& entry) {
  const ProgramState& s = State();
  WriteAt(entry.column, entry.row, entry.text, s.ColorNormal);
  // letterPos counts from 1: at column 10, position 3 lands in column 12, over the letter already
  // there.
  WriteAt(entry.column + entry.letterPos - 1, entry.row, std::string(1, entry.hotkey),
          s.ColorNormal + s.ColorBright);
  Con().SetAttr(s.ColorNormal);
}

void DrawSelectedEntry(const MenuEntry& entry) {
  WriteAt(entry.column, entry.row, entry.text, State().ColorStatus);
  Con().SetAttr(State().ColorNormal);
}
