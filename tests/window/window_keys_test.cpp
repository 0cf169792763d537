/*
 * Checks the two translations from SDL input to PC keyboard bytes: key presses through a table of
 * cases, and typed text directly. The two share the keyboard between them: a press whose character
 * will come as text gives no bytes, and text typed with Ctrl or Alt held gives none either, so one
 * keystroke is not delivered twice.
 */
#include "window/window_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Built from a character list because a string made from a literal would end at the leading zero
// byte.
std::string Ext(int scan) { return std::string{'\0', static_cast<char>(scan)}; }

struct KeyCase {
  SDL_Scancode scancode;
  Uint16 modifiers;
  // Empty when the press itself must deliver nothing.
  std::string bytes;
};

class WindowKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(WindowKey, ComesInPcForm) {
  EXPECT_EQ(PcKeysOfKeyPress(GetParam().scancode, GetParam().modifiers), GetParam().bytes);
}

// The function keys step by one within each modifier's block: F1 is 59, so F10 is 68; Shift starts
// at 84, Ctrl at 94 and Alt at 104, which gives 85 for Shift+F2, 96 for Ctrl+F3 and 107 for
// Alt+F4. Ctrl with a letter gives its place in the alphabet, so Z is 26 (1A).
INSTANTIATE_TEST_SUITE_P(
    Keys, WindowKey,
    ::testing::Values(
        KeyCase{SDL_SCANCODE_F1, KMOD_NONE, Ext(59)}, KeyCase{SDL_SCANCODE_F10, KMOD_NONE, Ext(68)},
        KeyCase{SDL_SCANCODE_F2, KMOD_LSHIFT, Ext(85)},
        KeyCase{SDL_SCANCODE_F3, KMOD_RCTRL, Ext(96)},
        KeyCase{SDL_SCANCODE_F4, KMOD_LALT, Ext(107)},
        KeyCase{SDL_SCANCODE_F12, KMOD_NONE, Ext(134)},
        KeyCase{SDL_SCANCODE_HOME, KMOD_NONE, Ext(71)},
        KeyCase{SDL_SCANCODE_UP, KMOD_NONE, Ext(72)},
        KeyCase{SDL_SCANCODE_PAGEUP, KMOD_NONE, Ext(73)},
        KeyCase{SDL_SCANCODE_LEFT, KMOD_NONE, Ext(75)},
        KeyCase{SDL_SCANCODE_RIGHT, KMOD_NONE, Ext(77)},
        KeyCase{SDL_SCANCODE_END, KMOD_NONE, Ext(79)},
        KeyCase{SDL_SCANCODE_DOWN, KMOD_NONE, Ext(80)},
        KeyCase{SDL_SCANCODE_PAGEDOWN, KMOD_NONE, Ext(81)},
        KeyCase{SDL_SCANCODE_INSERT, KMOD_NONE, Ext(82)},
        KeyCase{SDL_SCANCODE_DELETE, KMOD_NONE, Ext(83)},
        KeyCase{SDL_SCANCODE_LEFT, KMOD_LCTRL, Ext(115)},
        KeyCase{SDL_SCANCODE_RIGHT, KMOD_LCTRL, Ext(116)},
        KeyCase{SDL_SCANCODE_HOME, KMOD_LCTRL, Ext(119)},
        KeyCase{SDL_SCANCODE_PAGEDOWN, KMOD_LCTRL, Ext(118)},
        KeyCase{SDL_SCANCODE_Q, KMOD_LALT, Ext(16)}, KeyCase{SDL_SCANCODE_M, KMOD_RALT, Ext(50)},
        KeyCase{SDL_SCANCODE_A, KMOD_LALT, Ext(30)}, KeyCase{SDL_SCANCODE_1, KMOD_LALT, Ext(120)},
        KeyCase{SDL_SCANCODE_0, KMOD_LALT, Ext(129)}, KeyCase{SDL_SCANCODE_C, KMOD_LCTRL, "\x03"},
        KeyCase{SDL_SCANCODE_A, KMOD_RCTRL, "\x01"}, KeyCase{SDL_SCANCODE_Z, KMOD_LCTRL, "\x1A"},
        KeyCase{SDL_SCANCODE_RETURN, KMOD_NONE, "\r"},
        KeyCase{SDL_SCANCODE_KP_ENTER, KMOD_NONE, "\r"},
        KeyCase{SDL_SCANCODE_ESCAPE, KMOD_NONE, "\x1B"},
        KeyCase{SDL_SCANCODE_BACKSPACE, KMOD_NONE, "\b"},
        KeyCase{SDL_SCANCODE_TAB, KMOD_NONE, "\t"}, KeyCase{SDL_SCANCODE_TAB, KMOD_LSHIFT, Ext(15)},
        KeyCase{SDL_SCANCODE_KP_8, KMOD_NONE, Ext(72)},
        KeyCase{SDL_SCANCODE_KP_PERIOD, KMOD_NONE, Ext(83)},
        KeyCase{SDL_SCANCODE_KP_4, KMOD_LCTRL, Ext(115)},
        KeyCase{SDL_SCANCODE_KP_8, KMOD_NUM, ""},  // with Num Lock, the digit comes as text
        // Typed text arrives as text, once.
        KeyCase{SDL_SCANCODE_A, KMOD_NONE, ""}, KeyCase{SDL_SCANCODE_A, KMOD_LSHIFT, ""},
        KeyCase{SDL_SCANCODE_5, KMOD_NONE, ""}, KeyCase{SDL_SCANCODE_SPACE, KMOD_NONE, ""},
        KeyCase{SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, ""}));

TEST(WindowText, TypedTextIsCp437UnlessCtrlOrAltIsHeld) {
  EXPECT_EQ(PcKeysOfText("Ab 1", KMOD_NONE), "Ab 1");
  EXPECT_EQ(PcKeysOfText("\xC3\xA9", KMOD_NONE), "\x82");    // é
  EXPECT_EQ(PcKeysOfText("\xC2\xB2", KMOD_LSHIFT), "\xFD");  // ²
  // The key press has already delivered Alt+Q as 0, 16 and Ctrl+C as 3.
  EXPECT_EQ(PcKeysOfText("q", KMOD_LALT), "");
  EXPECT_EQ(PcKeysOfText("c", KMOD_LCTRL), "");
}

}  // namespace
