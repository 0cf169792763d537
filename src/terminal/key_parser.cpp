#include "terminal/key_parser.h"

#include <array>
#include <optional>
#include <vector>

#include "terminal/sequence_number.h"
#include "text/cp437.h"

namespace {

constexpr char kEsc = 27;
constexpr char kBel = 7;

// Modifier bits of the xterm modifier parameter (parameter value - 1).
constexpr int kShift = 1, kAlt = 2, kCtrl = 4;

enum Key { kUp, kDown, kRight, kLeft, kHome, kEnd, kPgUp, kPgDn, kIns, kDel, kF1 };

// PC scan codes of the extended keys, plain and with Shift, Ctrl and Alt; F1 to F12 follow
// the editing keys.
struct ScanCodes {
  int plain, shift, ctrl, alt;
};
constexpr std::array<ScanCodes, kF1 + 12> kScanCodes = {{
    {72, 72, 141, 152},   {80, 80, 145, 160},   {77, 77, 116, 157}, {75, 75, 115, 155},
    {71, 71, 119, 151},   {79, 79, 117, 159},   {73, 73, 132, 153}, {81, 81, 118, 161},
    {82, 82, 146, 162},   {83, 83, 147, 163},   {59, 84, 94, 104},  {60, 85, 95, 105},
    {61, 86, 96, 106},    {62, 87, 97, 107},    {63, 88, 98, 108},  {64, 89, 99, 109},
    {65, 90, 100, 110},   {66, 91, 101, 111},   {67, 92, 102, 112}, {68, 93, 103, 113},
    {133, 135, 137, 139}, {134, 136, 138, 140},
}};

// PC scan codes of Alt with the letters a to z.
constexpr std::array<int, 26> kAltLetters = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                             49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// One parsed key (or nothing), or the note that more bytes are needed.
struct Step {
  bool needMore = false;
  std::size_t used = 0;
  std::string keys;
};

Step NeedMore() { return Step{true, 0, {}}; }
Step Took(std::size_t used, std::string keys = {}) { return Step{false, used, std::move(keys)}; }

std::string Extended(int scan) { return std::string{'\0', static_cast<char>(scan)}; }

std::string ExtendedKey(int key, int mods) {
  const ScanCodes& codes = kScanCodes[key];
  if (mods & kCtrl) return Extended(codes.ctrl);
  if (mods & kAlt) return Extended(codes.alt);
  if (mods & kShift) return Extended(codes.shift);
  return Extended(codes.plain);
}

// The key Alt gives with a character; characters without an Alt code come as themselves.
std::string AltKey(char c) {
  if (c >= 'a' && c <= 'z') return Extended(kAltLetters[c - 'a']);
  if (c >= 'A' && c <= 'Z') return Extended(kAltLetters[c - 'A']);
  if (c >= '1' && c <= '9') return Extended(120 + (c - '1'));
  static constexpr std::string_view kPunct = "0-=[];'`\\,./";
  static constexpr std::array<int, 12> kPunctScan = {129, 130, 131, 26, 27, 39,
                                                     40,  41,  43,  51, 52, 53};
  if (const auto at = kPunct.find(c); at != std::string_view::npos) return Extended(kPunctScan[at]);
  if (c == 127 || c == 8) return Extended(14);
  if (c == 13) return Extended(28);
  if (c == 0) return Extended(3);
  return std::string(1, c);
}

std::string CharacterKey(char32_t u) {
  if (u == 0) return Extended(3);  // Ctrl+Space / Ctrl+@
  if (u == 127) return "\b";
  if (u < 128) return std::string(1, static_cast<char>(u));
  const Byte c = UnicodeToCp437(u);
  return c ? std::string(1, static_cast<char>(c)) : std::string();
}

int Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 6) return 2;
  if ((lead >> 4) == 14) return 3;
  if ((lead >> 3) == 30) return 4;
  return 0;  // a continuation byte or an invalid lead
}

