// fontgen: turns the system's font files into C++ sources, so that the program carries
// its fonts. Bitmap fonts come from PSF1 console fonts with a Unicode table, stroke fonts
// from Hershey .jhf files (ASCII 32..126 in order); both are mapped onto the 256 CP437
// bytes. Glyphs a source font lacks are drawn or composed here.
//
// Usage: fontgen bitmap OUT.cpp FONT8.psf FONT16.psf
//        fontgen stroke OUT.cpp HERSHEY_DIR
// Exit status 1 with a message on standard error when a source is missing or malformed.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "text/cp437.h"

namespace {

using Bytes = std::vector<Byte>;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes through a temporary file, so a failed run leaves no half-written source behind.
void WriteFile(const std::string& path, const std::string& text) {
  const std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + tmp);
  }
  std::filesystem::rename(tmp, path);
}

std::string Hex(unsigned value) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02X", value);
  return buf;
}

std::string CodePoint(char32_t u) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(u));
  return buf;
}

// ---------------------------------------------------------------------------------------
// Bitmap fonts

struct PsfFont {
  int height = 0;
  std::vector<Bytes> glyphs;
  std::map<char32_t, int> glyphOf;             // first glyph listed for each code point
  std::vector<std::vector<char32_t>> codesOf;  // code points listed for each glyph
};

// Reads the per-glyph Unicode lists of a PSF1 font from `pos`: 16-bit code points up to
// FFFF; FFFE starts the glyph's character sequences, which are not needed here.
void ReadUnicodeTable(PsfFont& font, const std::string& path, const std::string& data,
                      std::size_t pos) {
  font.codesOf.resize(font.glyphs.size());
  for (std::size_t g = 0; g < font.glyphs.size(); ++g) {
    for (bool sequence = false;; pos += 2) {
      if (pos + 1 >= data.size()) throw std::runtime_error(path + ": truncated Unicode table");
      const char32_t u = static_cast<Byte>(data[pos]) | (static_cast<Byte>(data[pos + 1]) << 8);
      if (u == 0xFFFF) break;
      if (u == 0xFFFE) sequence = true;
      if (sequence) continue;
      font.glyphOf.emplace(u, static_cast<int>(g));
      font.codesOf[g].push_back(u);
    }
    pos += 2;
  }
}

// PSF1: magic 36 04, mode (bit 0: 512 glyphs, bits 1/2: Unicode table), bytes per glyph,
// the glyphs, then the Unicode table.
PsfFont ParsePsf1(const std::string& path) {
  const std::string data = ReadFile(path);
  if (data.size() < 4 || data[0] != 0x36 || data[1] != 0x04) {
    throw std::runtime_error(path + ": not a PSF1 font");
  }
  const int mode = static_cast<Byte>(data[2]);
  if ((mode & 6) == 0) throw std::runtime_error(path + ": PSF font without a Unicode table");
  PsfFont font;
  font.height = static_cast<Byte>(data[3]);
  const std::size_t count = (mode & 1) ? 512 : 256, end = 4 + count * font.height;
  if (data.size() < end) throw std::runtime_error(path + ": truncated PSF font");
  for (std::size_t pos = 4; pos < end; pos += font.height) {
    font.glyphs.emplace_back(data.begin() + pos, data.begin() + pos + font.height);
  }
  ReadUnicodeTable(font, path, data, end);
  return font;
}

Bytes Repeat(int height, Byte even, Byte odd) {
  Bytes rows(height);
  for (int r = 0; r < height; ++r) rows[r] = r % 2 ? odd : even;
  return rows;
}

Bytes HalfBlock(int height, bool lower) {
  Bytes rows(height, 0);
  for (int r = 0; r < height; ++r) {
    if ((r >= height / 2) == lower) rows[r] = 0xFF;
  }
  return rows;
}

// Box drawing. Each character has four arms (north, south, west, east), each absent (0),
// single (1) or double (2). A single vertical line covers columns 3-4, a double one
// columns 2-3 and 5-6; a single horizontal line is one row, a double one two rows with a
// blank row between. An arm's line ends where it meets the line of the neighbouring arm
// on its side, runs on into the opposite arm when there is no neighbour, and otherwise
// reaches the farthest line across it (closing an outer corner); a single line with an
// arm ahead runs straight through. This reproduces the VGA glyphs.
struct BoxArms {
  char32_t u;
  int n, s, w, e;
};

const BoxArms kBoxArms[] = {
    {0x2500, 0, 0, 1, 1}, {0x2502, 1, 1, 0, 0}, {0x250C, 0, 1, 0, 1}, {0x2510, 0, 1, 1, 0},
    {0x2514, 1, 0, 0, 1}, {0x2518, 1, 0, 1, 0}, {0x251C, 1, 1, 0, 1}, {0x2524, 1, 1, 1, 0},
    {0x252C, 0, 1, 1, 1}, {0x2534, 1, 0, 1, 1}, {0x253C, 1, 1, 1, 1}, {0x2550, 0, 0, 2, 2},
    {0x2551, 2, 2, 0, 0}, {0x2552, 0, 1, 0, 2}, {0x2553, 0, 2, 0, 1}, {0x2554, 0, 2, 0, 2},
    {0x2555, 0, 1, 2, 0}, {0x2556, 0, 2, 1, 0}, {0x2557, 0, 2, 2, 0}, {0x2558, 1, 0, 0, 2},
    {0x2559, 2, 0, 0, 1}, {0x255A, 2, 0, 0, 2}, {0x255B, 1, 0, 2, 0}, {0x255C, 2, 0, 1, 0},
    {0x255D, 2, 0, 2, 0}, {0x255E, 1, 1, 0, 2}, {0x255F, 2, 2, 0, 1}, {0x2560, 2, 2, 0, 2},
    {0x2561, 1, 1, 2, 0}, {0x2562, 2, 2, 1, 0}, {0x2563, 2, 2, 2, 0}, {0x2564, 0, 1, 2, 2},
    {0x2565, 0, 2, 1, 1}, {0x2566, 0, 2, 2, 2}, {0x2567, 1, 0, 2, 2}, {0x2568, 2, 0, 1, 1},
    {0x2569, 2, 0, 2, 2}, {0x256A, 1, 1, 2, 2}, {0x256B, 2, 2, 1, 1}, {0x256C, 2, 2, 2, 2},
};

