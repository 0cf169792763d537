/*
 * Shows and changes the options, and turns them into the lines of the options file and back. An
 * option is known by its entry number from 0 to 10, which picks its label, screen row and action
 * and, for 0 to 8, its value text and file line. ValueText serves both the screen and the file, so
 * its wording must agree with the letters ApplyOptionsFileLines tests. RunOptionsMenu passes the
 * chosen entry to ActOn, which changes State().Options at once; the file is written only by
 * SaveOptions.
 */
#include "program/options.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>

#include "display/console.h"
#include "platform/files.h"
#include "platform/services.h"
#include "program/log_file.h"
#include "text/number_text.h"
#include "ui/entry.h"
#include "ui/help.h"
#include "ui/keys.h"
#include "ui/menu.h"
#include "ui/screen.h"

namespace {

const char* const kKeyHelp =
    " Arrows, <Enter>, Highlighted letters - select;    <Esc> - main Menu  ";

// Each label is 25 characters wide. The file adds 4 blanks, so values begin at column 30; the
// screen starts labels at column 16 and adds 3 blanks, so values begin at column 44. The first
// letter is also the hotkey and must stay unique.
constexpr std::array<const char*, 11> kLabels = {
    "Errors calculation       ", "Automatic logging        ", "Jingle                   ",
    "Printer                  ", "Output to screen         ", "View for fit             ",
    "Quorvix directory        ", "Data file name           ", "X-errors using           ",
    "Save options             ", "Load options             "};

constexpr std::array<const char*, 4> kPrinterNames = {"8 dot draft ", "8 dot Hi Q  ",
                                                      "24 dot draft", "24 dot Hi Q "};

constexpr std::array<const char*, 6> kLimitNames = {
    "MaxIterCxRand", "MaxIterCxSimp", "MaxIterCxGrad", "MaxIterRand", "MaxIterSimp", "MaxIterGrad"};

// Gives pointers in the order of kLimitNames, so one list serves both for writing the file and for
// storing what was read. They are good only while o lives.
std::array<Integer*, 6> Limits(OptionSet& o) {
  return {&o.MaxIterCxRand, &o.MaxIterCxSimp, &o.MaxIterCxGrad,
          &o.MaxIterRand,   &o.MaxIterSimp,   &o.MaxIterGrad};
}

int EntryRow(int entry) { return 5 + entry; }  // entries from 0

MenuEntry Entry(int entry) { return {kLabels[entry], kLabels[entry][0], 1, 16, EntryRow(entry)}; }

// The value text that the menu shows for entries 0..8.
std::string ValueText(const OptionSet& o, int entry) {
  switch (entry) {
    case 0:
      return o.ErrorsCalculation ? "on " : "off";
    case 1:
      return o.AutomaticLogging ? "on " : "off";
    case 2:
      return o.Jingle ? "yes" : "no ";
    case 3:
      // Types run from 1 to 4; the mask keeps the index within the four names whatever number is
      // stored.
      return kPrinterNames[(o.PrinterType - 1) & 3];
    case 4:
      return o.OutputToScreen ? "direct " : "by BIOS";
    case 5:
      return o.ViewForFit ? "graphic" : "numeric";
    case 6:
      return PadRight(o.HomeDirectory, 27);
    case 7:
      return PadRight(o.DataFileName, 27);
    case 8:
      return o.XErrorsUsing ? "yes" : "no ";
    default:
      return {};
  }
}

// The character at a 1-based column, or 0 past the end of the line.
char CharAt(const std::string& line, std::size_t column) {
  // A line cut short gives 0, which matches no tested letter, so a switch then reads as off.
  return column <= line.size() ? line[column - 1] : '\0';
}

std::string From30(const std::string& line) { return line.size() >= 30 ? line.substr(29) : ""; }

// A limit holds any value the GO FIT entry can store, so every saved limit comes back; a
// number beyond that 16-bit range (edited by hand) reads as the nearest end of it, never
// wrapped.
Integer LimitValue(const std::string& line) {
  const long long value = IntegerOrZero(From30(line));
  return static_cast<Integer>(std::clamp<long long>(value, std::numeric_limits<Integer>::min(),
                                                    std::numeric_limits<Integer>::max()));
}

void DrawOptionsScreen() {
  const ProgramState& s = State();
  TextConsole& con = Con();
  con.ClrScr();
  DrawScreenHeader();
  DrawMenuFrame(8, 3, 74, 19, " OPTIONS  ");
  for (int entry = 0; entry < 11; ++entry) {
    WriteAt(16, EntryRow(entry), std::string(1, kLabels[entry][0]), s.ColorNormal + s.ColorBright);
    con.SetAttr(s.ColorNormal);
    con.Write(std::string(kLabels[entry] + 1) + "   " + ValueText(s.Options, entry));
  }
  ClearEntryRows();
  ShowStatus(kKeyHelp);
}

void ReadOptionsFile(const std::string& name) {
  TextReader file(name);
  ReadOptionsText(file, State().Options);
}

void EditTextOption(std::string& field, const char* prompt, int entry) {
  ShowStatus(prompt);
  Integer status = 1;
  EditLine(field, 1, 24, 63, status, false);
  WriteAt(1, 24, std::string(70, ' '), State().ColorNormal);
  WriteAt(44, EntryRow(entry), PadRight(field, 27), State().ColorNormal);
}

// Switches and the printer type are redrawn at the end. The text entries redraw themselves, and
// Save and Load leave early because they have no value on show.
void ActOn(int entry) {
  OptionSet& o = State().Options;
  switch (entry) {
    case 0:
      o.ErrorsCalculation = !o.ErrorsCalculation;
      break;
    case 1:
      o.AutomaticLogging = !o.AutomaticLogging;
      break;
    case 2:
      o.Jingle = !o.Jingle;
      break;
    case 3:
      // Steps through 1, 2, 3, 4 and back to 1, as 4 % 4 + 1 is 1.
      o.PrinterType = static_cast<Integer>(o.PrinterType % 4 + 1);
      break;
    case 4:
      o.OutputToScreen = !o.OutputToScreen;
      break;
    case 5:
      o.ViewForFit = !o.ViewForFit;
      break;
    case 6:
      return EditTextOption(o.HomeDirectory,
                            " Enter Quorvix directory.                 <Esc> - cancel", entry);
    case 7:
      return EditTextOption(o.DataFileName,
                            " Enter new data file name.                 <Esc> - cancel", entry);
    case 8:
      o.XErrorsUsing = !o.XErrorsUsing;
      break;
    case 9:
      return SaveOptions();
    case 10:
      return LoadOptions();
  }
  WriteAt(44, EntryRow(entry), ValueText(o, entry), State().ColorNormal);
}

}  // namespace

