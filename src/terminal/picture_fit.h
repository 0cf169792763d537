// Where the graphics page goes on the terminal's text area, keeping its aspect (square
// pixels): as sixels, scaled by a whole factor when one fits, so that every line of the
// page keeps one width, else shrunk; as a picture the terminal scales itself (kitty) or as
// blocks, over a number of cells. Pictures are centred in the area.
#pragma once

#include "terminal/terminal_replies.h"

struct CellBox {
  int column = 0, row = 0;    // the top-left cell, from 0
  int columns = 0, rows = 0;  // cells covered
  bool operator==(const CellBox&) const = default;
};

struct SixelFit {
  int width = 0, height = 0;  // pixels of the scaled picture
  int column = 0, row = 0;    // the cell where it starts
  bool operator==(const SixelFit&) const = default;
};

// The area is columns x rows cells of cellWidth x cellHeight pixels, and the sixel image
// may not exceed `limit`. Scales by the largest whole factor that fits, or shrinks
// keeping the aspect when not even the picture's own size fits.
SixelFit FitSixel(int width, int height, int columns, int rows, int cellWidth, int cellHeight,
                  PixelSize limit);

// The cells a width x height picture covers when scaled to fill the area keeping its aspect.
// At least `minColumns` columns (as far as there are), so that text over the picture keeps
// room: the aspect gives way there.
CellBox FitCells(int width, int height, int columns, int rows, int cellWidth, int cellHeight,
                 int minColumns = 0);

// The cells for a picture shown smaller than its own size, with its 8x8 texts as terminal
// characters over it: FitCells with at least `textColumns` columns, whose pixels
// (columns * cellWidth by rows * cellHeight) stay within `limit`, centred in the area. No
// columns when the limit leaves fewer than `textColumns`.
CellBox FitTextCells(int width, int height, int columns, int rows, int cellWidth, int cellHeight,
                     int textColumns, PixelSize limit);