// One line of an arm: its position across the arm (first column or the row) and the
// sides it faces (-1 the lower-numbered side, +1 the higher, 0 both).
struct ArmLine {
  int at, side;
};

std::vector<ArmLine> VerticalLines(int weight) {
  if (weight == 1) return {{3, 0}};
  if (weight == 2) return {{2, -1}, {5, +1}};
  return {};
}

std::vector<ArmLine> HorizontalLines(int weight, int height) {
  const int single = height / 2 - 1 + (height < 14 ? 1 : 0);  // 4 in 8 rows, 7 in 16
  const int upper = single - (height < 14 ? 2 : 1);
  if (weight == 1) return {{single, 0}};
  if (weight == 2) return {{upper, -1}, {upper + 2, +1}};
  return {};
}

// How far a line running toward higher (toward > 0) or lower numbers gets when it stops
// at the nearest or the farthest of the given lines across it, covering that line.
int Reach(const std::vector<ArmLine>& across, bool nearest, int toward, int thickness) {
  int lo = across.front().at, hi = lo;
  for (const ArmLine& l : across) lo = std::min(lo, l.at), hi = std::max(hi, l.at);
  return ((toward > 0) == nearest ? lo : hi) + (toward > 0 ? thickness - 1 : 0);
}

// The last pixel of a line coming from one edge. sides[0] and sides[1] are the lines of
// the arms on its lower and higher side; `through` tells whether the arm ahead exists.
int LineEnd(const ArmLine& line, const std::vector<ArmLine> sides[2], bool through, int toward,
            int edge, int thickness) {
  std::vector<ArmLine> all = sides[0];
  all.insert(all.end(), sides[1].begin(), sides[1].end());
  const int ahead = toward > 0 ? edge : 0;
  if (line.side == 0 && through) return ahead;  // a single line crosses straight over
  int end = toward > 0 ? 0 : edge;
  for (int k = 0; k < 2; ++k) {
    if (line.side != 0 && line.side != (k == 0 ? -1 : +1)) continue;
    int stop = ahead;
    if (!sides[k].empty()) {
      stop = Reach(sides[k], true, toward, thickness);
    } else if (!through && !all.empty()) {
      stop = Reach(all, false, toward, thickness);
    }
    end = toward > 0 ? std::max(end, stop) : std::min(end, stop);
  }
  return end;
}

Bytes BoxGlyph(const BoxArms& a, int height) {
  Bytes rows(height, 0);
  auto set = [&](int row, int col) { rows[row] |= static_cast<Byte>(0x80 >> col); };
  const std::vector<ArmLine> wAndE[2] = {HorizontalLines(a.w, height),
                                         HorizontalLines(a.e, height)};
  const std::vector<ArmLine> nAndS[2] = {VerticalLines(a.n), VerticalLines(a.s)};
  for (const ArmLine& l : VerticalLines(a.n)) {
    const int end = LineEnd(l, wAndE, a.s != 0, +1, height - 1, 1);
    for (int r = 0; r <= end; ++r) set(r, l.at), set(r, l.at + 1);
  }
  for (const ArmLine& l : VerticalLines(a.s)) {
    const int start = LineEnd(l, wAndE, a.n != 0, -1, height - 1, 1);
    for (int r = start; r < height; ++r) set(r, l.at), set(r, l.at + 1);
  }
  for (const ArmLine& l : HorizontalLines(a.w, height)) {
    const int end = LineEnd(l, nAndS, a.e != 0, +1, 7, 2);
    for (int c = 0; c <= end; ++c) set(l.at, c);
  }
  for (const ArmLine& l : HorizontalLines(a.e, height)) {
    const int start = LineEnd(l, nAndS, a.w != 0, -1, 7, 2);
    for (int c = start; c < 8; ++c) set(l.at, c);
  }
  return rows;
}

