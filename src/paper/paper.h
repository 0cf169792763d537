// What a dot-matrix printer puts on paper for the bytes it receives, as ink rectangles on
// sheets of fanfold paper (8.5 by 11 inches). The printer understood is the one the
// program drives: text at 10 characters an inch in lines of 1/6 inch, the PC character
// set drawn with the 8x16 VGA font; CR, LF, FF, BS and TAB; ESC "J" n (paper feed of
// n/216 inch); ESC "$" n (head to n/60 inch from the left margin); ESC "*" m n (24-needle
// bit image, needles 1/180 inch apart, 60, 120, 90, 180 or 360 dots an inch by m: 32, 33,
// 38, 39, 40) and ESC "L" n (8-needle bit image, 120 dots an inch, needles 1/72 inch
// apart); in a bit image the first byte of a column holds the top needles, bit 7 the top.
// Other escape sequences are skipped with their one command byte; other control bytes
// are ignored. FF moves the paper to the next top of form, the head's home on the next
// sheet (one whole sheet from a top of form). Text wraps at 8 inches: a character that
// would pass the 80th column goes first on a new line. Paper running past the sheet goes
// on the next.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace paper {
constexpr double kWidth = 8.5, kHeight = 11.0;          // inches
constexpr double kLeftMargin = 0.25, kTopMargin = 0.5;  // where the head's home lies
constexpr double kLineHeight = 1.0 / 6, kCharWidth = 1.0 / 10;
constexpr double kLineWidth = 8.0;
}  // namespace paper

struct InkRect {
  double x, y, width, height;  // inches from the sheet's top-left corner
};

struct Sheet {
  std::vector<InkRect> ink;
};

// Prints the bytes and hands each sheet to `done` as soon as the paper has left it, in
// order (the paper only moves on, so a sheet the head has left is finished): at least one
// sheet, blank ones between inked ones too, none after the last sheet with ink. Only the
// sheets under the head are kept meanwhile. Returns the number of sheets handed on.
int PrintSheetBySheet(const std::string& bytes, const std::function<void(const Sheet&)>& done);

// The sheets the bytes fill, all at once.
std::vector<Sheet> PrintOnPaper(const std::string& bytes);
