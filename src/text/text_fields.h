// Fixed-width text fields of reports, tables and files: padding to a width and trimming
// the blanks around a value. Texts are CP437 bytes; a blank is the space character.
#pragma once

#include <string>

// The first width - 1 characters of the text, then blanks to exactly width characters.
std::string PadRight(const std::string& text, int width);
// The text without its leading and trailing blanks.
std::string TrimBlanks(const std::string& text);