// Drawings of glyphs that VGA console fonts lack or show by a look-alike, by height.
const std::map<char32_t, Bytes>& Drawings(int height) {
  static const std::map<char32_t, Bytes> rows8 = {
      {0x25BA, {0x80, 0xE0, 0xF8, 0xFE, 0xF8, 0xE0, 0x80, 0x00}},  // pointer right
      {0x25C4, {0x02, 0x0E, 0x3E, 0xFE, 0x3E, 0x0E, 0x02, 0x00}},  // pointer left
      {0x25B2, {0x00, 0x18, 0x3C, 0x7E, 0xFF, 0xFF, 0x00, 0x00}},  // triangle up
      {0x25BC, {0x00, 0xFF, 0xFF, 0x7E, 0x3C, 0x18, 0x00, 0x00}},  // triangle down
      {0x20A7, {0xF8, 0xCC, 0xCC, 0xFA, 0xC6, 0xCF, 0xC6, 0xC7}},  // peseta sign
      {0x2310, {0x00, 0x00, 0x00, 0xFE, 0xC0, 0xC0, 0x00, 0x00}},  // reversed not sign
      {0x221E, {0x00, 0x00, 0x76, 0xDB, 0xDB, 0x6E, 0x00, 0x00}},  // infinity
      {0x2229, {0x00, 0x7C, 0xC6, 0xC6, 0xC6, 0xC6, 0xC6, 0x00}},  // intersection
      {0x2261, {0x00, 0xFE, 0x00, 0xFE, 0x00, 0xFE, 0x00, 0x00}},  // identical to
  };
  static const std::map<char32_t, Bytes> rows16 = {
      {0x263A, {0, 0, 0x7E, 0x81, 0xA5, 0x81, 0x81, 0xBD, 0x99, 0x81, 0x81, 0x7E, 0, 0, 0, 0}},
      {0x263B, {0, 0, 0x7E, 0xFF, 0xDB, 0xFF, 0xFF, 0xC3, 0xE7, 0xFF, 0xFF, 0x7E, 0, 0, 0, 0}},
      {0x2665, {0, 0, 0, 0, 0x6C, 0xFE, 0xFE, 0xFE, 0xFE, 0x7C, 0x38, 0x10, 0, 0, 0, 0}},
      {0x2663, {0, 0, 0, 0x18, 0x3C, 0x3C, 0xE7, 0xE7, 0xE7, 0x18, 0x18, 0x3C, 0, 0, 0, 0}},
      {0x2660, {0, 0, 0, 0x18, 0x3C, 0x7E, 0xFF, 0xFF, 0x7E, 0x18, 0x18, 0x3C, 0, 0, 0, 0}},
      {0x25D8,
       {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xE7, 0xC3, 0xC3, 0xE7, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
        0xFF}},
      {0x25CB, {0, 0, 0, 0, 0, 0x3C, 0x66, 0x42, 0x42, 0x66, 0x3C, 0, 0, 0, 0, 0}},
      {0x25D9,
       {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xC3, 0x99, 0xBD, 0xBD, 0x99, 0xC3, 0xFF, 0xFF, 0xFF, 0xFF,
        0xFF}},
      {0x2642, {0, 0, 0x1E, 0x0E, 0x1A, 0x32, 0x78, 0xCC, 0xCC, 0xCC, 0xCC, 0x78, 0, 0, 0, 0}},
      {0x2640, {0, 0, 0x3C, 0x66, 0x66, 0x66, 0x66, 0x3C, 0x18, 0x7E, 0x18, 0x18, 0, 0, 0, 0}},
      {0x266A, {0, 0, 0x3F, 0x33, 0x3F, 0x30, 0x30, 0x30, 0x30, 0x70, 0xF0, 0xE0, 0, 0, 0, 0}},
      {0x266B, {0, 0, 0x7F, 0x63, 0x7F, 0x63, 0x63, 0x63, 0x63, 0x67, 0xE7, 0xE6, 0xC0, 0, 0, 0}},
      {0x263C, {0, 0, 0, 0x18, 0x18, 0xDB, 0x3C, 0xE7, 0x3C, 0xDB, 0x18, 0x18, 0, 0, 0, 0}},
      {0x25BA, {0, 0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFE, 0xF8, 0xF0, 0xE0, 0xC0, 0x80, 0, 0, 0, 0}},
      {0x25C4, {0, 0x02, 0x06, 0x0E, 0x1E, 0x3E, 0xFE, 0x3E, 0x1E, 0x0E, 0x06, 0x02, 0, 0, 0, 0}},
      {0x2195, {0, 0, 0x18, 0x3C, 0x7E, 0x18, 0x18, 0x18, 0x7E, 0x3C, 0x18, 0, 0, 0, 0, 0}},
      {0x25AC, {0, 0, 0, 0, 0, 0, 0, 0, 0xFE, 0xFE, 0xFE, 0xFE, 0, 0, 0, 0}},
      {0x21A8, {0, 0, 0x18, 0x3C, 0x7E, 0x18, 0x18, 0x18, 0x7E, 0x3C, 0x18, 0x7E, 0, 0, 0, 0}},
      {0x221F, {0, 0, 0, 0, 0, 0, 0xC0, 0xC0, 0xC0, 0xFE, 0, 0, 0, 0, 0, 0}},
      {0x2194, {0, 0, 0, 0, 0, 0x28, 0x6C, 0xFE, 0x6C, 0x28, 0, 0, 0, 0, 0, 0}},
      {0x25B2, {0, 0, 0, 0, 0x10, 0x38, 0x38, 0x7C, 0x7C, 0xFE, 0xFE, 0, 0, 0, 0, 0}},
      {0x25BC, {0, 0, 0, 0, 0xFE, 0xFE, 0x7C, 0x7C, 0x38, 0x38, 0x10, 0, 0, 0, 0, 0}},
      {0x2302, {0, 0, 0, 0, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xC6, 0xFE, 0, 0, 0, 0, 0}},
  };
  static const std::map<char32_t, Bytes> none;
  return height == 8 ? rows8 : height == 16 ? rows16 : none;
}

std::optional<Bytes> DrawnBitmap(char32_t u, int height) {
  switch (u) {
    case 0x2580:
      return HalfBlock(height, false);
    case 0x2584:
      return HalfBlock(height, true);
    case 0x2588:
      return Bytes(height, 0xFF);
    case 0x258C:
      return Bytes(height, 0xF0);
    case 0x2590:
      return Bytes(height, 0x0F);
    case 0x2591:
      return Repeat(height, 0x22, 0x88);
    case 0x2592:
      return Repeat(height, 0x55, 0xAA);
    case 0x2593:
      return Repeat(height, 0x77, 0xDD);
  }
  for (const BoxArms& a : kBoxArms) {
    if (a.u == u) return BoxGlyph(a, height);
  }
  for (int h : {height, 8}) {  // an 8-row drawing serves a taller font, stretched
    const auto it = Drawings(h).find(u);
    if (it == Drawings(h).end() || height % h != 0) continue;
    Bytes rows;
    for (Byte b : it->second) rows.insert(rows.end(), height / h, b);
    return rows;
  }
  return std::nullopt;
}

bool IsBlank(char32_t u) { return u == 0x20 || u == 0xA0; }

