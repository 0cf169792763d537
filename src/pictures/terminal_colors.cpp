/*
 * Picks terminal colour numbers by the smallest squared RGB distance. TerminalColorOf branches on
 * the depth that DepthOf derived from the colour count: direct colour packs the RGB value, 256
 * colours go through NearestXterm256, and the smaller depths find the nearest VGA colour and
 * reorder it with AnsiOfPcColor.
 */
#include "pictures/terminal_colors.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};
constexpr int kCubeStart = 16, kGreyStart = 232, kGreyCount = 24;

int Square(int v) { return v * v; }

// The square root is left out, since distances are only compared with each other.
int Distance(Rgb a, Rgb b) { return Square(a.r - b.r) + Square(a.g - b.g) + Square(a.b - b.b); }

int NearestCubeLevel(int v) {
  int best = 0;
  for (int i = 1; i < 6; ++i) {
    // The strict comparison keeps the lower level on a tie: 115 is 20 away from both 95 and 135
    // and stays at 95.
    if (std::abs(kCubeLevels[i] - v) < std::abs(kCubeLevels[best] - v)) best = i;
  }
  return best;
}

int NearestPcColor(Rgb rgb) {
  const auto& palette = VgaPalette();
  int best = 0;
  for (int c = 1; c < 16; ++c) {
    if (Distance(rgb, palette[c]) < Distance(rgb, palette[best])) best = c;
  }
  return best;
}

Byte B(int v) { return static_cast<Byte>(v); }

}  // namespace

const std::array<Rgb, 16>& VgaPalette() {
  static const std::array<Rgb, 16> palette = {{
      {0, 0, 0},
      {0, 0, 170},
      {0, 170, 0},
      {0, 170, 170},
      {170, 0, 0},
      {170, 0, 170},
      {170, 85, 0},
      {170, 170, 170},
      {85, 85, 85},
      {85, 85, 255},
      {85, 255, 85},
      {85, 255, 255},
      {255, 85, 85},
      {255, 85, 255},
      {255, 255, 85},
      {255, 255, 255},
  }};
  return palette;
}

ColorDepth DepthOf(int colors) {
  if (colors >= 0x1000000) return ColorDepth::Direct;
  if (colors >= 256) return ColorDepth::Xterm256;
  if (colors >= 16) return ColorDepth::Ansi16;
  if (colors >= 8) return ColorDepth::Ansi8;
  return ColorDepth::Mono;
}

int AnsiOfPcColor(int pc) {
  static constexpr std::array<int, 8> kAnsi = {0, 4, 2, 6, 1, 5, 3, 7};
  // Bit 3 marks the bright half and passes through unchanged: 6 becomes 3, and 14 becomes 3 + 8 =
  // 11.
  return kAnsi[pc & 7] + (pc & 8);
}

int NearestXterm256(Rgb rgb) {
  const int r = NearestCubeLevel(rgb.r), g = NearestCubeLevel(rgb.g), b = NearestCubeLevel(rgb.b);
  const Rgb cube{B(kCubeLevels[r]), B(kCubeLevels[g]), B(kCubeLevels[b])};
  const int grey = (rgb.r + rgb.g + rgb.b) / 3;
  // The ramp has levels 8, 18, ..., 238, and adding 5 rounds to the nearest: an average of 100
  // gives 97 / 10 = 9, level 98. The clamp holds black and white to the ends of the ramp.
  const int k = std::clamp((grey - 8 + 5) / 10, 0, kGreyCount - 1);
  const int level = 8 + 10 * k;
  // The cube wins a tie.
  if (Distance(rgb, Rgb{B(level), B(level), B(level)}) < Distance(rgb, cube)) {
    return kGreyStart + k;
  }
  // VGA brown (170, 85, 0) has cube indices 3, 1, 0 and gives 16 + 108 + 6 = 130.
  return kCubeStart + 36 * r + 6 * g + b;
}

TermColor TerminalColorOf(Rgb rgb, ColorDepth depth) {
  switch (depth) {
    case ColorDepth::Direct:
      return {(rgb.r << 16) | (rgb.g << 8) | rgb.b, false};
    case ColorDepth::Xterm256:
      return {NearestXterm256(rgb), false};
    case ColorDepth::Ansi16:
      return {AnsiOfPcColor(NearestPcColor(rgb)), false};
    case ColorDepth::Ansi8:
    case ColorDepth::Mono:
      break;
  }
  // Yellow, PC colour 14, becomes ANSI 3 with bold, as its lower three bits are 6.
  const int pc = NearestPcColor(rgb);
  return {AnsiOfPcColor(pc & 7), pc >= 8};
}
