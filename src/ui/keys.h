// One-byte key codes. An extended key whose PC scan code lies in 32..126 comes as
// 128 + scan code; one outside that range as the bare scan code (Alt+Q is 16).
#pragma once

#include "platform/types.h"

constexpr Byte KeyBackspace = 8;
constexpr Byte KeyTab = 9;
constexpr Byte KeyEnter = 13;
constexpr Byte KeyEsc = 27;
constexpr Byte KeyF1 = 187;
constexpr Byte KeyF2 = 188;
constexpr Byte KeyF10 = 196;
constexpr Byte KeyHome = 199;
constexpr Byte KeyUp = 200;
constexpr Byte KeyPgUp = 201;
constexpr Byte KeyLeft = 203;
constexpr Byte KeyRight = 205;
constexpr Byte KeyEnd = 207;
constexpr Byte KeyDown = 208;
constexpr Byte KeyPgDn = 209;
constexpr Byte KeyIns = 210;
constexpr Byte KeyDel = 211;
constexpr Byte KeyAltF4 = 235;  // also what closing the window types

// The key code of a scan code that followed a 0 byte.
constexpr Byte ExtendedKeyCode(Byte scan) {
  return (scan >= 32 && scan <= 126) ? static_cast<Byte>(scan + 128) : scan;
}

// Waits for a key and returns its code.
Byte ReadKeyCode();

// ASCII upper case; other codes unchanged.
constexpr Byte UpCase(Byte c) { return (c >= 'a' && c <= 'z') ? static_cast<Byte>(c - 32) : c; }
