// The 80x25 text console: a grid of cells (CP437 byte + attribute) with a cursor, a
// current attribute, a text window and a cursor shape. Coordinates are 1-based and
// relative to the text window, as on a PC console. Writing behaves like the PC console:
// the last column wraps to the next row, a line end or wrap on the window's last row
// scrolls the window, and BEL, backspace, line feed and carriage return act as controls.
// Frontends only read the grid; the program writes nothing to the screen any other way.
// A writer that reports faster than anyone looks may leave a pending draw, which the
// console runs before it is next read or changed: whoever looks sees the grid drawn.
#pragma once

#include <array>
#include <functional>
#include <string_view>

#include "platform/types.h"

struct Cell {
  Byte ch = ' ';
  Byte attr = 7;
  bool operator==(const Cell&) const = default;
};

class TextConsole {
 public:
  static constexpr int kCols = 80;
  static constexpr int kRows = 25;

  TextConsole() { Reset(); }
  void Reset();

  // Text window in absolute screen coordinates; an invalid window is not taken. The
  // cursor goes to the window's top-left corner unless keepCursor is set.
  void Window(int left, int top, int right, int bottom, bool keepCursor = false);
  int WindowLeft() const { return Settle(), left_; }
  int WindowTop() const { return Settle(), top_; }
  int WindowRight() const { return Settle(), right_; }
  int WindowBottom() const { return Settle(), bottom_; }

  void ClrScr();              // clears the window in the current attribute, cursor to (1, 1)
  void ClrEol();              // clears from the cursor to the window's right edge
  void DelLine();             // removes the cursor's row, rows below move up, last row blanked
  void InsLine();             // inserts a blank row at the cursor, the window's last row is lost
  void GotoXY(int x, int y);  // window-relative; a position outside the window is ignored
  int WhereX() const { return Settle(), curX_ - left_ + 1; }
  int WhereY() const { return Settle(), curY_ - top_ + 1; }

  void Write(std::string_view cp437);
  void WriteChar(Byte c);
  void WriteLn(std::string_view cp437 = {});

  void SetAttr(Byte attr) {
    Settle();
    attr_ = attr;
  }
  Byte Attr() const { return Settle(), attr_; }

  void SetCursorShape(Byte start, Byte end);
  Byte CursorStart() const { return Settle(), cursorStart_; }
  Byte CursorEnd() const { return Settle(), cursorEnd_; }
  bool CursorVisible() const { return Settle(), (cursorStart_ & 0x20) == 0; }
  // Absolute cursor position, 1-based.
  int CursorColumn() const { return Settle(), curX_; }
  int CursorRow() const { return Settle(), curY_; }

  // Absolute screen cell, column 1..80, row 1..25.
  const Cell& At(int column, int row) const {
    Settle();
    return cells_[(row - 1) * kCols + (column - 1)];
  }
  // Text of a screen row as CP437 bytes, 80 characters.
  std::string RowText(int row) const;

  // Counts every change to cells, cursor or shape, so a frontend redraws only when needed.
  std::uint64_t Version() const { return Settle(), version_; }

  // A draw owed to this grid (it writes Con()): run once, before the console is
  // next read or changed, or by Settle. A new pending draw replaces one not yet run, so
  // it must leave the grid as running both in turn would.
  using Draw = void (*)();
  void SetPendingDraw(Draw draw) { pendingDraw_ = draw; }
  Draw PendingDraw() const { return pendingDraw_; }  // null when none
  void Settle() const {
    if (pendingDraw_) [[unlikely]]
      RunPendingDraw();
  }

  // Called for BEL: the frontend's beep.
  std::function<void()> onBell;

 private:
  void LineFeed();
  void ScrollUp();
  Cell& CellAt(int column, int row) { return cells_[(row - 1) * kCols + (column - 1)]; }
  void Touch() { ++version_; }
  void RunPendingDraw() const;

  std::array<Cell, kCols * kRows> cells_;
  int left_ = 1, top_ = 1, right_ = kCols, bottom_ = kRows;
  int curX_ = 1, curY_ = 1;
  Byte attr_ = 7;
  Byte cursorStart_ = 6, cursorEnd_ = 7;
  std::uint64_t version_ = 0;
  mutable Draw pendingDraw_ = nullptr;
};

// The program's one text console.
TextConsole& Con();