// The VGA 8x8 console fonts file other symbols' shapes under most Greek letters (the
// glyph listed for alpha is a sharp s, for pi an identical-to sign, ...); these are
// drawn here instead.
const std::map<char32_t, Bytes>& Replacements(int height) {
  static const std::map<char32_t, Bytes> rows8 = {
      {0x03B1, {0x00, 0x00, 0x76, 0xDC, 0xC8, 0xDC, 0x76, 0x00}},  // alpha
      {0x0393, {0xFE, 0xC6, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0x00}},  // Gamma
      {0x03C0, {0x00, 0x00, 0xFE, 0x6C, 0x6C, 0x6C, 0x6C, 0x00}},  // pi
      {0x03A3, {0xFE, 0xC6, 0x60, 0x30, 0x60, 0xC6, 0xFE, 0x00}},  // Sigma
      {0x03C3, {0x00, 0x00, 0x7E, 0xD8, 0xD8, 0xD8, 0x70, 0x00}},  // sigma
      {0x03C4, {0x00, 0x00, 0x76, 0xDC, 0x18, 0x18, 0x18, 0x00}},  // tau
      {0x03A6, {0xFC, 0x30, 0x78, 0xCC, 0xCC, 0x78, 0x30, 0xFC}},  // Phi
      {0x0398, {0x38, 0x6C, 0xC6, 0xFE, 0xC6, 0x6C, 0x38, 0x00}},  // Theta
      {0x03A9, {0x38, 0x6C, 0xC6, 0xC6, 0x6C, 0x6C, 0xEE, 0x00}},  // Omega
      {0x03B4, {0x1C, 0x30, 0x18, 0x7C, 0xCC, 0xCC, 0x78, 0x00}},  // delta
      {0x03C6, {0x06, 0x0C, 0x7E, 0xDB, 0xDB, 0x7E, 0x60, 0xC0}},  // phi
      {0x03B5, {0x00, 0x00, 0x3C, 0x60, 0x7C, 0x60, 0x3C, 0x00}},  // epsilon
  };
  static const std::map<char32_t, Bytes> none;
  return height == 8 ? rows8 : none;
}

// The font's glyph for a CP437 character, unless the font lacks it or shows it by the
// glyph of another CP437 character (some fonts show double box lines as single ones, or
// triangles as arrows): the character listed first in the glyph's Unicode list keeps it.
std::optional<Bytes> FontGlyph(const PsfFont& font, char32_t u) {
  const auto it = font.glyphOf.find(u);
  if (it == font.glyphOf.end()) return std::nullopt;
  for (char32_t other : font.codesOf[it->second]) {
    if (other == u) break;
    if (!IsBlank(other) && UnicodeToCp437(other) != 0 &&
        Cp437ToUnicode(UnicodeToCp437(other)) == other) {
      return std::nullopt;
    }
  }
  return font.glyphs[it->second];
}

Bytes Cp437Bitmaps(const PsfFont& font, const std::string& path) {
  Bytes all;
  std::string missing, drawn;
  for (int c = 0; c < 256; ++c) {
    const char32_t u = Cp437ToUnicode(static_cast<Byte>(c));
    std::optional<Bytes> rows = IsBlank(u) ? Bytes(font.height, 0) : FontGlyph(font, u);
    const auto replaced = Replacements(font.height).find(u);
    if (replaced != Replacements(font.height).end()) {
      rows = replaced->second;
    } else if (!rows) {
      rows = DrawnBitmap(u, font.height);
      (rows ? drawn : missing) += " " + CodePoint(u);
    }
    if (rows) all.insert(all.end(), rows->begin(), rows->end());
  }
  if (!missing.empty()) throw std::runtime_error(path + ": no glyph for" + missing);
  if (!drawn.empty())
    std::fprintf(stderr, "fontgen: %s: drawn here:%s\n", path.c_str(), drawn.c_str());
  return all;
}

std::string BitmapSource(const std::string& name, const std::string& function, const PsfFont& font,
                         const Bytes& rows) {
  std::ostringstream out;
  out << "namespace {\nconstexpr Byte k" << name << "Rows[" << rows.size() << "] = {";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    out << (i % static_cast<std::size_t>(font.height) == 0 ? "\n    " : " ") << Hex(rows[i]) << ",";
  }
  out << "\n};\n}  // namespace\n\n";
  out << "const BitmapFont& " << function << "() {\n  static const BitmapFont font{8, "
      << font.height << ", k" << name << "Rows};\n  return font;\n}\n\n";
  return out.str();
}

void GenerateBitmaps(const std::string& outPath, const std::string& path8,
                     const std::string& path16) {
  std::string text =
      "// Generated by tools/fontgen from the VGA console fonts; do not edit.\n"
      "#include \"display/fonts.h\"\n\n";
  const struct {
    std::string path, name, function;
    int height;
  } fonts[] = {{path8, "Vga8x8", "Vga8x8Font", 8}, {path16, "Vga8x16", "Vga8x16Font", 16}};
  for (const auto& f : fonts) {
    const PsfFont font = ParsePsf1(f.path);
    if (font.height != f.height) {
      throw std::runtime_error(f.path + ": glyphs are " + std::to_string(font.height) +
                               " rows high, expected " + std::to_string(f.height));
    }
    text += BitmapSource(f.name, f.function, font, Cp437Bitmaps(font, f.path));
  }
  WriteFile(outPath, text);
}

// ---------------------------------------------------------------------------------------
// Stroke fonts

struct Point {
  int x, y;
};
struct Vertex {
  int x, y;
  bool down;
};
struct Glyph {
  int left = 0, right = 0;
  std::vector<Vertex> v;
};
using HersheyFont = std::vector<Glyph>;  // entry 0 is ASCII 32
using Polyline = std::vector<Point>;

struct Box {
  int x1, y1, x2, y2;
};

Box InkBox(const Glyph& g) {
  Box b{0, 0, 0, 0};
  for (std::size_t k = 0; k < g.v.size(); ++k) {
    const Vertex& p = g.v[k];
    if (k == 0) b = {p.x, p.y, p.x, p.y};
    b = {std::min(b.x1, p.x), std::min(b.y1, p.y), std::max(b.x2, p.x), std::max(b.y2, p.y)};
  }
  return b;
}

