/*
 * Reads texts and numbers from the keyboard at a place on the screen. EditLine feeds key codes to
 * a LineEditor, which works on a copy until Enter; EnterExistingFileName repeats that until the
 * file opens. The number fields share EnterNumber, which shows the value, takes a line from
 * ReadConsoleLine, converts it with ConvertReal and stores it through the Store overload for its
 * type.
 */
#include "ui/entry.h"

#include <cmath>

#include "display/console.h"
#include "platform/files.h"
#include "platform/services.h"
#include "state/program_state.h"
#include "text/format.h"
#include "text/number_text.h"
#include "ui/keys.h"
#include "ui/screen.h"

namespace {

// pos counts from 1 and may stand one past the text, where typing appends; it must lie within 1 to
// Length() + 1, as the edits index the text with pos - 1.
struct LineEditor {
  std::string text;
  int column, row, maxLength;
  int pos = 1;
  bool insert = true;

  int Length() const { return static_cast<int>(text.size()); }
  Byte FieldColor() const { return State().ColorHeading + State().ColorBright; }

  void PlaceCursor() const { Con().GotoXY(column + pos - 1, row); }

  void Redraw() const {
    TextConsole& con = Con();
    con.GotoXY(column, row);
    con.SetAttr(FieldColor());
    con.Write(text);
    // ClrEol wipes the character left over after a deletion, in ColorNormal so that the field
    // colour ends with the text.
    con.SetAttr(State().ColorNormal);
    con.ClrEol();
    con.SetAttr(FieldColor());
    PlaceCursor();
  }

  void Type(Byte c) {
    if (c < 32 || c > 126) return;
    if (!insert && pos <= Length()) {
      text[pos - 1] = static_cast<char>(c);
    } else if (Length() < maxLength) {
      text.insert(text.begin() + (pos - 1), static_cast<char>(c));
    }
    Redraw();
    // The cursor stays on the last cell of a full field: with maxLength 3, typing c after "ab"
    // gives "abc" and leaves pos at 3.
    if (Length() < maxLength) ++pos;
    PlaceCursor();
  }

  // Acts on one key; false when the key ends the edit. Ordinary characters above 127
  // are typed characters, never the codes of extended keys.
  bool Key(Byte key, bool extended, bool upperCase) {
    // A typed byte 203 would otherwise act as KeyLeft.
    if (!extended && key >= 128) return true;
    switch (key) {
      case KeyEnter:
      case KeyEsc:
        return false;
      case KeyBackspace:
        if (!text.empty() && pos > 1) {
          --pos;
          text.erase(text.begin() + (pos - 1));
          Redraw();
        }
        return true;
      case KeyRight:
        if (pos <= Length() && pos < maxLength) ++pos;
        break;
      case KeyLeft:
        if (pos > 1) --pos;
        break;
      case KeyHome:
        pos = 1;
        break;
      case KeyEnd:
        pos = Length() < maxLength ? Length() + 1 : Length();
        break;
      case KeyDel:
        if (pos <= Length()) {
          text.erase(text.begin() + (pos - 1));
          Redraw();
        }
        return true;
      case KeyIns:
        insert = !insert;
        return true;
      default:
        if (extended) return true;  // other extended keys
        Type(upperCase ? UpCase(key) : key);
        return true;
    }
    PlaceCursor();
    return true;
  }
};

void ClearField(int x, int y) {
  Con().GotoXY(x, y);
  Con().Write(std::string(30, ' '));
  Con().GotoXY(x, y);
}

std::string ValueText(Integer value) { return std::to_string(value); }
std::string ValueText(Extended value) { return FixedText(value, 5); }

void Store(Integer& value, Extended number) {
  // The range test comes before the cast, which is undefined for a value LongInt cannot hold.
  // 65537.9 truncates to 65537, whose low 16 bits store 1.
  const Extended truncated = std::trunc(number);
  if (truncated > 2147483647.0L || truncated < -2147483648.0L) {
    value = 0;
    return;
  }
  value = static_cast<Integer>(static_cast<std::uint16_t>(static_cast<LongInt>(truncated)));
}
void Store(Extended& value, Extended number) { value = number; }

bool FitsInt16(Extended number) {
  const Extended truncated = std::trunc(number);
  return truncated >= -32768 && truncated <= 32767;
}

// refuseBeyond16Bits: a number outside the 16-bit range is asked for again.
template <typename T>
void EnterNumber(T& value, bool refuseBeyond16Bits = false) {
  TextConsole& con = Con();
  const int x = con.WhereX(), y = con.WhereY();
  for (;;) {
    ClearField(x, y);
    ShowCursor();
    con.Write(ValueText(value));
    // The old value stays visible until a key comes; the window's keyboard leaves that key queued,
    // so ReadConsoleLine gets it as the first of the line.
    WaitForKey();
    ClearField(x, y);
    std::string line = ReadConsoleLine().substr(0, 30);
    if (line.empty()) {
      SoundSignal(1);
      break;
    }
    if (line[0] == '.') line.insert(0, "0");
    const auto number = ConvertReal(line);
    if (number && (!refuseBeyond16Bits || FitsInt16(*number))) {
      Store(value, *number);
      break;
    }
  }
  HideCursor();
  ClearField(x, y);
}

}  // namespace

