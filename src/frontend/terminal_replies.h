// What a terminal tells about its graphics when asked at start: the kitty query image
// (answered OK only by terminals that speak the kitty graphics protocol, before their
// answer to the device attributes query that follows it), the cell and text-area sizes
// in pixels (ESC [ 16 t, ESC [ 14 t), and the primary device attributes (ESC [ c), which
// list 4 on sixel terminals and, coming last, end the wait. Also the choice of rendering.
#pragma once

#include <string>
#include <string_view>

struct TerminalReplies {
  bool deviceAttributes = false;      // the answer to ESC [ c has arrived
  bool sixel = false;                 // it lists attribute 4
  bool kitty = false;                 // the query image was answered OK before it
  int cellWidth = 0, cellHeight = 0;  // pixels of a cell, 0 when not told
  int areaWidth = 0, areaHeight = 0;  // pixels of the text area, 0 when not told
  std::string other;                  // bytes that answer nothing (keys typed meanwhile)
};

// The queries, in the order the replies rely on; the kitty query only when asked for.
std::string GraphicsQueries(bool withKitty);

TerminalReplies ParseTerminalReplies(std::string_view bytes);

enum class GraphicsRendering { Blocks, Sixel, Kitty };

// `forced` is $QUORVIX_GRAPHICS ("blocks", "sixel" or "kitty"; anything else is ignored);
// without it, kitty where it is spoken, else sixel where it is listed, else blocks.
GraphicsRendering ChooseRendering(const char* forced, const TerminalReplies& replies);