// A few source glyphs carry an empty extent (Triplex J); such a glyph gets its ink's
// width plus the usual side bearing of 2 units.
Glyph RepairedExtent(Glyph g, const std::string& path, std::size_t code) {
  if (g.right > g.left || g.v.empty()) return g;
  const Box b = InkBox(g);
  g.left = b.x1 - 2;
  g.right = b.x2 + 2;
  std::fprintf(stderr, "fontgen: %s: glyph %zu has an empty extent, set from its ink\n",
               path.c_str(), code);
  return g;
}

// A .jhf glyph: 5-digit number, 3-digit pair count, then the pairs (each character minus
// 'R'); the first pair is the left and right extent, " R" lifts the pen. A glyph may run
// on over several lines.
HersheyFont ParseJhf(const std::string& path) {
  const std::string data = ReadFile(path);
  HersheyFont font;
  std::size_t i = 0;
  auto skipBreaks = [&] {
    while (i < data.size() && (data[i] == '\n' || data[i] == '\r')) ++i;
  };
  for (skipBreaks(); i < data.size(); skipBreaks()) {
    if (i + 8 > data.size()) throw std::runtime_error(path + ": truncated glyph header");
    const int pairs = std::stoi(data.substr(i + 5, 3));
    i += 8;
    Glyph g;
    bool penDown = false;
    for (int p = 0; p < pairs; ++p) {
      skipBreaks();
      if (i + 2 > data.size()) throw std::runtime_error(path + ": truncated glyph");
      const char a = data[i], b = data[i + 1];
      i += 2;
      if (p == 0) {
        g.left = a - 'R';
        g.right = b - 'R';
      } else if (a == ' ' && b == 'R') {
        penDown = false;
      } else {
        g.v.push_back({a - 'R', b - 'R', penDown});
        penDown = true;
      }
    }
    if (i < data.size() && data[i] != '\n' && data[i] != '\r') {
      throw std::runtime_error(path + ": glyph " + std::to_string(font.size() + 32) +
                               " is longer than its vertex count");
    }
    font.push_back(RepairedExtent(g, path, font.size() + 32));
  }
  if (font.size() < 95) throw std::runtime_error(path + ": fewer than 95 glyphs");
  return font;
}

int InkCentreX(const Glyph& g) {
  const Box b = InkBox(g);
  return (b.x1 + b.x2) / 2;
}

Glyph Shifted(Glyph g, int dx, int dy) {
  for (Vertex& p : g.v) p = {p.x + dx, p.y + dy, p.down};
  g.left += dx;
  g.right += dx;
  return g;
}

int Scale(int value, int num, int den) {
  return static_cast<int>(std::lround(static_cast<double>(value) * num / den));
}

Glyph Scaled(Glyph g, int num, int den) {
  for (Vertex& p : g.v) p = {Scale(p.x, num, den), Scale(p.y, num, den), p.down};
  g.left = Scale(g.left, num, den);
  g.right = Scale(g.right, num, den);
  return g;
}

// Moves the glyph sideways so that its extent is centred on x = 0, as Hershey's are.
Glyph Centred(const Glyph& g) { return Shifted(g, -(g.left + g.right) / 2, 0); }

void Overlay(Glyph& g, const Glyph& extra) {
  g.v.insert(g.v.end(), extra.v.begin(), extra.v.end());
}

// b drawn after a, the two advance widths added.
Glyph Beside(const Glyph& a, const Glyph& b) {
  Glyph out = a;
  const Glyph moved = Shifted(b, a.right - b.left, 0);
  Overlay(out, moved);
  out.right = moved.right;
  return Centred(out);
}

void AddPolyline(Glyph& g, const Polyline& line, int dx = 0, int dy = 0) {
  for (std::size_t k = 0; k < line.size(); ++k) {
    g.v.push_back({line[k].x + dx, line[k].y + dy, k > 0});
  }
}

Polyline Circle(int cx, int cy, int r) {
  Polyline line;
  for (int k = 0; k <= 8; ++k) {
    const double a = k * 3.14159265358979 / 4;
    line.push_back({cx + static_cast<int>(std::lround(r * std::cos(a))),
                    cy + static_cast<int>(std::lround(r * std::sin(a)))});
  }
  return line;
}

Polyline Dot(int x, int y) { return {{x, y - 1}, {x + 1, y}, {x, y + 1}, {x - 1, y}, {x, y - 1}}; }

// Splits a glyph into its strokes and keeps those reaching down to y or lower (drops the
// dot of an i or j).
Glyph WithoutStrokesAbove(const Glyph& g, int y) {
  Glyph out{g.left, g.right, {}};
  for (std::size_t k = 0; k < g.v.size();) {
    std::size_t end = k + 1;
    while (end < g.v.size() && g.v[end].down) ++end;
    const bool reaches =
        std::any_of(g.v.begin() + k, g.v.begin() + end, [&](const Vertex& p) { return p.y >= y; });
    if (reaches) out.v.insert(out.v.end(), g.v.begin() + k, g.v.begin() + end);
    k = end;
  }
  return out;
}

// Strokes of the accents, relative to the anchor: the centre of the letter's top (the
// small letters' top for a small letter), or of the baseline for the cedilla.
enum class Accent { Acute, Grave, Circumflex, Dieresis, Ring, Tilde, Cedilla };

std::vector<Polyline> AccentStrokes(Accent a) {
  switch (a) {
    case Accent::Acute:
      return {{{-1, -3}, {2, -6}}};
    case Accent::Grave:
      return {{{-2, -6}, {1, -3}}};
    case Accent::Circumflex:
      return {{{-3, -3}, {0, -6}, {3, -3}}};
    case Accent::Dieresis:
      return {Dot(-3, -4), Dot(3, -4)};
    case Accent::Ring:
      return {Circle(0, -5, 2)};
    case Accent::Tilde:
      return {{{-4, -3}, {-3, -5}, {-1, -5}, {1, -3}, {3, -3}, {4, -5}}};
    case Accent::Cedilla:
      return {{{0, 0}, {0, 2}, {2, 3}, {1, 5}, {-2, 5}}};
  }
  return {};
}

