// Key scripts for scripted runs: text whose plain characters (UTF-8) are typed as their
// CP437 bytes and whose names in angle brackets are keys (<Enter>, <F1>, <Ctrl+Left>,
// <Alt+Q>, <Lt> for "<"), screen dumps (<Dump>, <Snap>) or <Async>, which marks the next
// key as pressed while the program is busy. Line ends in the text are not keys. Parsing
// fails with a message naming the line for an unknown name, an unclosed "<", or a
// character that has no CP437 byte.
#pragma once

#include <string>
#include <string_view>
#include <vector>

enum class ScriptItemKind { Key, Dump, Snap };

struct ScriptItem {
  ScriptItemKind kind = ScriptItemKind::Key;
  std::string bytes;   // a key in PC form: one byte, or 0 and the scan code
  bool async = false;  // the key is pressed while the program computes
  bool operator==(const ScriptItem&) const = default;
};

// The bytes of a bracketed key name without its brackets ("F1" gives 0 59); names are
// matched without regard to case. Empty when the name is no key.
std::string KeyNameBytes(std::string_view name);

bool ParseKeyScript(std::string_view text, std::vector<ScriptItem>& items, std::string& error);
