/*
 * Switches the screen between text and graphics and paints the key help below the plots.
 * EnterGraphics leaves the detected driver in ProgramState, and LeaveGraphics reads it there to
 * choose between a plain mode restore and the Hercules port sequence. Window 1 ends above the
 * status band, so plots laid out in it stay clear of the help text.
 */
#include "graphics/graph_mode.h"

#include "display/graph.h"
#include "graphics/world_window.h"
#include "platform/services.h"
#include "state/program_state.h"

namespace {

// The canvas carries every driver, so the directory for driver files is never searched.
const std::string kDriverDirectory;

constexpr unsigned kHerculesSettleMs = 200;
constexpr int kStatusBandRows = 10;

[[noreturn]] void CannotLink(const std::string& what, const std::string& name, int code) {
  Terminate(0, "Cannot link " + what + ": " + name + "\n" + GraphicsCanvas::GraphErrorMsg(code) +
                   " program aborted!!!\n");
}

void InstallColourValues() {
  ProgramState& s = State();
  s.GraphColor1 = 3;
  s.GraphColor2 = 11;
  s.GraphColor3 = 10;
  s.GraphColor4 = 7;
  s.GraphColor5 = 14;
  s.GraphColor6 = 9;
  s.GraphColor7 = 12;
  constexpr Integer kTable[] = {12, 6, 10, 1, 13, 4, 14, 2, 9, 5};
  for (int i = 1; i <= 10; ++i) s.GraphColorTable[i] = kTable[i - 1];
  s.ColorStatus = 116;
  s.ColorHeading = 2;
}

void StartOrResumeGraphics() {
  ProgramState& s = State();
  GraphicsCanvas& g = Graph();
  // Driver 0 asks InitGraph to detect the adapter. Its choice comes back through the two locals,
  // and once the stored driver is no longer 0, later calls just set the stored mode again.
  if (s.GraphDriver == 0) {
    int driver = s.GraphDriver, mode = s.GraphMode;
    g.InitGraph(driver, mode, kDriverDirectory);
    s.GraphDriver = static_cast<Integer>(driver);
    s.GraphMode = static_cast<Integer>(mode);
  } else {
    g.SetGraphMode(s.GraphMode);
  }
}

// Shows Hercules page 1 and turns the video on after the mode switch.
void ShowHerculesGraphicsPage() {
  GraphicsCanvas& g = Graph();
  g.SetActivePage(2);
  g.SetVisualPage(2);
  // 0x82 and 0x8A differ only in bit 3, so the second write, after the delay, changes nothing but
  // the video switch.
  g.PortWrite(kHerculesModePort, 0x82);
  Delay(kHerculesSettleMs);
  g.PortWrite(kHerculesModePort, 0x8A);
}

void DrawStatusBand(int color) {
  GraphicsCanvas& g = Graph();
  const int saved = g.GetColor();
  g.SetColor(color);
  for (int y = g.GetMaxY() - (kStatusBandRows - 1); y <= g.GetMaxY(); ++y) {
    g.Line(1, y, g.GetMaxX(), y);
  }
  g.SetColor(saved);
}

}  // namespace

// The table is stored from index 1.
Integer GraphTableColor(int entry) { return State().GraphColorTable[entry + 1]; }

bool IsMonochromeDriver(int driver) {
  return driver == bgi::kEGAMono || driver == bgi::kHercMono || driver == bgi::kATT400 ||
         driver == bgi::kPC3270;
}

void RegisterDriversAndFonts() {
  GraphicsCanvas& g = Graph();
  for (const char* name : {"EGA/VGA", "Herc"}) {
    const int r = g.RegisterBGIdriver(name);
    if (r < 0) CannotLink("driver", name, r);
  }
  for (const char* name : {"Gothic", "SansSerif", "Small", "Triplex"}) {
    const int r = g.RegisterBGIfont(name);
    if (r < 0) CannotLink("font", name, r);
  }
}

void EnterGraphics() {
  StartOrResumeGraphics();
  const int driver = State().GraphDriver;
  if (driver == bgi::kHercMono) ShowHerculesGraphicsPage();
  GraphicsCanvas& g = Graph();
  g.SetViewPort(1, 1, g.GetMaxX(), g.GetMaxY(), true);
  // With GetMaxY() at 479 the window ends at row 468 and the band starts at row 470, leaving row
  // 469 free. World 1 has to be selected before window 1, because SelectWindow computes the
  // transform from the current world.
  DefineWindow(1, 1, 1, g.GetMaxX(), g.GetMaxY() - 11);
  DefineWorld(1, 0.0f, 0.0f, 1.0f, 1.0f);
  SelectWorld(1);
  SelectWindow(1);
  if (!IsMonochromeDriver(driver)) InstallColourValues();
}

void LeaveGraphics(Byte modeByte) {
  GraphicsCanvas& g = Graph();
  if (State().GraphDriver != bgi::kHercMono) {
    g.RestoreCrtMode();
    return;
  }
  g.PortWrite(kHerculesModePort, modeByte);
  g.RestoreCrtMode();
  g.PortWrite(kHerculesModePort, 0x20);
  Delay(kHerculesSettleMs);
  g.PortWrite(kHerculesModePort, 0x28);
}

// Puts back the drawing colour but not the text style or justification, so a caller that draws
// text afterwards must set its own.
void ShowGraphStatus(const std::string& text) {
  GraphicsCanvas& g = Graph();
  const int saved = g.GetColor();
  DrawStatusBand(State().GraphColor4);
  g.SetTextJustify(bgi::LeftText, bgi::BottomText);
  g.SetTextStyle(bgi::DefaultFont, bgi::HorizDir, 1);
  g.SetColor(0);
  g.OutTextXY(1, g.GetMaxY(), Cut(text, 255));
  g.SetColor(saved);
}

void ClearGraphStatus() { DrawStatusBand(0); }