struct Metrics {
  int top, baseline, bottom, xHeight;
};

struct Sources {
  const HersheyFont& latin;
  const HersheyFont& greek;  // Greek alphabet in order at A..X and a..x
  Metrics m;
  const Glyph& Ascii(char c) const { return latin.at(static_cast<Byte>(c) - 32); }
};

Glyph Accented(const Sources& s, char base, Accent a) {
  const bool small = base >= 'a' && base <= 'z';
  Glyph g = base == 'i' ? WithoutStrokesAbove(s.Ascii('i'), s.m.xHeight) : s.Ascii(base);
  const int cx = InkCentreX(g);
  const int anchorY = a == Accent::Cedilla ? s.m.baseline : small ? s.m.xHeight : s.m.top;
  for (const Polyline& line : AccentStrokes(a)) AddPolyline(g, line, cx, anchorY);
  return g;
}

struct AccentedLetter {
  char32_t u;
  char base;
  Accent accent;
};

const AccentedLetter kAccented[] = {
    {0x00C7, 'C', Accent::Cedilla},    {0x00FC, 'u', Accent::Dieresis},
    {0x00E9, 'e', Accent::Acute},      {0x00E2, 'a', Accent::Circumflex},
    {0x00E4, 'a', Accent::Dieresis},   {0x00E0, 'a', Accent::Grave},
    {0x00E5, 'a', Accent::Ring},       {0x00E7, 'c', Accent::Cedilla},
    {0x00EA, 'e', Accent::Circumflex}, {0x00EB, 'e', Accent::Dieresis},
    {0x00E8, 'e', Accent::Grave},      {0x00EF, 'i', Accent::Dieresis},
    {0x00EE, 'i', Accent::Circumflex}, {0x00EC, 'i', Accent::Grave},
    {0x00C4, 'A', Accent::Dieresis},   {0x00C5, 'A', Accent::Ring},
    {0x00C9, 'E', Accent::Acute},      {0x00F4, 'o', Accent::Circumflex},
    {0x00F6, 'o', Accent::Dieresis},   {0x00F2, 'o', Accent::Grave},
    {0x00FB, 'u', Accent::Circumflex}, {0x00F9, 'u', Accent::Grave},
    {0x00FF, 'y', Accent::Dieresis},   {0x00D6, 'O', Accent::Dieresis},
    {0x00DC, 'U', Accent::Dieresis},   {0x00E1, 'a', Accent::Acute},
    {0x00ED, 'i', Accent::Acute},      {0x00F3, 'o', Accent::Acute},
    {0x00FA, 'u', Accent::Acute},      {0x00F1, 'n', Accent::Tilde},
    {0x00D1, 'N', Accent::Tilde},
};

// Greek letters of CP437 by their place in the Greek alphabet (alpha 0 ... omega 23).
struct GreekLetter {
  char32_t u;
  bool capital;
  int index;
};

const GreekLetter kGreek[] = {
    {0x03B1, false, 0},  {0x00DF, false, 1},  {0x0393, true, 2},   {0x03C0, false, 15},
    {0x03A3, true, 17},  {0x03C3, false, 17}, {0x00B5, false, 11}, {0x03C4, false, 18},
    {0x03A6, true, 20},  {0x0398, true, 7},   {0x03A9, true, 23},  {0x03B4, false, 3},
    {0x03C6, false, 20}, {0x03B5, false, 4},
};

// Symbols drawn here in Hershey units: extent and polylines.
struct Drawn {
  char32_t u;
  int left, right;
  std::vector<Polyline> lines;
};

std::vector<Polyline> FilledSquare() {
  std::vector<Polyline> lines;
  for (int y = -3; y <= 7; ++y) lines.push_back({{-5, y}, {5, y}});
  return lines;
}

