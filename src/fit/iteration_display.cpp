#include "fit/iteration_display.h"

#include <array>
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

const char* const kColumnHeads = "parameter       start       actual      the best  ";
const char* const kChiLabel = "chi \xFD     ";
const char* const kFunctionLabel = "Function  ";
const char* const kChiPerNdfLabel = "chi \xFD/ NDF";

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
  std::string Text;
};

enum Column { kStartColumn, kActualColumn, kBestColumn, kColumns };
constexpr int kChiRow = kParamSlots + 1, kChiPerNdfRow = kParamSlots + 2;

std::array<ShownNumber, (kChiPerNdfRow + 1) * kColumns> shownNumbers;

bool SameBits(Extended a, Extended b) { return std::memcmp(&a, &b, 10) == 0; }

void WriteShown(int row, Column column, Extended x) {
  ShownNumber& shown = shownNumbers[row * kColumns + column];
  if (!shown.Valid || !SameBits(shown.Value, x)) shown = {true, x, FormatReal(x)};
  Con().Write(shown.Text);
}

Single PathCoordinate(const ParamTable& table, const PackMap& map, int slot,
                      const PackedVector& actual) {
  const Extended v = table.Free[slot] ? actual[map.PackedOfSlot[slot]] : table.Value[slot];
  return static_cast<Single>(v);
}

void WriteHeader(const ProgramState& state, Integer iteration) {
  TextConsole& con = Con();
  con.GotoXY(1, 1);
  con.SetAttr(state.ColorHeading);
  con.Write(PadRight(state.Title, 64) + DateTimeText());
  con.WriteLn();  // the 80 columns wrapped already, so row 2 stays blank
  con.ClrEol();
  con.Write(state.CurrentTitle + ";    " + TrimBlanks(MethodName(state.MethodCode)) +
            " iteration " + std::to_string(iteration));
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
  con.Write(PadRight(table.Name[slot], 10));
  WriteShown(slot, kStartColumn, table.Value[slot]);
  if (table.Free[slot]) {
    const int k = map.PackedOfSlot[slot];
    WriteShown(slot, kActualColumn, actual[k]);
    WriteShown(slot, kBestColumn, best[k]);
  } else {
    con.Write("      fixed  ");
    WriteShown(slot, kBestColumn, table.Value[slot]);
  }
  con.WriteLn();
}

void WriteChiRows(const ProgramState& state, const ParamTable& table, const PackMap& map,
                  const PackedVector& actual, const PackedVector& best) {
  TextConsole& con = Con();
  const int m = map.PackedCount;
  const Extended start = table.Value[state.CurrentRowCount];
  con.SetAttr(state.ColorNormal + state.ColorBright);
  con.Write(state.Ndf == 0 ? kFunctionLabel : kChiLabel);
  WriteShown(kChiRow, kStartColumn, start);
  WriteShown(kChiRow, kActualColumn, actual[m]);
  WriteShown(kChiRow, kBestColumn, best[m]);
  if (state.Ndf != 0) {
    const Extended ndf = state.Ndf;
    con.WriteLn();
    con.Write(kChiPerNdfLabel);
    WriteShown(kChiPerNdfRow, kStartColumn, start / ndf);
    WriteShown(kChiPerNdfRow, kActualColumn, actual[m] / ndf);
    WriteShown(kChiPerNdfRow, kBestColumn, best[m] / ndf);
  }
  con.SetAttr(state.ColorNormal);
}

}  // namespace

void DrawIterationRows(const ProgramState& state, const ParamTable& table, const PackMap& map,
                       Integer iteration, const PackedVector& actual, const PackedVector& best) {
  WriteHeader(state, iteration);
  for (int slot = 1; slot < state.CurrentRowCount; ++slot)
    WriteParameterRow(table, map, slot, actual, best);
  WriteChiRows(state, table, map, actual, best);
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
