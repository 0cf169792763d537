// The help viewer: the text of one menu entry from the help file "Quorvix.HLP", keyed by
// the menu's section character and the entry's letter, shown in a framed window until a
// key is pressed or the time runs out. The caller redraws its screen afterwards.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"

void ShowHelp(char section, char letter);

// The text lines of a section and letter (without their marker characters); none when
// no header matches or the matching header is the file's last line.
std::optional<std::vector<std::string>> FindHelpText(TextReader& file, char section, char letter);
