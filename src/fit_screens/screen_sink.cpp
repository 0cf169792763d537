/*
 * Prints report pages on the 80 by 25 text console, turning the ink of a piece into an attribute
 * from the colours held in the program state.
 */
#include "fit_screens/screen_sink.h"

#include "display/console.h"
#include "state/program_state.h"

namespace {

Byte InkAttr(Ink ink) {
  const ProgramState& s = State();
  switch (ink) {
    case Ink::Bright:
      return static_cast<Byte>(s.ColorNormal + s.ColorBright);
    case Ink::Heading:
      return static_cast<Byte>(s.ColorHeading + s.ColorBright);
    case Ink::Normal:
      break;
  }
  return s.ColorNormal;
}

}  // namespace

void ScreenSink::StartPage() {
  TextConsole& con = Con();
  con.Window(1, 1, 80, 25);
  con.ClrScr();
}

void ScreenSink::WriteLine(const ReportLine& line) {
  TextConsole& con = Con();
  for (const ReportPiece& piece : line) {
    con.SetAttr(InkAttr(piece.ink));
    con.Write(piece.text);
  }
  // Without this the last piece's colour would stay set for later writing.
  con.SetAttr(State().ColorNormal);
  con.WriteLn();
}
