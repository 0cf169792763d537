// Sixel images: a picture of colour numbers as the DEC sixel control string that terminals
// with sixel graphics draw in pixels at the cursor. Colour number c is colour register c,
// defined from the palette for the colours the picture uses; runs of four or more equal
// sixels are run-length coded. The raster attributes give a 1:1 pixel aspect.
#pragma once

#include <string>
#include <vector>

#include "display/graph.h"
#include "pictures/indexed_image.h"

// `palette` covers every colour number in the picture.
std::string EncodeSixel(const IndexedImage& image, const std::vector<Rgb>& palette, int clear = -1);
