// Text and number entry. EditLine edits a copy of a text on the screen and gives it back
// on Enter; on Esc the text is unchanged and status becomes -1 (a non-zero status on
// entry is the starting cursor position). Only codes 32..126 can be typed. The number
// fields show the current value, read a line, and store the converted number; an empty
// line keeps the value and an unconvertible one is asked for again.
#pragma once

#include <string>

#include "platform/types.h"

void EditLine(std::string& text, int column, int row, int maxLength, Integer& status,
              bool upperCase);
bool FileExists(const std::string& name);
bool CanCreateFile(const std::string& name);
// True when saving under name would replace a file of the user's (the question to ask
// before overwriting); installed data does not count.
bool SaveReplacesFile(const std::string& name);
void EnterExistingFileName(std::string& name, int column, int row, bool& ok);
// Stores a number truncated toward zero as the low 16 bits of its 32-bit value (0 beyond
// the 32-bit range).
void EnterInteger(Integer& value);
// As EnterInteger, but a number the 16-bit value cannot hold (beyond -32768 to 32767) is
// asked for again as an unconvertible one is, so the value stored is the one typed.
void EnterInt16(Integer& value);
void EnterReal(Extended& value);

// The console's line input at the cursor: typed characters are echoed, Backspace
// deletes, Enter ends the line (not echoed).
std::string ReadConsoleLine(std::size_t maxLength = 127);
