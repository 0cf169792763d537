// Basic numeric and text types shared by every subsystem.
// Extended is the 80-bit x87 real the computations use; Single is the 32-bit real of
// data points and curve points. Texts are std::string holding code page 437 bytes.
#pragma once

#include <cstdint>
#include <string>

using Extended = long double;
using Single = float;
using Byte = std::uint8_t;
using Word = std::uint16_t;
using Integer = std::int16_t;
using LongInt = std::int32_t;

// Cuts a text to the stated maximum length, as storing into a length-limited string does.
inline std::string Cut(const std::string& text, std::size_t maxLength) {
  return text.size() > maxLength ? text.substr(0, maxLength) : text;
}
