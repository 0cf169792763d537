// Code page 437 and Unicode: the glyph each CP437 byte shows on a PC screen (control
// bytes 1..31 and 127 show their symbols, 0 shows a blank), and the reverse map for
// text typed in a Unicode terminal.
#pragma once

#include <string>
#include <string_view>

#include "platform/types.h"

char32_t Cp437ToUnicode(Byte c);
// The CP437 byte for a code point; 0 when it has none.
Byte UnicodeToCp437(char32_t u);
std::string Utf8Of(char32_t u);
// A CP437 text as UTF-8, every byte by its glyph.
std::string Cp437ToUtf8(std::string_view cp437);
// A UTF-8 text as CP437; characters without a CP437 glyph become '?'.
std::string Utf8ToCp437(std::string_view utf8);
