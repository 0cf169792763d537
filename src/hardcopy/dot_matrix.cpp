/*
 * Builds printer commands as byte strings and sends nothing itself; the 24-needle lines share one
 * framing helper, which PositionBytes also uses for its half step.
 */
#include "hardcopy/dot_matrix.h"

#include <algorithm>

namespace {

constexpr char kEsc = 0x1B;
constexpr int kMaxFeedChunk = 127;

std::string Word16(int value) {
  // 640 is 0x0280 and becomes 0x80, 0x02.
  return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

// ESC "*" with a density code: n columns of three bytes each.
std::string TwentyFourNeedleLine(char density, const std::string& columns) {
  // The size must be a multiple of 3, since bytes left over would follow the announced n columns.
  const int n = static_cast<int>(columns.size() / 3);
  return std::string{kEsc, '*', density} + Word16(n) + columns;
}

}  // namespace

bool IsTwentyFourNeedle(Integer printerType) {
  return printerType == printer_type::kTwentyFourDraft ||
         printerType == printer_type::kTwentyFourHighQuality;
}

std::string DumpStartBytes() { return {0x07, 0x0D, 0x07, 0x0A}; }

std::string DumpEndBytes() { return {0x0D, 0x0A, 0x0D, 0x0A, 0x0D, 0x0A}; }

std::string FeedBytes(Integer printerType, int n) {
  // Integer division drops the fraction: 24 rows give 28 units on 24 needles. On 8 needles 200
  // rows give 300 units, sent as 127, 127 and 46.
  int units = IsTwentyFourNeedle(printerType) ? 6 * n / 5 : 3 * n / 2;
  std::string bytes;
  while (units > 0) {
    const int chunk = std::min(units, kMaxFeedChunk);
    bytes += std::string{0x0D, kEsc, 'J', static_cast<char>(chunk)};
    units -= chunk;
  }
  return bytes;
}

std::string PositionBytes(int a) {
  std::string bytes = std::string{kEsc, '$'} + Word16(a / 2);
  // Position 51 is sent as 25 plus this one empty column.
  if (a % 2 != 0) bytes += TwentyFourNeedleLine(0x21, std::string(3, '\0'));
  return bytes;
}

std::string HighQualityLine(const std::string& columns) {
  return TwentyFourNeedleLine(0x21, columns);
}

std::string FastLine(const std::string& columns) { return TwentyFourNeedleLine(0x28, columns); }

std::string EightNeedleLine(const std::string& columns) {
  const int n = static_cast<int>(columns.size());
  return std::string(7, ' ') + std::string{kEsc, 'L'} + Word16(n) + columns;
}
