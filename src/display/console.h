// The 80x25 text console: a grid of cells (CP437 byte + attribute) with a cursor, a
// current attribute, a text window and a cursor shape. Coordinates are 1-based and
// relative to the text window, as on a PC console. Writing behaves like the PC console:
// the last column wraps to the next row, a line end or wrap on the window's last row
// scrolls the window, and BEL, backspace, line feed and carriage return act as controls.
// Frontends only read the grid; the program writes nothing to the screen any other way.
// A writer that reports faster than anyone looks may leave a pending draw, which the
// console runs before it is next read or changed (every read and change reaches the grid
// through one private entry point that runs it): whoever looks sees the grid drawn.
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
  int WindowLeft() const { return Drawn().left; }
  int WindowTop() const { return Drawn().top; }
  int WindowRight() const { return Drawn().right; }
  int WindowBottom() const { return Drawn().bottom; }

  void ClrScr();              // clears the window in the current attribute, cursor to (1, 1)
  void ClrEol();              // clears from the cursor to the window's right edge
  void DelLine();             // removes the cursor's row, rows below move up, last row blanked
  void InsLine();             // inserts a blank row at the cursor, the window's last row is lost
  void GotoXY(int x, int y);  // window-relative; a position outside the window is ignored
  int WhereX() const { return Drawn().curX - Drawn().left + 1; }
  int WhereY() const { return Drawn().curY - Drawn().top + 1; }

  void Write(std::string_view cp437);
  void WriteChar(Byte c);
  void WriteLn(std::string_view cp437 = {});

  void SetAttr(Byte attr) { Drawn().attr = attr; }
  Byte Attr() const { return Drawn().attr; }

  void SetCursorShape(Byte start, Byte end);
  Byte CursorStart() const { return Drawn().cursorStart; }
  Byte CursorEnd() const { return Drawn().cursorEnd; }
  bool CursorVisible() const { return (Drawn().cursorStart & 0x20) == 0; }
  // Absolute cursor position, 1-based.
  int CursorColumn() const { return Drawn().curX; }
  int CursorRow() const { return Drawn().curY; }

  // Absolute screen cell, column 1..80, row 1..25.
  const Cell& At(int column, int row) const { return Drawn().At(column, row); }
  // Text of a screen row as CP437 bytes, 80 characters.
  std::string RowText(int row) const;

  // Counts every change to cells, cursor or shape, so a frontend redraws only when needed.
  std::uint64_t Version() const { return Drawn().version; }

  // A draw owed to this grid (it writes Con()): run once, before the console is
  // next read or changed, or by Settle. A new pending draw replaces one not yet run, so
  // it must leave the grid as running both in turn would.
  using Draw = void (*)();
  void SetPendingDraw(Draw draw) { grid_.pending = draw; }
  Draw PendingDraw() const { return grid_.pending; }  // null when none
  void Settle() const { (void)Drawn(); }

  // Called for BEL: the frontend's beep.
  std::function<void()> onBell;

 private:
  // What the console holds, and the changes that keep to the window.
  struct Grid {
    std::array<Cell, kCols * kRows> cells;
    int left = 1, top = 1, right = kCols, bottom = kRows;
    int curX = 1, curY = 1;
    Byte attr = 7;
    Byte cursorStart = 6, cursorEnd = 7;
    std::uint64_t version = 0;

    Cell& At(int column, int row) { return cells[(row - 1) * kCols + (column - 1)]; }
    const Cell& At(int column, int row) const { return cells[(row - 1) * kCols + (column - 1)]; }
    void Touch() { ++version; }
    void DeleteRow(int row);  // the window's rows below move up, its last row blanked
    void LineFeed();          // the next row, or the window scrolled up on its last row
  };

  // The grid and the draw pending on it. The grid is reached only through Get, which runs
  // the pending draw first; its members are private to this record, so no reader or writer
  // of the console can reach the grid another way.
  class PendingGrid {
   public:
    Grid& Get() {
      Settle();
      return grid_;
    }
    const Grid& Get() const {
      Settle();
      return grid_;
    }
    mutable Draw pending = nullptr;

   private:
    void Settle() const {
      if (pending) [[unlikely]]
        RunPending();
    }
    void RunPending() const;
    Grid grid_;
  };

  // The one way to the grid: drawn, with any pending draw run.
  Grid& Drawn() { return grid_.Get(); }
  const Grid& Drawn() const { return grid_.Get(); }

  PendingGrid grid_;
};

// The program's one text console.
TextConsole& Con();
