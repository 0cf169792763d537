// The kitty graphics protocol: an RGB picture (3 bytes a pixel, row by row), raw or
// zlib-compressed, sent as base64 in chunks of at most 4096 characters, shown at the
// cursor scaled to a number of cells, without moving the cursor, and replacing the earlier
// picture of the same image id; under the text (z-index -1), so that characters written over
// the picture show on it. Replies of the terminal are switched off.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "display/graph.h"
#include "pictures/indexed_image.h"

std::string Base64(std::string_view bytes);

// The control strings that transmit and show the picture; `data` is the RGB bytes, or
// their zlib stream when `compressed`.
std::string KittyImage(std::string_view data, int width, int height, int columns, int rows,
                       int imageId, bool compressed = false);

// The control string that removes every picture from the screen and the terminal's memory.
std::string KittyDeleteAll();

// A picture of colour numbers as KittyImage of its zlib-compressed RGB bytes (raw when
// compression fails), over columns x rows cells.
std::string KittyPicture(const IndexedImage& picture, const std::array<Rgb, 16>& palette,
                         int columns, int rows, int imageId);
