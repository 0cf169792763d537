// The byte sequences a dot-matrix printer receives for a graphics dump: start and end,
// paper feed, head position and the bit-image lines of the 8- and 24-needle modes.
// Printer types: 1 8-needle draft, 2 8-needle double strike, 3 24-needle draft,
// 4 24-needle high quality. Counts travel as 16-bit values, low byte first.
#pragma once

#include <string>

#include "platform/types.h"

namespace printer_type {
constexpr Integer kEightDraft = 1, kEightHighQuality = 2, kTwentyFourDraft = 3,
                  kTwentyFourHighQuality = 4;
}  // namespace printer_type

// Printer types 3 and 4 drive 24 needles; every other type is taken as 8 needles.
bool IsTwentyFourNeedle(Integer printerType);

std::string DumpStartBytes();
std::string DumpEndBytes();
// Advances the paper by n pixel rows' worth: 6n/5 units on 24 needles, 3n/2 units on 8,
// sent in chunks of at most 127 units; nothing for n = 0.
std::string FeedBytes(Integer printerType, int n);
// Moves the head to position a (in half steps): a div 2, then one empty column if a is odd.
std::string PositionBytes(int a);
// One bit-image line of `columns` data bytes (3 per column on 24 needles).
std::string HighQualityLine(const std::string& columns);
std::string FastLine(const std::string& columns);
std::string EightNeedleLine(const std::string& columns);
