// Writes an 8-bit RGB image as a PNG file with libpng. The pixels are given row by row
// from the top, three bytes (red, green, blue) each, width * height * 3 bytes in all.
// Returns false with a message when the sizes do not match or the file cannot be written.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

bool WritePng(const std::string& path, int width, int height, const std::vector<Byte>& rgb,
              std::string& error);