// A character at i: one byte, or a UTF-8 sequence; `keys` gets its PC byte.
Step ParseCharacter(std::string_view in, std::size_t i, bool complete) {
  const auto lead = static_cast<unsigned char>(in[i]);
  const int length = Utf8Length(lead);
  if (length == 0) return Took(1);
  if (length == 1) return Took(1, CharacterKey(lead));
  if (i + length > in.size()) return complete ? Took(in.size() - i) : NeedMore();
  char32_t u = lead & (0xFF >> (length + 1));
  for (int k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(in[i + k]);
    if ((next & 0xC0) != 0x80) return Took(k);  // broken sequence: drop what was read
    u = (u << 6) | (next & 0x3F);
  }
  return Took(length, CharacterKey(u));
}

// The numbers of a parameter string "1;5" (sub-parameters after ':' are ignored); an
// empty parameter counts as 1, the default.
std::vector<int> Numbers(std::string_view params) {
  std::vector<int> numbers;
  int value = 0;
  bool any = false, sub = false;
  auto finish = [&] {
    numbers.push_back(any ? value : 1);
    value = 0;
    any = sub = false;
  };
  for (char c : params) {
    if (c == ';') {
      finish();
    } else if (c == ':') {
      sub = true;
    } else if (c >= '0' && c <= '9' && !sub) {
      value = AppendDigit(value, c);
      any = true;
    }
  }
  finish();
  return numbers;
}

int Modifiers(const std::vector<int>& numbers) {
  return numbers.size() >= 2 && numbers[1] >= 1 ? numbers[1] - 1 : 0;
}

std::optional<int> LetterKey(char final) {
  switch (final) {
    case 'A':
      return kUp;
    case 'B':
      return kDown;
    case 'C':
      return kRight;
    case 'D':
      return kLeft;
    case 'H':
      return kHome;
    case 'F':
      return kEnd;
    case 'P':
      return kF1;
    case 'Q':
      return kF1 + 1;
    case 'R':
      return kF1 + 2;
    case 'S':
      return kF1 + 3;
    default:
      return std::nullopt;
  }
}

// The key of "ESC [ code ~" (also rxvt's finals ^ $ @).
std::optional<int> TildeKey(int code) {
  switch (code) {
    case 1:
    case 7:
      return kHome;
    case 2:
      return kIns;
    case 3:
      return kDel;
    case 4:
    case 8:
      return kEnd;
    case 5:
      return kPgUp;
    case 6:
      return kPgDn;
    case 23:
      return kF1 + 10;
    case 24:
      return kF1 + 11;
    default:
      break;
  }
  if (code >= 11 && code <= 15) return kF1 + (code - 11);
  if (code >= 17 && code <= 21) return kF1 + 5 + (code - 17);
  return std::nullopt;
}

// "ESC [ code ; mods u": a key reported by its Unicode code point.
std::string CodePointKey(int code, int mods) {
  if (code == 9) return (mods & kShift) ? Extended(15) : "\t";
  if (code < 0 || code > 0x10FFFF) return {};
  if ((mods & kCtrl) && code >= '@' && code <= 0x7F) return std::string(1, code & 0x1F);
  if ((mods & kAlt) && code < 128) return AltKey(static_cast<char>(code));
  return CharacterKey(static_cast<char32_t>(code));
}

std::string CsiKey(std::string_view params, char final) {
  if (!params.empty() && std::string_view("<=>?").find(params[0]) != std::string_view::npos) {
    return {};  // a reply or a mouse report, no key
  }
  const std::vector<int> numbers = Numbers(params);
  int mods = Modifiers(numbers);
  if (const auto key = LetterKey(final)) return ExtendedKey(*key, mods);
  if (final == 'Z') return Extended(15);
  if (final == 'u') return CodePointKey(numbers[0], mods);
  if (final == '^') mods |= kCtrl;
  if (final == '$') mods |= kShift;
  if (final == '@') mods |= kCtrl | kShift;
  if (final == '~' || final == '^' || final == '$' || final == '@') {
    if (const auto key = TildeKey(numbers[0])) return ExtendedKey(*key, mods);
  }
  return {};
}

bool IsParameterByte(char c) { return c >= 0x30 && c <= 0x3F; }
bool IsIntermediateByte(char c) { return c >= 0x20 && c <= 0x2F && c != '$'; }
bool IsFinalByte(char c) { return (c >= 0x40 && c <= 0x7E) || c == '$'; }

