// The options: the OPTIONS menu that shows and changes them, and the options file, 16
// text lines whose values start at column 30, read by position only. Saving and loading
// gives back every value the options hold: names of any stored length, limits of any
// 16-bit value.
#pragma once

#include <string>
#include <vector>

#include "state/program_state.h"

// The 16 lines of the options file for a set of options.
std::vector<std::string> OptionsFileLines(const OptionSet& options);
// Reads options from the lines of an options file (missing lines change nothing).
void ApplyOptionsFileLines(const std::vector<std::string>& lines, OptionSet& options);
// Reads options from the first 16 lines of an options file.
void ReadOptionsText(TextReader& file, OptionSet& options);

void RunOptionsMenu();
void SaveOptions();
void LoadOptions();
// Reads the options file named by OptionsFileName if it exists; no message, no log line.
void LoadOptionsQuietly();
