// What a terminal tells about its graphics when asked at start, in two rounds. First the
// kitty query image (answered OK only by terminals that speak the kitty graphics protocol,
// before their answer to the device attributes query that follows it), the cell and
// text-area sizes in pixels (ESC [ 16 t, ESC [ 14 t) and the primary device attributes
// (ESC [ c), which list 4 on sixel terminals and, coming last, end the wait. Every terminal
// answers that one, tmux and screen included, so the wait for it needs no short cut-off.
// Then, only where sixel is listed (other terminals may complain about them), the number of
// sixel colour registers and the largest sixel image, again ended by the device attributes.
// Also the choice of rendering.
#pragma once

#include <string>
#include <string_view>

struct TerminalReplies {
  bool deviceAttributes = false;        // the answer to ESC [ c has arrived
  int deviceAttributeAnswers = 0;       // how many times it has arrived
  bool sixel = false;                   // it lists attribute 4
  bool kitty = false;                   // the query image was answered OK before it
  int cellWidth = 0, cellHeight = 0;    // pixels of a cell, 0 when not told
  int areaWidth = 0, areaHeight = 0;    // pixels of the text area, 0 when not told
  int colorRegisters = 0;               // sixel colour registers, 0 when not told
  int sixelWidth = 0, sixelHeight = 0;  // the largest sixel image, 0 when not told
  std::string other;                    // bytes that answer nothing (keys typed meanwhile)
};

// The first round's queries, in the order the replies rely on; the kitty query only when
// asked for.
std::string GraphicsQueries(bool withKitty);

// The second round, for sixel terminals: colour registers and largest image, each asked in
// the three-parameter form (ESC [ ? 2 ; 1 ; 0 S, the only one xterm answers) and in the
// two-parameter form that some other terminals take, then the device attributes.
std::string SixelQueries();

// A terminal multiplexer (tmux, screen) sits between the program and the terminal: it shows
// a kitty query as a window title, so none is sent there. `term`, `tmux` and `sty` are
// $TERM, $TMUX and $STY (null when unset).
bool InsideMultiplexer(const char* term, const char* tmux, const char* sty);

// The largest sixel image the terminal takes: its answer, else xterm's default 1000x1000.
struct PixelSize {
  int width = 0, height = 0;
};
PixelSize SixelLimit(const TerminalReplies& replies);

TerminalReplies ParseTerminalReplies(std::string_view bytes);

enum class GraphicsRendering { Blocks, Sixel, Kitty };

// `forced` is $QUORVIX_GRAPHICS ("blocks", "sixel" or "kitty"; anything else is ignored);
// without it, kitty where it is spoken, else sixel where it is listed (and the terminal has
// the 16 colour registers the page needs, when it tells), else blocks.
GraphicsRendering ChooseRendering(const char* forced, const TerminalReplies& replies);