const std::vector<Drawn>& DrawnSymbols() {
  static const std::vector<Drawn> symbols = {
      {0x00AC, -13, 13, {{{-9, -1}, {9, -1}, {9, 4}}}},   // not sign
      {0x2310, -13, 13, {{{9, -1}, {-9, -1}, {-9, 4}}}},  // reversed not
      {0x00B1, -13, 13, {{{0, -9}, {0, 5}}, {{-9, -2}, {9, -2}}, {{-9, 9}, {9, 9}}}},
      {0x2265, -12, 12, {{{-8, -10}, {8, -3}, {-8, 4}}, {{-8, 9}, {8, 9}}}},
      {0x2264, -12, 12, {{{8, -10}, {-8, -3}, {8, 4}}, {{-8, 9}, {8, 9}}}},
      {0x00F7, -13, 13, {{{-9, 0}, {9, 0}}, Dot(0, -6), Dot(0, 6)}},          // division
      {0x00B0, -7, 7, {Circle(0, -9, 3)}},                                    // degree
      {0x2219, -5, 5, {Dot(0, 1)}},                                           // bullet operator
      {0x00B7, -5, 5, {Dot(0, 1)}},                                           // middle dot
      {0x221A, -10, 13, {{{-8, 0}, {-5, -1}, {0, 9}, {8, -12}, {12, -12}}}},  // square root
      {0x2229,
       -10,
       10,
       {{{-7, 9},
         {-7, -1},
         {-6, -3},
         {-4, -5},
         {-2, -6},
         {2, -6},
         {4, -5},
         {6, -3},
         {7, -1},
         {7, 9}}}},
      {0x221E,
       -12,
       12,
       {{{0, 2},
         {-2, -1},
         {-5, -2},
         {-8, -1},
         {-9, 2},
         {-8, 5},
         {-5, 6},
         {-2, 5},
         {0, 2},
         {2, -1},
         {5, -2},
         {8, -1},
         {9, 2},
         {8, 5},
         {5, 6},
         {2, 5},
         {0, 2}}}},
      {0x2261, -13, 13, {{{-9, -5}, {9, -5}}, {{-9, 0}, {9, 0}}, {{-9, 5}, {9, 5}}}},
      {0x00A3,
       -10,
       10,
       {{{6, -9},
         {5, -11},
         {3, -12},
         {1, -12},
         {-1, -11},
         {-2, -9},
         {-2, 5},
         {-3, 8},
         {-5, 9},
         {7, 9}},
        {{-6, -2}, {4, -2}}}},                                                      // pound sign
      {0x25A0, -9, 9, FilledSquare()},                                              // black square
      {0x2302, -10, 10, {{{-6, 9}, {-6, -1}, {0, -7}, {6, -1}, {6, 9}, {-6, 9}}}},  // house
      {0x2191, -8, 8, {{{0, 9}, {0, -12}}, {{-4, -8}, {0, -12}, {4, -8}}}},
      {0x2193, -8, 8, {{{0, -12}, {0, 9}}, {{-4, 5}, {0, 9}, {4, 5}}}},
      {0x2192, -13, 13, {{{-9, 0}, {9, 0}}, {{5, -4}, {9, 0}, {5, 4}}}},
      {0x2190, -13, 13, {{{9, 0}, {-9, 0}}, {{-5, -4}, {-9, 0}, {-5, 4}}}},
      {0x2194,
       -13,
       13,
       {{{-9, 0}, {9, 0}}, {{5, -4}, {9, 0}, {5, 4}}, {{-5, -4}, {-9, 0}, {-5, 4}}}},
      {0x2195,
       -8,
       8,
       {{{0, -12}, {0, 9}}, {{-4, -8}, {0, -12}, {4, -8}}, {{-4, 5}, {0, 9}, {4, 5}}}},
      {0x25B2, -10, 10, {{{-7, 7}, {0, -7}, {7, 7}, {-7, 7}}}},
      {0x25BC, -10, 10, {{{-7, -7}, {0, 7}, {7, -7}, {-7, -7}}}},
      {0x25BA, -10, 10, {{{-7, -7}, {7, 0}, {-7, 7}, {-7, -7}}}},
      {0x25C4, -10, 10, {{{7, -7}, {-7, 0}, {7, 7}, {7, -7}}}},
  };
  return symbols;
}

Glyph Small(const Glyph& g) { return Scaled(g, 1, 2); }
// A half-size glyph raised so that its baseline lies halfway up the capitals.
Glyph Raised(const Sources& s, const Glyph& g) {
  const int base = Scale(s.m.baseline, 1, 2);
  const int target = (s.m.top + s.m.baseline) / 2;
  return Shifted(Small(g), 0, target - base);
}

// A half-size glyph whose ink is centred on the middle of the small letters.
Glyph MidSmall(const Sources& s, const Glyph& g) {
  const Glyph half = Small(g);
  const Box b = InkBox(half);
  return Shifted(half, 0, (s.m.xHeight + s.m.baseline) / 2 - (b.y1 + b.y2) / 2);
}

// A raised half-size letter over a bar (the ordinal indicators).
Glyph Underlined(const Sources& s, const Glyph& letter) {
  Glyph g = Raised(s, letter);
  const Box b = InkBox(g);
  AddPolyline(g, {{b.x1, b.y2 + 2}, {b.x2, b.y2 + 2}});
  return g;
}

Glyph Turned(const Sources& s, const Glyph& g) {
  // Half a turn about the middle of the capitals, then down to the small letters' top.
  Glyph out = g;
  const int sumY = s.m.top + s.m.baseline, drop = s.m.xHeight - s.m.top;
  for (Vertex& p : out.v) p = {-p.x, sumY - p.y + drop, p.down};
  out.left = -g.right;
  out.right = -g.left;
  return out;
}

Glyph Fraction(const Sources& s, char numerator, char denominator) {
  const Glyph num = Raised(s, s.Ascii(numerator));
  const Glyph den =
      Shifted(Small(s.Ascii(denominator)), 0, s.m.baseline - Scale(s.m.baseline, 1, 2));
  Glyph g = Beside(num, den);
  const int mid = (g.left + g.right) / 2;
  AddPolyline(g, {{mid - 4, s.m.baseline}, {mid + 4, s.m.top}});
  return g;
}

std::optional<Glyph> Composed(const Sources& s, char32_t u) {
  for (const AccentedLetter& a : kAccented) {
    if (a.u == u) return Accented(s, a.base, a.accent);
  }
  for (const GreekLetter& gl : kGreek) {
    if (gl.u == u) return s.greek.at((gl.capital ? 'A' : 'a') + gl.index - 32);
  }
  for (const Drawn& d : DrawnSymbols()) {
    if (d.u != u) continue;
    Glyph g{d.left, d.right, {}};
    for (const Polyline& line : d.lines) AddPolyline(g, line);
    return g;
  }
  switch (u) {
    case 0x00B2:
      return Raised(s, s.Ascii('2'));
    case 0x207F:
      return Raised(s, s.Ascii('n'));
    case 0x00AA:
      return Underlined(s, s.Ascii('a'));
    case 0x00BA:
      return Underlined(s, s.Ascii('o'));
    case 0x00BD:
      return Fraction(s, '1', '2');
    case 0x00BC:
      return Fraction(s, '1', '4');
    case 0x00AB:
      return Beside(MidSmall(s, s.Ascii('<')), MidSmall(s, s.Ascii('<')));
    case 0x00BB:
      return Beside(MidSmall(s, s.Ascii('>')), MidSmall(s, s.Ascii('>')));
    case 0x00A1:
      return Turned(s, s.Ascii('!'));
    case 0x00BF:
      return Turned(s, s.Ascii('?'));
    case 0x00E6:
      return Beside(s.Ascii('a'), s.Ascii('e'));
    case 0x00C6:
      return Beside(s.Ascii('A'), s.Ascii('E'));
    case 0x20A7:
      return Beside(s.Ascii('P'), s.Ascii('t'));
    case 0x0192:
      return s.Ascii('f');
  }
  if (u == 0x00A2 || u == 0x00A5 || u == 0x2248) {
    Glyph g = s.Ascii(u == 0x00A2 ? 'c' : u == 0x00A5 ? 'Y' : '~');
    const int cx = InkCentreX(g);
    if (u == 0x00A2) {  // cent: c with a bar through it
      AddPolyline(g, {{cx, s.m.xHeight - 3}, {cx, s.m.baseline + 3}});
    } else if (u == 0x00A5) {  // yen: Y with two bars
      AddPolyline(g, {{cx - 5, 1}, {cx + 5, 1}});
      AddPolyline(g, {{cx - 5, 4}, {cx + 5, 4}});
    } else {  // almost equal: two tildes
      const Glyph tilde = g;
      g = Shifted(tilde, 0, -3);
      Overlay(g, Shifted(tilde, 0, 3));
    }
    return g;
  }
  return std::nullopt;
}

