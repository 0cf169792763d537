// Colours of the PC screen on a terminal: the VGA text palette, and the terminal colour
// number that shows an RGB colour best for the colours a terminal offers (direct RGB, the
// xterm 256-colour palette, the 16 ANSI colours, or 8 ANSI colours with bold for bright).
// The 256-colour choice uses only the colour cube and the grey ramp (16..255), whose
// values are fixed, so brown stays brown whatever the user's theme does to 0..15.
#pragma once

#include <array>

#include "display/graph.h"
#include "platform/types.h"

enum class ColorDepth { Mono, Ansi8, Ansi16, Xterm256, Direct };

// The 16 colours of the PC text screen (0 black, 1 blue, ..., 6 brown, 7 light grey,
// 8..15 their bright forms).
const std::array<Rgb, 16>& VgaPalette();

// The depth of a terminal with `colors` colours (ncurses COLORS).
ColorDepth DepthOf(int colors);

// The ANSI colour (0..15) of a PC colour number (0..15): PC and ANSI order red and blue
// the other way round.
int AnsiOfPcColor(int pc);

// The xterm 256-colour number (16..255) nearest to a colour.
int NearestXterm256(Rgb rgb);

struct TermColor {
  int number = 0;     // terminal colour number
  bool bold = false;  // only on 8-colour terminals: the bright half of the palette
};

// The terminal colour that shows a colour at a depth; on 8-colour and mono terminals the
// nearest of the 16 PC colours decides, its bright half asking for bold.
TermColor TerminalColorOf(Rgb rgb, ColorDepth depth);
