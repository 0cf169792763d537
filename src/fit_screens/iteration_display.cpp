#include "fit_screens/iteration_display.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "display/console.h"
#include "display/graph.h"
#include "fit/fit_result.h"
#include "fit/method_name.h"
#include "graphics/graph_mode.h"
#include "graphics/primitives.h"
#include "platform/services.h"
#include "text/format.h"
#include "ui/keys.h"
#include "ui/screen.h"

namespace {

const char* const kColumnHeads = "parameter       start       actual      the best  ";
const char* const kChiLabel = "chi \xFD     ";
const char* const kFunctionLabel = "Function  ";
const char* const kChiPerNdfLabel = "chi \xFD/ NDF";

struct FitPath {
  int xSlot = 1, ySlot = 2;
  Single x = 0, y = 0;  // the previous point
};

FitPath path;

enum Column { kStartColumn, kActualColumn, kBestColumn, kColumns };
constexpr int kChiRow = kParamSlots + 1, kChiPerNdfRow = kParamSlots + 2;
constexpr int kNumberRows = kChiPerNdfRow + 1;

// What the rows show, copied from the program's records at a report: the console draws it
// only when someone next looks, and the records may have moved on by then.
struct RowsView {
  std::string Title;
  DateTime Time;
  Integer RowCount = 0;
  Integer Ndf = 0;
  Byte Heading = 0, Normal = 0, Bright = 0;
  std::array<std::string, kParamSlots + 1> Names;
  std::array<bool, kParamSlots + 1> Free{};
  // Row 3 up to the iteration number, which alone changes while these stay.
  std::string CurrentTitle;
  Integer Method = 0;
  Integer Iteration = 0;
  // By row (slot, kChiRow) and column; a fixed slot's actual value is not shown. The
  // chi-square per degree of freedom is worked out when drawn.
  std::array<Extended, kNumberRows * kColumns> Numbers{};
  bool Valid = false;  // a report was copied in
  // Whether its draw has the plain layout: the date fills row 1 after the title, row 3
  // (PrefixLength and the number) is shorter than a row, and the window is the screen.
  bool DateFits = false, WholeWindow = false;
  std::size_t PrefixLength = 0;
};

// The latest report, drawn when the console is next used, and the one before it.
std::array<RowsView, 2> reports;
int latest = 0;

// The text of each number the view shows, kept with the value it was made from: from one
// iteration to the next most values stay the same, and only changed ones are formatted.
struct ShownNumber {
  bool Valid = false;
  Extended Value = 0;
  RealText Text{};
};

std::array<ShownNumber, kNumberRows * kColumns> shownNumbers;

// The last draw, when it had the plain layout (row 1 full, row 3 shorter than a row, the
// whole screen as the window): the console's version just after it and what it showed.
// While the console and everything the rows show besides the numbers and row 3 stay the
// same, the next draw rewrites row 3 and only the numbers that changed, which leaves the
// screen as a full draw would.
struct DrawnView {
  bool Valid = false;
  std::uint64_t Version = 0;
  RowsView View;
  std::size_t PrefixLength = 0;
};

DrawnView drawn;
bool updating = false;  // this draw writes only what changed, each at its place

constexpr int kFirstParameterRow = 6;  // + slot
constexpr int kTitleWidth = 64;        // row 1: the title, then the date
constexpr int kNumberColumn = 11, kNumberWidth = 13;

bool SameBits(Extended a, Extended b) { return std::memcmp(&a, &b, 10) == 0; }

void WriteShown(int row, Column column, Extended x, int screenRow) {
  ShownNumber& shown = shownNumbers[row * kColumns + column];
  const bool changed = !shown.Valid || !SameBits(shown.Value, x);
  if (changed) {
    shown.Valid = true;
    shown.Value = x;
    shown.Text = RealTextOf(x);
  }
  if (updating) {
    if (!changed) return;
    Con().GotoXY(kNumberColumn + kNumberWidth * column, screenRow);
  }
  Con().Write(std::string_view(shown.Text.data(), shown.Text.size()));
}

Extended NumberOf(const RowsView& v, int row, Column column) {
  return v.Numbers[row * kColumns + column];
}

std::string RowThreePrefix(const RowsView& v) {
  return v.CurrentTitle + ";    " + TrimBlanks(MethodName(v.Method)) + " iteration ";
}

bool SamePrefix(const DrawnView& d, const RowsView& v) {
  return d.Valid && d.View.Method == v.Method && d.View.CurrentTitle == v.CurrentTitle;
}

// Row 1 shows the date to the minute.
bool SameMinute(const DateTime& a, const DateTime& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
         a.minute == b.minute;
}

bool SameLayout(const RowsView& a, const RowsView& b) {
  if (a.Title != b.Title || !SameMinute(a.Time, b.Time) || a.RowCount != b.RowCount ||
      (a.Ndf == 0) != (b.Ndf == 0) || a.Heading != b.Heading || a.Normal != b.Normal ||
      a.Bright != b.Bright)
    return false;
  for (int slot = 1; slot < a.RowCount; ++slot) {
    if (a.Free[slot] != b.Free[slot] || a.Names[slot] != b.Names[slot]) return false;
  }
  return true;
}

void CopyReport(const ProgramState& state, const ParamTable& table, const PackMap& map,
                Integer iteration, const PackedVector& actual, const PackedVector& best,
                const DateTime& now, RowsView& v) {
  v.Title = state.Title;
  v.Time = now;
  v.RowCount = state.CurrentRowCount;
  v.Ndf = state.Ndf;
  v.Heading = state.ColorHeading;
  v.Normal = state.ColorNormal;
  v.Bright = state.ColorBright;
  v.CurrentTitle = state.CurrentTitle;
  v.Method = state.MethodCode;
  v.Iteration = iteration;
  for (int slot = 1; slot < state.CurrentRowCount; ++slot) {
    v.Names[slot] = table.Name[slot];
    v.Free[slot] = table.Free[slot];
    Extended* row = &v.Numbers[slot * kColumns];
    row[kStartColumn] = table.Value[slot];
    if (table.Free[slot]) {
      const int k = map.PackedOfSlot[slot];
      row[kActualColumn] = actual[k];
      row[kBestColumn] = best[k];
    } else {
      row[kBestColumn] = table.Value[slot];
    }
  }
  Extended* chi = &v.Numbers[kChiRow * kColumns];
  chi[kStartColumn] = table.Value[state.CurrentRowCount];
  chi[kActualColumn] = actual[map.PackedCount];
  chi[kBestColumn] = best[map.PackedCount];
}

bool WholeScreenWindow(const TextConsole& con) {
  return con.WindowLeft() == 1 && con.WindowTop() == 1 && con.WindowRight() == 80 &&
         con.WindowBottom() == 25;
}

Single PathCoordinate(const ParamTable& table, const PackMap& map, int slot,
                      const PackedVector& actual) {
  const Extended v = table.Free[slot] ? actual[map.PackedOfSlot[slot]] : table.Value[slot];
  return static_cast<Single>(v);
}

// Row 3 is prefix and number; an empty prefix while updating is the one on the screen.
void WriteHeader(const RowsView& v, const std::string& first, const std::string& prefix,
                 const std::string& number) {
  TextConsole& con = Con();
  con.GotoXY(1, 1);
  con.SetAttr(v.Heading);
  if (!updating) {
    con.Write(first);
    con.WriteLn();  // the 80 columns wrapped already, so row 2 stays blank
  } else {
    con.GotoXY(prefix.empty() ? static_cast<int>(drawn.PrefixLength) + 1 : 1, 3);
  }
  con.ClrEol();
  con.Write(prefix);
  con.Write(number);
  if (updating) {
    con.SetAttr(v.Normal);
    return;
  }
  con.WriteLn();
  con.WriteLn();
  con.SetAttr(v.Normal + v.Bright);
  con.Write(kColumnHeads);
  con.WriteLn();
  con.SetAttr(v.Normal);
  con.WriteLn();
}

void WriteParameterRow(const RowsView& v, int slot) {
  TextConsole& con = Con();
  const int row = kFirstParameterRow + slot;
  if (!updating) con.Write(PadRight(v.Names[slot], 10));
  WriteShown(slot, kStartColumn, NumberOf(v, slot, kStartColumn), row);
  if (v.Free[slot]) {
    WriteShown(slot, kActualColumn, NumberOf(v, slot, kActualColumn), row);
  } else if (!updating) {
    con.Write("      fixed  ");
  }
  WriteShown(slot, kBestColumn, NumberOf(v, slot, kBestColumn), row);
  if (!updating) con.WriteLn();
}

void WriteChiRows(const RowsView& v) {
  TextConsole& con = Con();
  const int row = kFirstParameterRow + v.RowCount;
  con.SetAttr(v.Normal + v.Bright);
  if (!updating) con.Write(v.Ndf == 0 ? kFunctionLabel : kChiLabel);
  for (Column c : {kStartColumn, kActualColumn, kBestColumn})
    WriteShown(kChiRow, c, NumberOf(v, kChiRow, c), row);
  if (v.Ndf != 0) {
    const Extended ndf = v.Ndf;
    if (!updating) {
      con.WriteLn();
      con.Write(kChiPerNdfLabel);
    }
    for (Column c : {kStartColumn, kActualColumn, kBestColumn})
      WriteShown(kChiPerNdfRow, c, NumberOf(v, kChiRow, c) / ndf, row + 1);
  }
  // The cursor ends after the last number, as writing all of them leaves it.
  if (updating) con.GotoXY(kNumberColumn + kNumberWidth * kColumns, row + (v.Ndf != 0));
  con.SetAttr(v.Normal);
}

void DrawRows(const RowsView& v) {
  TextConsole& con = Con();
  const std::string number = std::to_string(v.Iteration);
  std::string prefix = SamePrefix(drawn, v) ? std::string() : RowThreePrefix(v);
  const std::size_t prefixLength = prefix.empty() ? drawn.PrefixLength : prefix.size();
  const bool rowThreeFits = prefixLength + number.size() < 80;
  updating = rowThreeFits && WholeScreenWindow(con) && drawn.Valid &&
             drawn.Version == con.Version() && SameLayout(drawn.View, v);
  std::string first;
  if (!updating) {
    first = PadRight(v.Title, kTitleWidth) + DateTimeText(v.Time);
    if (prefix.empty()) prefix = RowThreePrefix(v);
  }
  WriteHeader(v, first, prefix, number);
  for (int slot = 1; slot < v.RowCount; ++slot) WriteParameterRow(v, slot);
  WriteChiRows(v);
  const bool plain = updating || (first.size() == 80 && rowThreeFits && WholeScreenWindow(con));
  updating = false;
  if (!plain) {
    drawn.Valid = false;
    return;
  }
  if (!drawn.Valid || !SameLayout(drawn.View, v) || !SamePrefix(drawn, v)) drawn.View = v;
  drawn.Valid = true;
  drawn.Version = con.Version();
  drawn.PrefixLength = prefixLength;
}

void DrawLatest() { DrawRows(reports[latest]); }

bool Plain(const RowsView& v) {
  return v.DateFits && v.WholeWindow && v.PrefixLength + std::to_string(v.Iteration).size() < 80;
}

// A plain draw writes the same cells whatever it shows: all of rows 1 and 3, and the
// column heads, parameter and chi-square rows up to the last number. When the earlier and
// the later report both draw plainly with the same rows, drawing the later alone leaves
// the screen as drawing both.
bool Covers(const RowsView& later, const RowsView& earlier) {
  return Plain(later) && Plain(earlier) && later.RowCount == earlier.RowCount &&
         (later.Ndf == 0) == (earlier.Ndf == 0);
}

// The layout facts of a report, taken over from the previous report where their inputs
// are the same. While the previous report's draw is pending, the console is as it was
// then (whatever changes it draws the report first), so its window is too.
void FindLayout(const RowsView& previous, bool previousPending, RowsView& v) {
  const bool samePrefix =
      previous.Valid && previous.Method == v.Method && previous.CurrentTitle == v.CurrentTitle;
  v.PrefixLength = samePrefix ? previous.PrefixLength : RowThreePrefix(v).size();
  v.DateFits = previous.Valid && SameMinute(previous.Time, v.Time)
                   ? previous.DateFits
                   : kTitleWidth + DateTimeText(v.Time).size() == 80;
  v.WholeWindow = previousPending ? previous.WholeWindow : WholeScreenWindow(Con());
  v.Valid = true;
}

}  // namespace

