// The window's picture of the program, as XRGB pixels (0x00RRGGBB): the text mode as
// 80x25 cells of the 8x16 VGA font (640x400) in the PC's 16 colours, blinking cells and
// the cursor shown only in the "on" half of the blink; or the graphics page pixel for
// pixel through the canvas palette.
#pragma once

#include <cstdint>
#include <vector>

#include "display/console.h"
#include "display/graph.h"

struct WindowPicture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // row by row from the top
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

constexpr int kTextPictureWidth = TextConsole::kCols * 8;
constexpr int kTextPictureHeight = TextConsole::kRows * 16;

// blinkOn: the half of the blink period in which blinking text and the cursor show.
void DrawTextPicture(const TextConsole& console, bool blinkOn, WindowPicture& picture);
// The visual page of the canvas, its size (640x480 on VGA, 720x348 on Hercules).
void DrawGraphicsPicture(const GraphicsCanvas& canvas, WindowPicture& picture);