// "ESC [ ..." at i.
Step ParseCsi(std::string_view in, std::size_t i, bool complete) {
  std::size_t j = i + 2;
  while (j < in.size() && IsParameterByte(in[j])) ++j;
  const std::string_view params = in.substr(i + 2, j - (i + 2));
  while (j < in.size() && IsIntermediateByte(in[j])) ++j;
  if (j >= in.size()) {
    if (!complete) return NeedMore();
    return j == i + 2 ? Took(2, "[") : Took(j - i);  // Alt+[, or a cut-off sequence
  }
  const char final = in[j];
  if (!IsFinalByte(final)) return Took(j - i);  // malformed: drop it
  if (final == '[' && params.empty()) {         // Linux console: ESC [ [ A is F1
    if (j + 1 >= in.size()) return complete ? Took(j + 1 - i) : NeedMore();
    const char k = in[j + 1];
    return Took(j + 2 - i, k >= 'A' && k <= 'E' ? ExtendedKey(kF1 + (k - 'A'), 0) : "");
  }
  return Took(j + 1 - i, CsiKey(params, final));
}

std::string Ss3Key(char final, int mods) {
  if (const auto key = LetterKey(final)) return ExtendedKey(*key, mods);
  switch (final) {  // rxvt's Ctrl+arrows
    case 'a':
      return ExtendedKey(kUp, kCtrl);
    case 'b':
      return ExtendedKey(kDown, kCtrl);
    case 'c':
      return ExtendedKey(kRight, kCtrl);
    case 'd':
      return ExtendedKey(kLeft, kCtrl);
    case 'M':
      return "\r";
    case 'X':
      return "=";
    default:
      break;
  }
  if (final >= 'j' && final <= 'y') {  // the application keypad
    static constexpr std::string_view kKeypad = "*+,-./0123456789";
    return std::string(1, kKeypad[final - 'j']);
  }
  return {};
}

// "ESC O ..." at i: application-mode cursor keys, F1 to F4 and the keypad.
Step ParseSs3(std::string_view in, std::size_t i, bool complete) {
  std::size_t j = i + 2;
  if (j >= in.size()) return complete ? Took(2, AltKey('O')) : NeedMore();
  int mods = 0;
  while (j < in.size() && in[j] >= '0' && in[j] <= '9') mods = AppendDigit(mods, in[j++]);
  if (j >= in.size()) return complete ? Took(j - i) : NeedMore();
  if (!IsFinalByte(in[j])) return Took(j - i);
  return Took(j + 1 - i, Ss3Key(in[j], mods > 0 ? mods - 1 : 0));
}

// A control string (DCS, OSC, APC, PM, SOS) at i, ended by ESC \ or BEL: dropped.
Step ParseControlString(std::string_view in, std::size_t i, bool complete) {
  for (std::size_t j = i + 2; j < in.size(); ++j) {
    if (in[j] == kBel) return Took(j + 1 - i);
    if (in[j] == kEsc && j + 1 < in.size() && in[j + 1] == '\\') return Took(j + 2 - i);
  }
  return complete ? Took(2, AltKey(in[i + 1])) : NeedMore();
}

Step ParseEscape(std::string_view in, std::size_t i, bool complete) {
  if (i + 1 >= in.size()) return complete ? Took(1, "\x1b") : NeedMore();
  const char next = in[i + 1];
  if (next == '[') return ParseCsi(in, i, complete);
  if (next == 'O') return ParseSs3(in, i, complete);
  if (std::string_view("P]_^X").find(next) != std::string_view::npos) {
    return ParseControlString(in, i, complete);
  }
  if (next == kEsc) return Took(1, "\x1b");
  if (static_cast<unsigned char>(next) >= 0x80) {  // Alt with a non-ASCII character
    Step s = ParseCharacter(in, i + 1, complete);
    if (!s.needMore) s.used += 1;
    return s;
  }
  return Took(2, AltKey(next));
}

Step ParseAt(std::string_view in, std::size_t i, bool complete) {
  if (in[i] == kEsc) return ParseEscape(in, i, complete);
  return ParseCharacter(in, i, complete);
}

}  // namespace

ParsedKeys ParseTerminalKeys(std::string_view input, bool complete) {
  ParsedKeys parsed;
  std::size_t i = 0;
  while (i < input.size()) {
    Step step = ParseAt(input, i, complete);
    if (step.needMore) break;
    parsed.keys += step.keys;
    i += step.used;
  }
  parsed.used = i;
  return parsed;
}
