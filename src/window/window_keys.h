// The window's keys in PC form (a byte, or 0 and a PC scan code): a key press, by its SDL
// scan code and the modifiers held, gives the function, cursor and editing keys, Enter,
// Esc, Backspace and Tab (the keypad's cursor keys without Num Lock too), and every Ctrl
// and Alt combination (Ctrl+C is byte 3, the break
// key); typed text gives its CP437 bytes. A key press that is typed text gives nothing,
// so each key arrives once.
#pragma once

#include <SDL_keyboard.h>
#include <SDL_scancode.h>

#include <string>

std::string PcKeysOfKeyPress(SDL_Scancode scancode, Uint16 modifiers);
// Typed text (UTF-8) while neither Ctrl nor Alt is held; a character without a CP437 glyph
// comes as "?".
std::string PcKeysOfText(const std::string& utf8, Uint16 modifiers);
