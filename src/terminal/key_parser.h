// Terminal input to PC keys: the bytes a terminal sends (UTF-8 text, control bytes, escape
// sequences of xterm, tmux, rxvt and the Linux console) become the PC key bytes the program
// reads: a character as its CP437 byte, an extended key as 0 and its PC scan code (F1 0 59,
// Ctrl+Left 0 115, Alt+Q 0 16); Backspace (127 or 8) is 8, Ctrl+C stays 3. Terminal replies,
// unknown sequences and characters without a CP437 glyph are dropped.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

struct ParsedKeys {
  std::string keys;      // PC key bytes
  std::size_t used = 0;  // input bytes consumed; the rest starts an unfinished sequence
};

// With `complete` false, an escape sequence or UTF-8 character cut off at the end of the
// input is left unused so that the next bytes can finish it. With `complete` true (no
// more bytes came within the escape delay) it is taken as it stands: a lone Esc byte is
// the Esc key.
ParsedKeys ParseTerminalKeys(std::string_view input, bool complete);
