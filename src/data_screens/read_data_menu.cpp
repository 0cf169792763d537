/*
 * Runs the dialogue as a loop over one static table whose entries point to the DataSet member they
 * edit; the entry without such a member starts the load. Settings go straight into Data(), where
 * the reader finds them. LoadDataFile leaves reading and storing to LoadDataPoints and turns its
 * outcome into a message, a sound and a wait with a time limit. After a good load it also sets
 * world 2 around the points.
 */
#include "data_screens/read_data_menu.h"

#include <array>
#include <cstdio>
#include <string>

#include "data/data_extent.h"
#include "data/data_load.h"
#include "display/console.h"
#include "display/graph.h"
#include "graphics/world_window.h"
#include "platform/services.h"
#include "state/program_state.h"
#include "ui/entry.h"
#include "ui/help.h"
#include "ui/keys.h"
#include "ui/menu.h"
#include "ui/screen.h"

namespace {

const char* const kMenuHelp =
    " Arrows, <Enter>, Highlighted letters - select;    <Esc> - main Menu ";
const char* const kLoadPrompt = " Enter file name to load data.        <Esc>-cancel ";
const char* const kIllegalColumn = " Illegal column number !!! ";
const char* const kNoPoints = " No correct data points !!! ";
const char* const kLoaded = " Data succesfully loaded   -   Press a key       ";
constexpr char kHelpSection = 'P';
constexpr int kEntryColumn = 27, kFirstRow = 7, kValueColumn = 49, kValueWidth = 5;

// isColumn turns on the range check in EnterSetting; line numbers are taken without it.
struct DataMenuEntry {
  MenuEntry entry;
  Integer DataSet::*value;  // none for the entry that reads the file
  const char* prompt;
  bool isColumn;
};

// The label's first character becomes the hotkey, and the row follows from index: index 3 lands in
// row 10.
DataMenuEntry Make(int index, const char* text, Integer DataSet::*value, const char* prompt,
                   bool isColumn) {
  return {{text, text[0], 1, kEntryColumn, kFirstRow + index}, value, prompt, isColumn};
}

// The index given to Make must equal the position in the array, since the menu selects by position
// but draws at the row made from the index. The labels begin with different letters, so a hotkey
// names one entry.
const std::array<DataMenuEntry, 7>& Entries() {
  static const std::array<DataMenuEntry, 7> entries = {
      Make(0, "Read data points  ", nullptr, kLoadPrompt, false),
      Make(1, "First line        ", &DataSet::FirstLine, " Enter first line to read number ",
           false),
      Make(2, "Last line         ", &DataSet::LastLine,
           " Enter first line to read number    ( 0 - end of file )", false),
      Make(3, "X column          ", &DataSet::XColumn, " Enter column number for X values ", true),
      Make(4, "Y column          ", &DataSet::YColumn, " Enter column number for Y values ", true),
      Make(5, "Hor. error column ", &DataSet::XErrorColumn,
           " Enter column number for X errors ( 0 - no X errors ) ", true),
      Make(6, "Ver. error column ", &DataSet::YErrorColumn, " Enter column number for Y errors ",
           true),
  };
  return entries;
}

// Padding to 5 places lets a short number cover a longer one: 7 is written as four spaces and the
// digit.
std::string RightAligned(Integer value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%*d", kValueWidth, value);
  return buffer;
}

// Needs an entry with a value member; callers must rule out the load entry first.
void WriteValue(const DataMenuEntry& e) {
  WriteAt(kValueColumn, e.entry.row, RightAligned(Data().*e.value), State().ColorNormal);
}

// Reads a new value for a setting at column 1 of row 24; a column number the reader
// cannot address is refused and the old value stays.
void EnterSetting(const DataMenuEntry& e) {
  ShowStatus(e.prompt);
  Con().GotoXY(1, 24);
  // The entry edits a copy, so a refused number never reaches Data().
  Integer value = Data().*e.value;
  EnterInteger(value);
  if (e.isColumn && !ColumnNumberAllowed(value)) {
    ShowAlert(kIllegalColumn);
    AlertPause();
  } else {
    Data().*e.value = value;
  }
  // Reads the setting back from Data(), so after a refusal the old number replaces what was typed.
  WriteValue(e);
}

void ReportTooMany() {
  State().DataLoaded = false;
  ShowStatus(" Too many data points - only " + std::to_string(kMaxDataPoints) +
             " points are allowed.");
  SoundSignal(1);
  WaitKeyOrTimeout(1000);
}

void ReportNoPoints() {
  State().DataLoaded = false;
  ShowAlert(kNoPoints);
  SoundSignal(2);
  WaitKeyOrTimeout(1000);
}

// World 2 around freshly loaded points.
void DefineDataWorld() {
  // These are the bare bounds, without the x margin that the draw window and fit range get.
  // PointBounds needs at least one point, so this runs only after kLoaded.
  const DataBounds b = PointBounds(Data());
  DefineWorld(2, b.XMin, b.YMin, b.XMax, b.YMax);
  SelectWorld(2);
}

}  // namespace

