// Screen dumps of scripted runs. Text mode gives two files: "<base>.txt" with the 25 rows
// of 80 cells as UTF-8 (each cell's CP437 glyph, every row ended by "\n"), and
// "<base>.attr" with the same 25 rows, each cell's attribute as two lower-case hex digits
// (160 digits and "\n" per row, e.g. "1f" for bright white on blue). Graphics mode gives
// "<base>.png" instead: the visual page, RGB through the canvas palette.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "display/console.h"
#include "display/graph.h"
#include "platform/types.h"

std::string ScreenText(const TextConsole& console);
std::string ScreenAttributes(const TextConsole& console);

// Width * height RGB triples, row by row from the top, of the colour of each pixel.
std::vector<Byte> RgbImage(int width, int height, const std::function<Rgb(int x, int y)>& pixel);
// The canvas's visual page as an RGB image.
std::vector<Byte> VisualPageImage(const GraphicsCanvas& canvas);

// Writes the dump files for the console, or the PNG when the canvas is in graphics mode
// (canvas may be null). Returns false with a message when a file cannot be written.
bool WriteScreenDump(const std::string& base, const TextConsole& console,
                     const GraphicsCanvas* canvas, std::string& error);
