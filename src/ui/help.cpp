/*
 * Shows one entry's text from the help file in a window and waits for a key. FindHelpText reads
 * forward to the header made of '!', section and letter, then collects lines up to the next '!'.
 * ShowHelp prints them, or a notice when the file or the entry is missing.
 */
#include "ui/help.h"

#include "display/console.h"
#include "platform/services.h"
#include "state/program_state.h"
#include "ui/entry.h"
#include "ui/screen.h"

namespace {
const char* const kHelpFile = "Quorvix.HLP";
}

std::optional<std::vector<std::string>> FindHelpText(TextReader& file, char section, char letter) {
  bool found = false;
  while (!file.Eof()) {
    const std::string line = file.ReadLine();
    if (line.size() >= 3 && line[0] == '!' && line[1] == section && line[2] == letter) {
      found = true;
      break;
    }
  }
  if (!found || file.Eof()) return std::nullopt;
  std::vector<std::string> text;
  while (!file.Eof()) {
    const std::string line = file.ReadLine();
    if (!line.empty() && line[0] == '!') break;
    // The first character is dropped and at most 255 kept, so " Save" gives "Save".
    text.push_back(line.empty() ? line : line.substr(1, 255));
  }
  return text;
}

void ShowHelp(char section, char letter) {
  TextConsole& con = Con();
  const ProgramState& s = State();
  ShowStatus("  press a key to exit ");
  DrawFrame(13, 10, 57, 23, 10, " HELP  ");
  con.Window(15, 11, 55, 22);
  // Help stays up for a minute, the missing-file notice for a second.
  LongInt wait = 60000;
  if (!FileExists(kHelpFile)) {
    con.WriteLn();
    con.WriteLn();
    con.Write(" File ");
    con.SetAttr(s.ColorNormal + s.ColorBright);
    con.Write(kHelpFile);
    con.SetAttr(s.ColorNormal);
    con.WriteLn(" is missing ");
    wait = 1000;
  } else {
    TextReader file(kHelpFile);
    if (const auto text = FindHelpText(file, section, letter)) {
      for (const std::string& line : *text) con.WriteLn(line);
    } else {
      con.SetAttr(s.ColorNormal + s.ColorBright);
      con.WriteLn();
      con.WriteLn();
      con.WriteLn("Sorry:  No help available for this ");
      con.WriteLn("        menu entry.");
      con.SetAttr(s.ColorNormal);
    }
  }
  WaitKeyOrTimeout(wait);
  // Coordinates apply to the whole screen again for the caller's redraw.
  con.Window(1, 1, 80, 25);
}
