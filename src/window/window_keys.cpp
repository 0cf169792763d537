/*
 * Turns SDL key events into the byte strings a PC program reads. PcKeysOfKeyPress tries letters,
 * digits and function keys first, then the keypad and cursor tables, then a few single keys, and
 * the first match decides. An empty result means that the press has no PC form here or comes again
 * as typed text, which PcKeysOfText converts. The two must stay complementary, or a key arrives
 * twice or is lost.
 */
#include "window/window_keys.h"

#include "text/cp437.h"

namespace {

// The braces build a two-byte string; a "\0" literal would end at its first byte and lose the
// prefix.
std::string ExtendedKey(int scan) { return std::string{'\0', static_cast<char>(scan)}; }

// PC scan codes of the letters a..z, for Alt+letter.
constexpr unsigned char kLetterScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                           49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

struct NavigationKey {
  SDL_Scancode scancode;
  int plain, ctrl;  // PC scan codes; 0: the same as plain
};
constexpr NavigationKey kNavigation[] = {
    {SDL_SCANCODE_HOME, 71, 119},  {SDL_SCANCODE_UP, 72, 141},       {SDL_SCANCODE_PAGEUP, 73, 132},
    {SDL_SCANCODE_LEFT, 75, 115},  {SDL_SCANCODE_RIGHT, 77, 116},    {SDL_SCANCODE_END, 79, 117},
    {SDL_SCANCODE_DOWN, 80, 145},  {SDL_SCANCODE_PAGEDOWN, 81, 118}, {SDL_SCANCODE_INSERT, 82, 146},
    {SDL_SCANCODE_DELETE, 83, 147}};

// The keypad's digits and point without Num Lock: the cursor and editing keys they carry.
struct KeypadKey {
  SDL_Scancode keypad, navigation;
};
constexpr KeypadKey kKeypad[] = {
    {SDL_SCANCODE_KP_7, SDL_SCANCODE_HOME},   {SDL_SCANCODE_KP_8, SDL_SCANCODE_UP},
    {SDL_SCANCODE_KP_9, SDL_SCANCODE_PAGEUP}, {SDL_SCANCODE_KP_4, SDL_SCANCODE_LEFT},
    {SDL_SCANCODE_KP_6, SDL_SCANCODE_RIGHT},  {SDL_SCANCODE_KP_1, SDL_SCANCODE_END},
    {SDL_SCANCODE_KP_2, SDL_SCANCODE_DOWN},   {SDL_SCANCODE_KP_3, SDL_SCANCODE_PAGEDOWN},
    {SDL_SCANCODE_KP_0, SDL_SCANCODE_INSERT}, {SDL_SCANCODE_KP_PERIOD, SDL_SCANCODE_DELETE}};

// F1..F10 plain 59.., Shift 84.., Ctrl 94.., Alt 104..; F11 and F12 133/134, 135/136,
// 137/138, 139/140.
std::string FunctionKey(int n, bool shift, bool ctrl, bool alt) {
  // Alt wins over Ctrl and Ctrl over Shift: Ctrl+Alt+F3 gives 104 + 3 - 1 = 106.
  if (n <= 10) return ExtendedKey((alt ? 104 : ctrl ? 94 : shift ? 84 : 59) + n - 1);
  return ExtendedKey((alt ? 139 : ctrl ? 137 : shift ? 135 : 133) + n - 11);
}

std::string LetterKey(int index, bool ctrl, bool alt) {
  if (alt) return ExtendedKey(kLetterScan[index]);
  // Index 0 is a, so Ctrl+C is 2 + 1 = byte 3.
  if (ctrl) return std::string(1, static_cast<char>(index + 1));
  return {};  // typed text
}

std::string DigitKey(SDL_Scancode scancode, bool alt) {
  if (!alt) return {};
  // Alt+1 .. Alt+9 are 120..128, Alt+0 129.
  const int digit = scancode == SDL_SCANCODE_0 ? 10 : scancode - SDL_SCANCODE_1 + 1;
  return ExtendedKey(119 + digit);
}

}  // namespace

std::string PcKeysOfKeyPress(SDL_Scancode scancode, Uint16 modifiers) {
  const bool shift = modifiers & KMOD_SHIFT, ctrl = modifiers & KMOD_CTRL,
             alt = modifiers & KMOD_ALT;
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
    return LetterKey(scancode - SDL_SCANCODE_A, ctrl, alt);
  }
  // SDL numbers the digit row 1 to 9 and then 0, so this range covers all ten keys.
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0) return DigitKey(scancode, alt);
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) {
    return FunctionKey(scancode - SDL_SCANCODE_F1 + 1, shift, ctrl, alt);
  }
  // Must run before the navigation lookup, which knows no keypad codes. With Num Lock on, the
  // keypad digits match nothing below and are left to the text input.
  if (!(modifiers & KMOD_NUM)) {
    for (const KeypadKey& key : kKeypad) {
      if (key.keypad == scancode) scancode = key.navigation;
    }
  }
  for (const NavigationKey& key : kNavigation) {
    // Shift and Alt make no difference here: Alt+Left gives 75, just as Left does.
    if (key.scancode == scancode) return ExtendedKey(ctrl ? key.ctrl : key.plain);
  }
  switch (scancode) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return ctrl ? "\n" : "\r";
    case SDL_SCANCODE_ESCAPE:
      return "\x1B";
    case SDL_SCANCODE_BACKSPACE:
      return ctrl ? "\x7F" : "\b";
    case SDL_SCANCODE_TAB:
      return shift ? ExtendedKey(15) : "\t";
    default:
      return {};
  }
}

std::string PcKeysOfText(const std::string& utf8, Uint16 modifiers) {
  // PcKeysOfKeyPress has already answered for these combinations, so their text would be a second
  // key.
  if (modifiers & (KMOD_CTRL | KMOD_ALT)) return {};
  return Utf8ToCp437(utf8);
}