Glyph Cp437Glyph(const Sources& s, Byte c) {
  if (c >= 32 && c < 127) return s.Ascii(static_cast<char>(c));
  const char32_t u = Cp437ToUnicode(c);
  if (IsBlank(u)) return s.Ascii(' ');
  if (auto g = Composed(s, u)) return *g;
  const Glyph& n = s.Ascii('n');
  return {n.left, n.right, {}};  // no strokes, the width of a small letter
}

Metrics MetricsOf(const HersheyFont& font) {
  const Box capital = InkBox(font.at('H' - 32));
  return {capital.y1, capital.y2, InkBox(font.at('g' - 32)).y2, InkBox(font.at('x' - 32)).y1};
}

struct StrokeFontFiles {
  const char* name;
  const char* latin;
  const char* greek;
  const char* caret;  // the roman Hershey fonts draw an up arrow for '^'; a caret from here
};

void CheckRange(int value, int lo, int hi, const std::string& what) {
  if (value < lo || value > hi) throw std::runtime_error(what + " out of range");
}

std::string StrokeSource(const StrokeFontFiles& files, const std::string& dir) {
  HersheyFont latin = ParseJhf(dir + "/" + files.latin + ".jhf");
  if (std::string(files.caret) != files.latin)
    latin.at('^' - 32) = ParseJhf(dir + "/" + files.caret + ".jhf").at('^' - 32);
  const HersheyFont greek = ParseJhf(dir + "/" + files.greek + ".jhf");
  const Sources s{latin, greek, MetricsOf(latin)};
  std::ostringstream vertices, glyphs;
  int total = 0;
  for (int c = 0; c < 256; ++c) {
    const Glyph g = Cp437Glyph(s, static_cast<Byte>(c));
    const std::string what = std::string(files.name) + " glyph " + std::to_string(c);
    CheckRange(g.right - g.left, 1, 127, what + " width");
    glyphs << "\n    {" << g.left << ", " << g.right << ", " << total << ", " << g.v.size() << "},";
    for (const Vertex& p : g.v) {
      CheckRange(p.x, -128, 127, what + " x");
      CheckRange(p.y, -128, 127, what + " y");
      vertices << (total % 8 == 0 ? "\n    " : " ") << "{" << p.x << ", " << p.y << ", "
               << (p.down ? "true" : "false") << "},";
      ++total;
    }
  }
  CheckRange(total, 1, 65535, std::string(files.name) + " vertex count");
  const std::string n = files.name;
  std::ostringstream out;
  out << "constexpr StrokeVertex k" << n << "Vertices[" << total << "] = {" << vertices.str()
      << "\n};\n";
  out << "constexpr StrokeGlyph k" << n << "Glyphs[256] = {" << glyphs.str() << "\n};\n";
  out << "constexpr StrokeFont k" << n << "{\"" << n << "\", " << s.m.top << ", " << s.m.baseline
      << ", " << s.m.bottom << ", k" << n << "Glyphs, k" << n << "Vertices, " << total << ", "
      << s.m.xHeight << "};\n\n";
  return out.str();
}

void GenerateStrokes(const std::string& outPath, const std::string& dir) {
  // In the order of the graphics library's font numbers 1..4.
  const StrokeFontFiles fonts[] = {{"Triplex", "rowmant", "greekc", "futural"},
                                   {"Small", "rowmans", "greeks", "futural"},
                                   {"SansSerif", "futural", "greeks", "futural"},
                                   {"Gothic", "gothiceng", "greekc", "gothiceng"}};
  std::string text =
      "// Generated by tools/fontgen from the Hershey stroke fonts; do not edit.\n"
      "#include \"display/fonts.h\"\n\nnamespace {\n\n";
  for (const StrokeFontFiles& files : fonts) text += StrokeSource(files, dir);
  text +=
      "}  // namespace\n\n"
      "const StrokeFont& StrokeFontOf(int bgiFont) {\n"
      "  switch (bgiFont) {\n"
      "    case 2: return kSmall;\n"
      "    case 3: return kSansSerif;\n"
      "    case 4: return kGothic;\n"
      "    default: return kTriplex;\n"
      "  }\n"
      "}\n";
  WriteFile(outPath, text);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 4 && args[0] == "bitmap") {
      GenerateBitmaps(args[1], args[2], args[3]);
    } else if (args.size() == 3 && args[0] == "stroke") {
      GenerateStrokes(args[1], args[2]);
    } else {
      std::fprintf(stderr,
                   "usage: fontgen bitmap OUT.cpp FONT8.psf FONT16.psf\n"
                   "       fontgen stroke OUT.cpp HERSHEY_DIR\n");
      return 2;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "fontgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
