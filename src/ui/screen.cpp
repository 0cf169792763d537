/*
 * Draws the shared parts of the text screen and times its signals and pauses. Output goes through
 * the one console of Con(), whose cursor and attribute are shared state: StatusLine and WriteAt
 * put the attribute back, while the header, DrawFrame and ClearEntryRows leave ColorNormal. None
 * of these put the cursor back, so callers place it themselves before writing on.
 */
#include "ui/screen.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "display/console.h"
#include "platform/services.h"
#include "state/program_state.h"
#include "text/format.h"

namespace {

// Top-left, top, top-right, right, bottom-right, bottom, bottom-left, left.
constexpr std::array<std::array<Byte, 8>, 12> kFrameStyles = {{
    {0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20},
    {0xDA, 0xC4, 0xBF, 0xB3, 0xD9, 0xC4, 0xC0, 0xB3},
    {0xC9, 0xCD, 0xBB, 0xBA, 0xBC, 0xCD, 0xC8, 0xBA},
    {0xD6, 0xC4, 0xB7, 0xBA, 0xBD, 0xC4, 0xD3, 0xBA},
    {0xD5, 0xCD, 0xB8, 0xB3, 0xBE, 0xCD, 0xD4, 0xB3},
    {0xB0, 0xB0, 0xB0, 0xB0, 0xB0, 0xB0, 0xB0, 0xB0},
    {0xB1, 0xB1, 0xB1, 0xB1, 0xB1, 0xB1, 0xB1, 0xB1},
    {0xB2, 0xB2, 0xB2, 0xB2, 0xB2, 0xB2, 0xB2, 0xB2},
    {0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB},
    {0xDE, 0xDF, 0xDD, 0xDD, 0xDD, 0xDC, 0xDE, 0xDE},
    {0xDB, 0xDF, 0xDB, 0xDB, 0xDB, 0xDC, 0xDB, 0xDB},
    {0xDE, 0xDB, 0xDD, 0xDD, 0xDD, 0xDB, 0xDE, 0xDE},
}};

// Writes a status-line text on row 25: never into column 80, whose wrap would scroll
// the whole screen.
void StatusLine(const std::string& text, Byte attr) {
  TextConsole& con = Con();
  const Byte saved = con.Attr();
  con.GotoXY(1, 25);
  con.SetAttr(attr);
  con.Write(text.substr(0, 79));
  con.ClrEol();
  con.SetAttr(saved);
}

}  // namespace

void HideCursor() { Con().SetCursorShape(32, 0); }

void ShowCursor() { Con().SetCursorShape(State().SavedCursorStart, State().SavedCursorEnd); }

void ResetTextWindow() { Con().Window(1, 1, 80, 25, /*keepCursor=*/true); }

void WriteReal(Extended x) { Con().Write(FormatReal(x)); }

void DrawScreenHeader() {
  TextConsole& con = Con();
  ProgramState& s = State();
  con.ClrScr();
  con.Window(1, 1, 80, 25);
  con.SetAttr(s.ColorHeading + s.ColorBright);
  // The title fills 64 columns, at most 63 of them text, so the clock starts in column 65.
  con.Write(PadRight(s.Title, 64) + DateTimeText());
  con.WriteLn();
  con.SetAttr(s.ColorNormal);
}

void ShowStatus(const std::string& text) { StatusLine(text, State().ColorStatus); }

void ShowAlert(const std::string& text) {
  const ProgramState& s = State();
  StatusLine(text, s.ColorNormal + s.ColorBright + s.ColorBlink);
}