std::vector<std::string> OptionsFileLines(const OptionSet& o) {
  std::vector<std::string> lines{""};
  for (int entry = 0; entry < 9; ++entry) {
    // The printer type is stored as its number and the two names in full, since ValueText gives
    // the printer's name and a form fitted to 27 columns, which suit only the screen.
    std::string value = entry == 3 ? std::to_string(o.PrinterType) : ValueText(o, entry);
    if (entry == 6) value = o.HomeDirectory;
    if (entry == 7) value = o.DataFileName;
    lines.push_back(std::string(kLabels[entry]) + "    " + value);
  }
  // Limits needs a changeable set, hence the copy; the values are only read through it.
  OptionSet copy = o;
  const auto limits = Limits(copy);
  for (std::size_t i = 0; i < limits.size(); ++i) {
    // The widest 16-bit value, -32768, takes 6 characters and a closing null, so 8 bytes are
    // enough.
    char value[8];
    std::snprintf(value, sizeof value, "%5d", *limits[i]);
    std::string line = kLimitNames[i];
    line.resize(29, ' ');
    lines.push_back(line + value);
  }
  return lines;
}

void ApplyOptionsFileLines(const std::vector<std::string>& lines, OptionSet& o) {
  auto line = [&](std::size_t number) -> const std::string* {
    return number <= lines.size() ? &lines[number - 1] : nullptr;
  };
  // The words on and off share their first letter, so the second one, in column 31, decides.
  if (auto l = line(2)) o.ErrorsCalculation = CharAt(*l, 31) == 'n';
  if (auto l = line(3)) o.AutomaticLogging = CharAt(*l, 31) == 'n';
  if (auto l = line(4)) o.Jingle = CharAt(*l, 30) == 'y';
  if (auto l = line(5)) {
    const long long type = IntegerOrZero(From30(*l));
    // A number outside 1 to 4, such as 7, becomes type 1.
    o.PrinterType = static_cast<Integer>(type >= 1 && type <= 4 ? type : 1);
  }
  if (auto l = line(6)) o.OutputToScreen = CharAt(*l, 30) == 'd';
  if (auto l = line(7)) o.ViewForFit = CharAt(*l, 30) == 'g';
  if (auto l = line(8)) o.HomeDirectory = Cut(From30(*l), 80);
  if (auto l = line(9)) o.DataFileName = Cut(From30(*l), 255);
  if (auto l = line(10)) o.XErrorsUsing = CharAt(*l, 30) == 'y';
  const auto limits = Limits(o);
  for (std::size_t i = 0; i < limits.size(); ++i) {
    if (auto l = line(11 + i)) *limits[i] = LimitValue(*l);
  }
}

