/*
 * Turns the text of a key script into the list of items that the script keyboard plays. A single
 * pass walks the text: line ends are dropped, a "<" starts a name, and other characters become one
 * CP437 byte each. Names are tried as <Async>, <Dump> and <Snap> before KeyNameBytes looks them up
 * as keys. The first error stops the pass, with the current line number put before its message.
 */
#include "headless/key_script.h"

#include <array>
#include <cctype>

#include "platform/types.h"
#include "text/cp437.h"

namespace {

struct NamedKey {
  std::string_view name;
  Byte code;
  bool extended;  // sent as 0 followed by the code (a PC scan code)
};

// For an extended key the code is the second byte sent: Up gives 0 72, while Enter gives the
// single byte 13.
constexpr NamedKey kNamedKeys[] = {
    {"Space", 32, false},      {"Enter", 13, false}, {"Esc", 27, false},   {"Tab", 9, false},
    {"Backspace", 8, false},   {"Lt", '<', false},   {"Ctrl+C", 3, false}, {"Ctrl+D", 4, false},
    {"Ctrl+F", 6, false},      {"Home", 71, true},   {"Up", 72, true},     {"PgUp", 73, true},
    {"Left", 75, true},        {"Right", 77, true},  {"End", 79, true},    {"Down", 80, true},
    {"PgDn", 81, true},        {"Ins", 82, true},    {"Del", 83, true},    {"Ctrl+Left", 115, true},
    {"Ctrl+Right", 116, true}, {"F10", 68, true},  // F1..F9 follow from their number below
};

// PC scan codes of the letter keys A..Z.
constexpr std::array<Byte, 26> kLetterScanCodes = {30, 48, 46, 32, 18, 33, 34, 35, 23,
                                                   36, 37, 38, 50, 49, 24, 25, 16, 19,
                                                   31, 20, 22, 47, 17, 45, 21, 44};

// The casts matter: tolower is undefined for negative values, which a plain char above 127 can
// have.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

// Built from a character list, because a C string would end at the leading 0.
std::string ExtendedKey(Byte scanCode) { return std::string{'\0', static_cast<char>(scanCode)}; }

// F1 gives 0 59 and F9 gives 0 67. F10 has three characters, fails the length test and comes from
// the table.
std::string FunctionKeyBytes(std::string_view name) {
  if (name.size() != 2 || std::toupper(static_cast<unsigned char>(name[0])) != 'F') return {};
  if (name[1] < '1' || name[1] > '9') return {};
  return ExtendedKey(static_cast<Byte>(59 + (name[1] - '1')));
}

// The table is indexed by letter, not by code: for Alt+Q, 'Q' - 'A' is 16, and entry 16 gives 0
// 16.
std::string AltLetterBytes(std::string_view name) {
  if (name.size() != 5 || !SameName(name.substr(0, 4), "Alt+")) return {};
  const int letter = std::toupper(static_cast<unsigned char>(name[4]));
  if (letter < 'A' || letter > 'Z') return {};
  return ExtendedKey(kLetterScanCodes[letter - 'A']);
}

// Length of the UTF-8 sequence a lead byte starts; 0 for a byte that starts none.
std::size_t Utf8Length(unsigned char lead) {
  // The tests look at the leading bits: 0xC3 >> 5 is 6, so two bytes. Continuation bytes, 0x80 to
  // 0xBF, match none and give 0.
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  return 0;
}

class Parser {
 public:
  Parser(std::string_view text, std::vector<ScriptItem>& items, std::string& error)
      : text_(text), items_(items), error_(error) {}

  // Meant for one call per Parser, as position and line are not reset. After a failure, items
  // holds what was parsed before the error.
  bool Run() {
    items_.clear();
    while (pos_ < text_.size()) {
      if (!Step()) return false;
    }
    if (asyncPending_) return Fail("<Async> at the end of the script is not followed by a key");
    return true;
  }

 private:
  bool Step() {
    const char c = text_[pos_];
    if (c == '\n') {
      ++line_;
      ++pos_;
      return true;
    }
    if (c == '\r') {
      ++pos_;
      return true;
    }
    if (c == '<') return Bracketed();
    return PlainCharacter();
  }

  bool Bracketed() {
    const std::size_t close = text_.find('>', pos_ + 1);
    const std::size_t lineEnd = text_.find('\n', pos_ + 1);
    // A name must close on its own line. On the last line lineEnd is npos, the largest value, so
    // the comparison lets a found ">" pass.
    if (close == std::string_view::npos || close > lineEnd)
      return Fail("\"<\" without \">\" (write <Lt> for a literal \"<\")");
    const std::string_view name = text_.substr(pos_ + 1, close - pos_ - 1);
    pos_ = close + 1;
    if (SameName(name, "Async")) {
      if (asyncPending_) return Fail("<Async> twice in a row");
      asyncPending_ = true;
      return true;
    }
    if (SameName(name, "Dump")) return Screen(ScriptItemKind::Dump);
    if (SameName(name, "Snap")) return Screen(ScriptItemKind::Snap);
    const std::string bytes = KeyNameBytes(name);
    if (bytes.empty()) return Fail("unknown key name <" + std::string(name) + ">");
    AddKey(bytes);
    return true;
  }

  bool Screen(ScriptItemKind kind) {
    if (asyncPending_) return Fail("<Async> must be followed by a key");
    items_.push_back({kind, {}, false});
    return true;
  }

  bool PlainCharacter() {
    const auto lead = static_cast<unsigned char>(text_[pos_]);
    const std::size_t length = Utf8Length(lead);
    if (length == 0 || pos_ + length > text_.size()) return Fail("text is not valid UTF-8");
    const std::string_view character = text_.substr(pos_, length);
    pos_ += length;
    if (length == 1) {
      AddKey(std::string(character));  // ASCII and control bytes are typed as they are
      return true;
    }
    const std::string cp437 = Utf8ToCp437(character);
    // A typed "?" is ASCII and was handled above, so a "?" here means the character has no CP437
    // byte.
    if (cp437.size() != 1 || cp437 == "?")
      return Fail("no CP437 character for \"" + std::string(character) + "\"");
    AddKey(cp437);
    return true;
  }

  void AddKey(const std::string& bytes) {
    items_.push_back({ScriptItemKind::Key, bytes, asyncPending_});
    asyncPending_ = false;
  }

  bool Fail(const std::string& message) {
    error_ = "line " + std::to_string(line_) + ": " + message;
    return false;
  }

  std::string_view text_;
  std::vector<ScriptItem>& items_;
  std::string& error_;
  std::size_t pos_ = 0;
  int line_ = 1;
  // Set by <Async> and used up by the next key. Line ends leave it set, so that key may stand on a
  // later line.
  bool asyncPending_ = false;
};

}  // namespace

std::string KeyNameBytes(std::string_view name) {
  for (const NamedKey& key : kNamedKeys) {
    if (!SameName(name, key.name)) continue;
    return key.extended ? ExtendedKey(key.code) : std::string(1, static_cast<char>(key.code));
  }
  if (std::string bytes = FunctionKeyBytes(name); !bytes.empty()) return bytes;
  return AltLetterBytes(name);
}

bool ParseKeyScript(std::string_view text, std::vector<ScriptItem>& items, std::string& error) {
  return Parser(text, items, error).Run();
}
