/*
 * Fits texts to fixed columns and strips blanks; at width 5, PadRight turns "abcdef" into "abcd"
 * and a blank, so neighbouring columns stay apart.
 */
#include "text/text_fields.h"

std::string PadRight(const std::string& text, int width) {
  if (width <= 0) return {};
  std::string out = text.substr(0, static_cast<std::size_t>(width - 1));
  out.resize(static_cast<std::size_t>(width), ' ');
  return out;
}

std::string TrimBlanks(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}