void ReadOptionsText(TextReader& file, OptionSet& options) {
  std::vector<std::string> lines;
  // Whole lines: a data file name may run past column 80.
  while (!file.Eof() && lines.size() < 16) lines.push_back(file.ReadLine());
  ApplyOptionsFileLines(lines, options);
}

void RunOptionsMenu() {
  DrawOptionsScreen();
  int selected = 0;
  for (;;) {
    DrawSelectedEntry(Entry(selected));
    Con().GotoXY(1, 1);
    Byte key = UpCase(ReadKeyCode());
    DrawMenuEntry(Entry(selected));
    for (int entry = 0; entry < 11; ++entry) {
      // A hotkey both selects the entry and acts on it, as Enter does.
      if (static_cast<Byte>(kLabels[entry][0]) == key) selected = entry, key = KeyEnter;
    }
    if (key == KeyEnter) {
      ActOn(selected);
    } else if (key == KeyEsc) {
      return;
    } else if (key == KeyF1) {
      ShowHelp('O', kLabels[selected][0]);
      DrawOptionsScreen();
    } else if (key == KeyUp && selected > 0) {
      --selected;
    } else if (key == KeyDown && selected < 10) {
      ++selected;
    }
    ShowStatus(kKeyHelp);
  }
}

// Asks until a name is accepted or Esc is pressed. The writer is created only after the overwrite
// question and the path check, so a refused name leads back to the prompt with nothing written.
void SaveOptions() {
  ProgramState& s = State();
  for (;;) {
    ShowStatus(" Enter file name to save options.        <Esc>-cancel ");
    Integer status = 1;
    EditLine(s.OptionsFileName, 1, 24, 63, status, false);
    if (status < 0) return ClearEntryRows();
    if (!ConfirmOverwrite(s.OptionsFileName)) continue;
    if (CanCreateFile(s.OptionsFileName)) break;
    ShowAlert(" Path not found !!! ");
    AlertPause();
  }
  ClearEntryRows();
  TextWriter file(s.OptionsFileName, TextWriter::Mode::kReplaceAtomically);
  for (const std::string& line : OptionsFileLines(s.Options)) file.WriteLn(line);
  file.Commit();
  if (s.LogOpen) {
    LogLine("Options saved to file " + s.OptionsFileName);
    LogLine();
  }
  ShowStatus(" Options succesfully saved on file `" + s.OptionsFileName + "'.");
  SoundSignal(0);
  // Gives time to read the message before RunOptionsMenu puts the key help back.
  WaitKeyOrTimeout(200);
}

void LoadOptions() {
  ProgramState& s = State();
  ShowStatus(" Enter file name to load options.        <Esc>-cancel ");
  bool ok = false;
  EnterExistingFileName(s.OptionsFileName, 1, 24, ok);
  ClearEntryRows();
  if (!ok) return;
  ReadOptionsFile(s.OptionsFileName);
  if (s.LogOpen) {
    LogLine("Options loaded from file " + s.OptionsFileName);
    LogLine();
  }
  // The file has changed the options in place, so the whole screen is drawn again to show them.
  // The message must come after this, because DrawOptionsScreen writes the key help to the status
  // line.
  DrawOptionsScreen();
  ShowStatus(" Options succesfully loaded from file `" + s.OptionsFileName + "'.");
  SoundSignal(0);
  WaitKeyOrTimeout(200);
}

// Used at start-up, before the log is chosen. A missing file leaves the options as they are, while
// a fault in reading goes on to the caller.
void LoadOptionsQuietly() {
  if (FileExists(State().OptionsFileName)) ReadOptionsFile(State().OptionsFileName);
}