void DrawIterationRows(const ProgramState& state, const ParamTable& table, const PackMap& map,
                       Integer iteration, const PackedVector& actual, const PackedVector& best) {
  TextConsole& con = Con();
  const RowsView& previous = reports[latest];
  RowsView& next = reports[1 - latest];
  CopyReport(state, table, map, iteration, actual, best, Now(), next);
  const bool previousPending = con.PendingDraw() == DrawLatest;
  FindLayout(previous, previousPending, next);
  if (previousPending && !Covers(next, previous)) con.Settle();
  latest = 1 - latest;
  con.SetPendingDraw(DrawLatest);
}

void AskToStop(bool& stopRequested, void (*status)(const std::string& text)) {
  if (!status) status = ShowStatus;
  if (!KeyPressed()) return;
  ReadChar();
  status(kStopQuestion);
  SoundSignal(1);
  stopRequested = UpCase(ReadChar()) == 'Y';
  status(kTerminateText);
}

void StartFitPath(int xSlot, int ySlot, Single x, Single y) { path = {xSlot, ySlot, x, y}; }

void DrawFitPathStep(const ParamTable& table, const PackMap& map, const PackedVector& actual) {
  const Single x = PathCoordinate(table, map, path.xSlot, actual);
  const Single y = PathCoordinate(table, map, path.ySlot, actual);
  Graph().SetColor(State().GraphColor7);
  DrawLineClipped(path.x, path.y, x, y);
  path.x = x;
  path.y = y;
}

void ShowFitProgress(Integer iteration, const PackedVector& actual, const PackedVector& best,
                     bool& stopRequested) {
  if (State().Options.ViewForFit) {
    DrawFitPathStep(Params(), LastFit().Packing, actual);
    AskToStop(stopRequested, ShowGraphStatus);
    return;
  }
  DrawIterationRows(State(), Params(), LastFit().Packing, iteration, actual, best);
  AskToStop(stopRequested);
}
