/*
 * Shows a fit's progress after an iteration, as a table of numbers or as one more line of a path
 * on the graph, and then looks for a key. DrawIterationRows either writes the whole table or, if
 * the screen still holds the last one, only what changed. That choice rests on state kept between
 * calls: drawn describes the last table, shownNumbers holds its numbers, and updating tells the
 * writing functions which kind of draw is under way. StartFitPath sets the point and slots from
 * which DrawFitPathStep goes on.
 */
#include "fit/iteration_display.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "fit/fit_result.h"
#include "fit/method_name.h"
#include "graphics/graph_mode.h"
#include "graphics/primitives.h"
#include "platform/graph.h"
#include "platform/services.h"
#include "ui/format.h"
#include "ui/keys.h"
#include "ui/screen.h"

namespace {

// The row labels below are 10 characters long, like the padded parameter names, so that the
// numbers begin in column 11.
const char* const kColumnHeads = "parameter       start       actual      the best  ";
const char* const kChiLabel = "chi \xFD     ";
const char* const kFunctionLabel = "Function  ";
const char* const kChiPerNdfLabel = "chi \xFD/ NDF";

// The slots whose values serve as x and y of the path, and the point at which the next line
// begins.
struct FitPath {
  int xSlot = 1, ySlot = 2;
  Single x = 0, y = 0;  // the previous point
};

FitPath path;

// The text of each number the view shows, kept with the value it was made from: from one
// iteration to the next most values stay the same, and only changed ones are formatted.
struct ShownNumber {
  bool Valid = false;
  Extended Value = 0;
  RealText Text{};
};

enum Column { kStartColumn, kActualColumn, kBestColumn, kColumns };
// The two chi-square rows come after the last possible slot, so a parameter row can use its slot
// as its index whatever the current row count.
constexpr int kChiRow = kParamSlots + 1, kChiPerNdfRow = kParamSlots + 2;

// A flat table, three entries to a row: the best value of slot 2 is at 2 * 3 + 2 = 8.
std::array<ShownNumber, (kChiPerNdfRow + 1) * kColumns> shownNumbers;

// The last draw, when it had the plain layout (row 1 full, row 3 shorter than a row, the
// whole screen as the window): the console's version just after it and everything the
// rows show besides the numbers and row 3. While both still hold, the next draw rewrites
// row 3 and only the numbers that changed, which leaves the screen as a full draw would.
struct DrawnView {
  bool Valid = false;
  std::uint64_t Version = 0;
  // What the rows show besides the numbers and row 3.
  std::string Title;
  DateTime Time;
  Integer RowCount = 0;
  bool NoNdf = false;
  Byte Heading = 0, Normal = 0, Bright = 0;
  std::array<std::string, kParamSlots + 1> Names;
  std::array<bool, kParamSlots + 1> Free{};
  // Row 3 up to the iteration number, which alone changes while these stay.
  std::string CurrentTitle;
  Integer Method = 0;
  std::size_t PrefixLength = 0;
};

DrawnView drawn;
bool updating = false;  // this draw writes only what changed, each at its place

constexpr int kFirstParameterRow = 6;  // + slot
// An update relies on each text filling exactly 13 columns, as a full draw simply writes them one
// after another: they start at columns 11, 24 and 37.
constexpr int kNumberColumn = 11, kNumberWidth = 13;

// Only the first 10 bytes of an extended number hold its value; the rest is padding that may
// differ between equal numbers. Comparing bits also lets a NaN match itself, which == would not.
bool SameBits(Extended a, Extended b) { return std::memcmp(&a, &b, 10) == 0; }

// A full draw writes every number at the cursor, changed or not. An update skips unchanged ones
// and must move the cursor itself, since the columns before were perhaps not written.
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

std::string RowThreePrefix(const ProgramState& state) {
  return state.CurrentTitle + ";    " + TrimBlanks(MethodName(state.MethodCode)) + " iteration ";
}

// Kept apart from SameLayout because row 3 is rewritten in both kinds of draw: a new method or
// title there costs a longer row 3, not a full draw.
bool SamePrefix(const DrawnView& v, const ProgramState& state) {
  return v.Valid && v.Method == state.MethodCode && v.CurrentTitle == state.CurrentTitle;
}

// Row 1 shows the date to the minute.
bool SameMinute(const DateTime& a, const DateTime& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
         a.minute == b.minute;
}

bool SameLayout(const DrawnView& v, const ProgramState& state, const ParamTable& table,
                const DateTime& now) {
  // Ndf matters only as zero or not, which decides the label and whether there is a last row. The
  // row count is compared before the loop, so the loop reads only names that ViewOf stored.
  if (v.Title != state.Title || !SameMinute(v.Time, now) || v.RowCount != state.CurrentRowCount ||
      v.NoNdf != (state.Ndf == 0) || v.Heading != state.ColorHeading ||
      v.Normal != state.ColorNormal || v.Bright != state.ColorBright)
    return false;
  for (int slot = 1; slot < state.CurrentRowCount; ++slot) {
    if (v.Free[slot] != table.Free[slot] || v.Names[slot] != table.Name[slot]) return false;
  }
  return true;
}

// PrefixLength is left at 0 here; DrawIterationRows must set it afterwards, as it gives the column
// of the next iteration number.
DrawnView ViewOf(const ProgramState& state, const ParamTable& table, const DateTime& now) {
  DrawnView v{true,
              Con().Version(),
              state.Title,
              now,
              state.CurrentRowCount,
              state.Ndf == 0,
              state.ColorHeading,
              state.ColorNormal,
              state.ColorBright,
              {},
              table.Free,
              state.CurrentTitle,
              state.MethodCode,
              0};
  for (int slot = 1; slot < state.CurrentRowCount; ++slot) v.Names[slot] = table.Name[slot];
  return v;
}

bool WholeScreenWindow(const TextConsole& con) {
  return con.WindowLeft() == 1 && con.WindowTop() == 1 && con.WindowRight() == 80 &&
         con.WindowBottom() == 25;
}

Single PathCoordinate(const ParamTable& table, const PackMap& map, int slot,
                      const PackedVector& actual) {
  // A fixed parameter has no element in the packed vector, so its coordinate comes from the table
  // and stays the same along the path.
  const Extended v = table.Free[slot] ? actual[map.PackedOfSlot[slot]] : table.Value[slot];
  return static_cast<Single>(v);
}

// Row 3 is prefix and number; an empty prefix while updating is the one on the screen.
void WriteHeader(const ProgramState& state, const std::string& first, const std::string& prefix,
                 const std::string& number) {
  TextConsole& con = Con();
  con.GotoXY(1, 1);
  con.SetAttr(state.ColorHeading);
  if (!updating) {
    con.Write(first);
    con.WriteLn();  // the 80 columns wrapped already, so row 2 stays blank
  } else {
    // With a kept prefix of 30 characters the number goes to column 31.
    con.GotoXY(prefix.empty() ? static_cast<int>(drawn.PrefixLength) + 1 : 1, 3);
  }
  // Clears from the cursor on, so a kept prefix stays and a shorter number, such as 1 after 120,
  // leaves no old digits behind.
  con.ClrEol();
  con.Write(prefix);
  con.Write(number);
  if (updating) {
    con.SetAttr(state.ColorNormal);
    return;
  }
  con.WriteLn();
  con.WriteLn();
  con.SetAttr(state.ColorNormal + state.ColorBright);
  con.Write(kColumnHeads);
  con.WriteLn();
  con.SetAttr(state.ColorNormal);
  con.WriteLn();
}

void WriteParameterRow(const ParamTable& table, const PackMap& map, int slot,
                       const PackedVector& actual, const PackedVector& best) {
  TextConsole& con = Con();
  const int row = kFirstParameterRow + slot;
  if (!updating) con.Write(PadRight(table.Name[slot], 10));
  WriteShown(slot, kStartColumn, table.Value[slot], row);
  if (table.Free[slot]) {
    const int k = map.PackedOfSlot[slot];
    WriteShown(slot, kActualColumn, actual[k], row);
    WriteShown(slot, kBestColumn, best[k], row);
  } else {
    // As wide as a number, so the best value still lands in its own column.
    if (!updating) con.Write("      fixed  ");
    WriteShown(slot, kBestColumn, table.Value[slot], row);
  }
  if (!updating) con.WriteLn();
}

void WriteChiRows(const ProgramState& state, const ParamTable& table, const PackMap& map,
                  const PackedVector& actual, const PackedVector& best) {
  TextConsole& con = Con();
  // The function value lies in the packed vectors' element PackedCount, and its start value in the
  // table's slot CurrentRowCount, just after the parameters.
  const int m = map.PackedCount;
  const Extended start = table.Value[state.CurrentRowCount];
  const int row = kFirstParameterRow + state.CurrentRowCount;
  con.SetAttr(state.ColorNormal + state.ColorBright);
  if (!updating) con.Write(state.Ndf == 0 ? kFunctionLabel : kChiLabel);
  WriteShown(kChiRow, kStartColumn, start, row);
  WriteShown(kChiRow, kActualColumn, actual[m], row);
  WriteShown(kChiRow, kBestColumn, best[m], row);
  // Without degrees of freedom the quotients would divide by zero, so the row is left out.
  if (state.Ndf != 0) {
    const Extended ndf = state.Ndf;
    if (!updating) {
      con.WriteLn();
      con.Write(kChiPerNdfLabel);
    }
    WriteShown(kChiPerNdfRow, kStartColumn, start / ndf, row + 1);
    WriteShown(kChiPerNdfRow, kActualColumn, actual[m] / ndf, row + 1);
    WriteShown(kChiPerNdfRow, kBestColumn, best[m] / ndf, row + 1);
  }
  // The cursor ends after the last number, as writing all of them leaves it.
  if (updating) con.GotoXY(kNumberColumn + kNumberWidth * kColumns, row + (state.Ndf != 0));
  con.SetAttr(state.ColorNormal);
}

}  // namespace

