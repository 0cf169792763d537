/*
 * Draws three captions placed by the size of the graphics screen, waits for one key and goes back
 * to text mode.
 */
#include "program/title_screen.h"

#include "display/graph.h"
#include "graphics/graph_mode.h"
#include "state/program_state.h"
#include "ui/keys.h"

namespace {

const char kVersionLine[] = "Version 0.1";

// Sets font, colour and justification on every call, so no caption depends on the one drawn before
// it.
void Caption(int font, int size, int color, int horiz, int vert, int x, int y,
             const std::string& text) {
  GraphicsCanvas& g = Graph();
  g.SetTextStyle(font, bgi::HorizDir, size);
  g.SetColor(color);
  g.SetTextJustify(horiz, vert);
  g.OutTextXY(x, y, text);
}

}  // namespace

void ShowTitleScreen() {
  using namespace bgi;
  EnterGraphics();
  const ProgramState& s = State();
  const int maxX = Graph().GetMaxX(), maxY = Graph().GetMaxY();
  // The product comes first because the division is in integers: a maxX of 639 gives 191.
  Caption(SmallFont, 6, s.GraphColor4, CenterText, CenterText, maxX * 3 / 10, maxY * 22 / 25,
          kVersionLine);
  Caption(GothicFont, 10, s.GraphColor2, CenterText, CenterText, maxX / 2, maxY / 3, "Quorvix");
  Caption(SmallFont, 4, s.GraphColor1, RightText, BottomText, maxX - 3, maxY - 3, "press any key");
  ReadKeyCode();  // the whole key, so an extended key leaves no scan code behind
  LeaveGraphics(130);
}