// Blocks until the signal is over; with Jingle off it returns at once, without Attention or the
// pause.
void SoundSignal(Byte kind) {
  if (!State().Options.Jingle) return;
  if (kind >= 1 && kind <= 3) Attention();
  // Kinds 0 and 4 go from 1600 to 1200 Hz, kinds 1 to 3 from 1200 to 1600, so 3 and 4 play one
  // rhythm with the pitches exchanged.
  const bool high = kind == 0 || kind == 4;
  const unsigned a = high ? 1600 : 1200;
  const unsigned b = high ? 1200 : 1600;
  // A tone is not switched off at its end, so the next follows without a gap until silence is
  // called.
  auto tone = [](unsigned hz, unsigned ms) {
    Sound(hz);
    Delay(ms);
  };
  auto silence = [](unsigned ms) {
    NoSound();
    Delay(ms);
  };
  switch (kind) {
    case 0:
      tone(a, 100), tone(b, 100), silence(1000);
      break;
    case 1:
      tone(a, 100), tone(b, 100), silence(500);
      break;
    case 2:
      for (int i = 0; i < 3; ++i) tone(a, 100), tone(b, 100);
      silence(500);
      break;
    case 3:
    case 4:
      tone(a, 200), silence(10), tone(a, 100), silence(10), tone(a, 100), silence(10);
      tone(a, 200), silence(10), tone(a, 200), silence(10), tone(b, 400), silence(510);
      break;
    default:
      silence(500);
  }
}

// Keys already waiting are dropped first, so they cannot end the pause, and the key that ends it
// is dropped too. Time is counted in 10 ms steps, with at least one even for 0.
void WaitKeyOrTimeout(LongInt milliseconds) {
  while (KeyPressed()) ReadChar();
  LongInt elapsed = 0;
  do {
    Delay(10);
    elapsed += 10;
  } while (!KeyPressed() && elapsed < milliseconds);
  while (KeyPressed()) ReadChar();
}

void DrawFrame(int left, int top, int right, int bottom, int style, const std::string& title) {
  TextConsole& con = Con();
  const ProgramState& s = State();
  // The style wraps at 12: 14 selects row 2.
  const auto& f = kFrameStyles[static_cast<std::size_t>(style) % kFrameStyles.size()];
  const Byte edge = con.Attr();
  auto put = [&](int column, int row, Byte c) {
    con.GotoXY(column, row);
    con.SetAttr(edge);
    con.WriteChar(c);
  };
  put(left, top, f[0]);
  con.WriteChar(f[1]);
  con.SetAttr(s.ColorNormal + s.ColorBright);
  con.Write(title);
  // The edge resumes on the title's last cell: the 7 characters of " HELP  " in a frame from
  // column 13 begin at 15, and the edge goes on at 21.
  con.GotoXY(left + 1 + static_cast<int>(title.size()), top);
  con.SetAttr(edge);
  for (int col = left + 1 + static_cast<int>(title.size()); col <= right - 1; ++col) {
    con.WriteChar(f[1]);
  }
  put(right, top, f[2]);
  put(left, bottom, f[6]);
  for (int col = left + 1; col <= right - 1; ++col) con.WriteChar(f[5]);
  put(right, bottom, f[4]);
  for (int row = top + 1; row <= bottom - 1; ++row) {
    put(left, row, f[7]);
    put(right, row, f[3]);
  }
  con.SetAttr(s.ColorNormal);
  const std::string blanks(static_cast<std::size_t>(std::max(0, right - left - 1)), ' ');
  for (int row = top + 1; row <= bottom - 1; ++row) {
    con.GotoXY(left + 1, row);
    con.Write(blanks);
  }
}

void DrawMenuFrame(int left, int top, int right, int bottom, const std::string& title) {
  // The outer frame comes first because it blanks its inside; it leaves ColorNormal set, in which
  // the inner edges are drawn.
  DrawFrame(left, top, right, bottom, 5, "");
  DrawFrame(left + 1, top, right - 1, bottom, 5, title);
}

void WriteAt(int column, int row, const std::string& text, Byte attr) {
  TextConsole& con = Con();
  const Byte saved = con.Attr();
  con.GotoXY(column, row);
  con.SetAttr(attr);
  con.Write(text);
  con.SetAttr(saved);
}

void AlertPause() {
  SoundSignal(2);
  WaitKeyOrTimeout(1000);
}

void ClearEntryRows() {
  TextConsole& con = Con();
  con.SetAttr(State().ColorNormal);
  con.GotoXY(1, 24);
  // The first deletion pulls row 25 up to row 24, the second removes it.
  con.DelLine();
  con.DelLine();
}