void DrawIterationRows(const ProgramState& state, const ParamTable& table, const PackMap& map,
                       Integer iteration, const PackedVector& actual, const PackedVector& best) {
  TextConsole& con = Con();
  // Read once, so that the comparison, the text of row 1 and the stored view agree even if the
  // minute changes during the draw.
  const DateTime now = Now();
  const std::string number = std::to_string(iteration);
  std::string prefix = SamePrefix(drawn, state) ? std::string() : RowThreePrefix(state);
  const std::size_t prefixLength = prefix.empty() ? drawn.PrefixLength : prefix.size();
  // A row 3 of 80 characters would wrap and push the rows below off the places an update expects.
  const bool rowThreeFits = prefixLength + number.size() < 80;
  updating = rowThreeFits && WholeScreenWindow(con) && drawn.Valid &&
             drawn.Version == con.Version() && SameLayout(drawn, state, table, now);
  std::string first;
  if (!updating) {
    first = PadRight(state.Title, 64) + DateTimeText(now);
    // A full draw needs the text even if row 3 is unchanged, because it writes the whole row
    // again.
    if (prefix.empty()) prefix = RowThreePrefix(state);
  }
  WriteHeader(state, first, prefix, number);
  for (int slot = 1; slot < state.CurrentRowCount; ++slot)
    WriteParameterRow(table, map, slot, actual, best);
  WriteChiRows(state, table, map, actual, best);
  // A title longer than its 64 columns makes row 1 wrap differently. Such a draw is not recorded,
  // and the next one is again a full one.
  const bool plain = updating || (first.size() == 80 && rowThreeFits && WholeScreenWindow(con));
  updating = false;
  if (!plain) {
    drawn.Valid = false;
    return;
  }
  if (!drawn.Valid || !SameLayout(drawn, state, table, now) || !SamePrefix(drawn, state)) {
    drawn = ViewOf(state, table, now);
  }
  // Taken after the last write, so that this draw's own output does not count as a change made by
  // others.
  drawn.Version = con.Version();
  drawn.PrefixLength = prefixLength;
}

void AskToStop(bool& stopRequested, void (*status)(const std::string& text)) {
  if (!status) status = ShowStatus;
  // Without a key stopRequested keeps its value; after the question any answer but Y sets it to
  // false, even if it was true before.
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