void EditLine(std::string& text, int column, int row, int maxLength, Integer& status,
              bool upperCase) {
  TextConsole& con = Con();
  LineEditor editor{text.substr(0, static_cast<std::size_t>(maxLength)), column, row, maxLength};
  con.GotoXY(column, row);
  con.Write(std::string(30, ' '));
  con.SetAttr(editor.FieldColor());
  con.GotoXY(column, row);
  con.Write(editor.text);
  // A one-character text starts with the cursor behind it, others on their first character, unless
  // status names a position.
  if (editor.Length() == 1) editor.pos = 2;
  if (status != 0) editor.pos = status;
  editor.PlaceCursor();
  ShowCursor();
  Byte key;
  bool extended;
  do {
    key = ReadChar();
    // A 0 byte announces an extended key, whose scan code is the next byte: 0 then 75 becomes 203,
    // KeyLeft.
    extended = key == 0;
    if (extended) key = ExtendedKeyCode(ReadChar());
  } while (editor.Key(key, extended, upperCase));
  if (key == KeyEnter) {
    text = editor.text;
  } else {
    status = -1;
  }
  con.SetAttr(State().ColorNormal);
  HideCursor();
}

bool FileExists(const std::string& name) { return CanOpenForReading(name); }

bool CanCreateFile(const std::string& name) { return CanOpenForWriting(name); }

bool SaveReplacesFile(const std::string& name) { return WriteReplacesFile(name); }

void EnterExistingFileName(std::string& name, int column, int row, bool& ok) {
  // EditLine writes status only on Esc, so each retry starts at position 1 with the rejected name;
  // Esc then leaves that name in place, not the caller's first one.
  Integer status = 1;
  for (;;) {
    EditLine(name, column, row, 80, status, false);
    if (status < 0) {
      ok = false;
      return;
    }
    ok = FileExists(name);
    if (ok) return;
    ShowAlert(" File does not exist !!! ");
    SoundSignal(2);
  }
}

void EnterInteger(Integer& value) { EnterNumber(value); }

void EnterInt16(Integer& value) { EnterNumber(value, true); }

void EnterReal(Extended& value) { EnterNumber(value); }

std::string ReadConsoleLine(std::size_t maxLength) {
  TextConsole& con = Con();
  std::string line;
  for (;;) {
    const Byte c = ReadChar();
    if (c == 13) return line;
    if (c == 0) {
      ReadChar();  // extended keys take no part in a line
    } else if (c == 8) {
      if (!line.empty()) {
        line.pop_back();
        // Steps back, blanks the cell and steps back again.
        con.Write("\b \b");
      }
    } else if (c >= 32 && line.size() < maxLength) {
      line += static_cast<char>(c);
      con.WriteChar(c);
    }
  }
}