bool ColumnNumberAllowed(Integer column) { return column >= 0 && column <= kMaxDataColumns; }

void DrawReadDataScreen() {
  const ProgramState& s = State();
  TextConsole& con = Con();
  ResetTextWindow();
  con.SetAttr(s.ColorNormal);
  con.ClrScr();
  DrawScreenHeader();
  DrawMenuFrame(15, 4, 64, 16, " READ DATA POINTS  ");
  for (const DataMenuEntry& e : Entries()) {
    DrawMenuEntry(e.entry);
    if (e.value) WriteValue(e);
  }
  ClearEntryRows();
  ShowStatus(kMenuHelp);
}

void LoadDataFile() {
  ProgramState& s = State();
  TextConsole& con = Con();
  ShowStatus(kLoadPrompt);
  bool ok = false;
  EnterExistingFileName(s.Options.DataFileName, 1, 24, ok);
  s.Options.DataFileName = Cut(s.Options.DataFileName, 255);
  // Without ok the function ends before the file is opened, and the held points and DataLoaded
  // stay as they were.
  if (!ok) {
    ClearEntryRows();
    return;
  }
  TextReader file(s.Options.DataFileName);
  con.SetAttr(s.ColorNormal);
  // Cleared before the reading starts, because refused lines are written to this screen while it
  // runs.
  con.ClrScr();
  const PointRead read = LoadDataPoints(file, s.Options.DataFileName, Graph().GetMaxX(),
                                        [&con](const std::string& line) { con.WriteLn(line); });
  // The earlier points are still held in this case, whereas after kNoPoints an empty set has
  // already replaced them. DataLoaded is false in both.
  if (read.outcome == ReadOutcome::kTooMany) {
    ReportTooMany();
    return;
  }
  if (read.outcome == ReadOutcome::kNoPoints) {
    ReportNoPoints();
    return;
  }
  DefineDataWorld();
  ShowStatus(kLoaded);
  SoundSignal(0);
  WaitKeyOrTimeout(60000);
}

void ReadDataMenu() {
  DataSet& data = Data();
  data.FirstLine = 1;
  data.LastLine = 0;
  DrawReadDataScreen();
  int selected = 0;
  for (;;) {
    const MenuEntry& shown = Entries()[static_cast<std::size_t>(selected)].entry;
    DrawSelectedEntry(shown);
    Byte key = UpCase(ReadKeyCode());
    DrawMenuEntry(shown);
    key = TakeHotkey(Entries(), key, selected);
    // Looked up again because TakeHotkey is handed selected and the entry may no longer be the one
    // shown.
    const DataMenuEntry& e = Entries()[static_cast<std::size_t>(selected)];
    if (key == KeyEsc) return;
    // Must come before the EnterSetting branch, which would apply the null member pointer of the
    // load entry.
    if (key == KeyEnter && !e.value) {
      LoadDataFile();
      return;
    }
    if (key == KeyEnter) {
      EnterSetting(e);
    } else if (key == KeyF1) {
      ShowHelp(kHelpSection, e.entry.hotkey);
      DrawReadDataScreen();
    } else if (key == KeyUp && selected > 0) {
      // Together with the test for KeyDown this keeps selected within 0..6; the selection stops at
      // either end and does not wrap.
      --selected;
    } else if (key == KeyDown && selected < static_cast<int>(Entries().size()) - 1) {
      ++selected;
    }
    // Puts the menu line back after EnterSetting has shown its prompt there.
    ShowStatus(kMenuHelp);
  }
}
