/*
 * Carries out the console's writes, window operations and cursor moves on one grid of cells. A
 * public operation takes the grid through Drawn(), which first runs a draw left pending, and then
 * works in absolute screen coordinates kept inside the text window. Row shifts, line feeds and
 * character writes build on one another: Write stores runs of plain bytes itself and hands the
 * rest to WriteChar, whose line feeds may scroll the window through DeleteRow. Changes to the grid
 * raise its version, which tells frontends to redraw.
 */
#include "display/console.h"

#include <algorithm>

void TextConsole::Grid::DeleteRow(int row) {
  // Goes downwards so that row r + 1 is read before it is overwritten; the other way round would
  // copy the bottom row into every row. When row is already the bottom one, only the blanking
  // below happens.
  for (int r = row; r < bottom; ++r) {
    for (int col = left; col <= right; ++col) At(col, r) = At(col, r + 1);
  }
  for (int col = left; col <= right; ++col) At(col, bottom) = Cell{' ', attr};
  Touch();
}

void TextConsole::Grid::LineFeed() {
  if (curY < bottom) {
    ++curY;
  } else {
    DeleteRow(top);
  }
}

void TextConsole::PendingGrid::RunPending() const {
  const Draw draw = pending;
  // Cleared before the call: the draw writes to Con(), and that access comes through Settle again,
  // which would otherwise start the same draw without end.
  pending = nullptr;
  draw();
}

void TextConsole::Reset() {
  Grid& g = Drawn();
  // Covers the whole screen, not just the window. The version is not set back but counts on, so a
  // reset also shows up as a change.
  g.cells.fill(Cell{' ', 7});
  g.left = g.top = 1;
  g.right = kCols;
  g.bottom = kRows;
  g.curX = g.curY = 1;
  g.attr = 7;
  g.cursorStart = 6;
  g.cursorEnd = 7;
  g.Touch();
}

void TextConsole::Window(int left, int top, int right, int bottom, bool keepCursor) {
  Grid& g = Drawn();
  if (left < 1 || top < 1 || right > kCols || bottom > kRows || left > right || top > bottom) {
    return;
  }
  g.left = left;
  g.top = top;
  g.right = right;
  g.bottom = bottom;
  // Even with keepCursor the cursor moves to the corner if the new window no longer contains it,
  // since the writers index cells from it without a check.
  if (!keepCursor || g.curX < left || g.curX > right || g.curY < top || g.curY > bottom) {
    g.curX = left;
    g.curY = top;
  }
  g.Touch();
}

void TextConsole::ClrScr() {
  Grid& g = Drawn();
  for (int row = g.top; row <= g.bottom; ++row) {
    for (int col = g.left; col <= g.right; ++col) g.At(col, row) = Cell{' ', g.attr};
  }
  g.curX = g.left;
  g.curY = g.top;
  g.Touch();
}

void TextConsole::ClrEol() {
  Grid& g = Drawn();
  for (int col = g.curX; col <= g.right; ++col) g.At(col, g.curY) = Cell{' ', g.attr};
  g.Touch();
}

void TextConsole::DelLine() {
  Grid& g = Drawn();
  g.DeleteRow(g.curY);
}

void TextConsole::InsLine() {
  Grid& g = Drawn();
  // Works upwards from the bottom so that each row is copied before it is overwritten.
  for (int row = g.bottom; row > g.curY; --row) {
    for (int col = g.left; col <= g.right; ++col) g.At(col, row) = g.At(col, row - 1);
  }
  for (int col = g.left; col <= g.right; ++col) g.At(col, g.curY) = Cell{' ', g.attr};
  g.Touch();
}

void TextConsole::GotoXY(int x, int y) {
  Grid& g = Drawn();
  // With a window starting at column 10, x = 1 is column 10 and x = 5 is column 14.
  const int col = g.left + x - 1;
  const int row = g.top + y - 1;
  if (x < 1 || y < 1 || col > g.right || row > g.bottom) return;
  g.curX = col;
  g.curY = row;
  g.Touch();
}

void TextConsole::WriteChar(Byte c) {
  Grid& g = Drawn();
  switch (c) {
    case 7:
      // Leaves before Touch, as a beep changes nothing in the grid.
      if (onBell) onBell();
      return;
    case 8:
      if (g.curX > g.left) --g.curX;
      break;
    case 10:
      g.LineFeed();
      break;
    case 13:
      g.curX = g.left;
      break;
    default:
      g.At(g.curX, g.curY) = Cell{c, g.attr};
      // The wrap happens at once, not at the next character: a byte stored in the window's bottom
      // right cell scrolls the window immediately.
      if (g.curX < g.right) {
        ++g.curX;
      } else {
        g.curX = g.left;
        g.LineFeed();
      }
  }
  g.Touch();
}

namespace {

// BEL, backspace, line feed and carriage return, as bits of the control codes below 14.
constexpr unsigned kCursorControls = 1u << 7 | 1u << 8 | 1u << 10 | 1u << 13;

// The test for c < 14 comes first, as c may reach 255 and a shift beyond the width of the mask is
// undefined.
bool ActsOnTheCursor(Byte c) { return c < 14 && ((kCursorControls >> c) & 1u); }

}  // namespace

// Plain characters that fit in the cursor's row are stored as a run; the others, and the
// one that reaches the window's right edge, go through WriteChar.
void TextConsole::Write(std::string_view cp437) {
  Grid& g = Drawn();
  std::size_t i = 0;
  while (i < cp437.size()) {
    // The right edge column is left out: with the cursor at 78 and the edge at 80, two bytes fit
    // here and the third wraps in WriteChar.
    const std::size_t room = g.curX < g.right ? static_cast<std::size_t>(g.right - g.curX) : 0;
    const std::size_t limit = std::min(room, cp437.size() - i);
    std::size_t n = 0;
    while (n < limit && !ActsOnTheCursor(static_cast<Byte>(cp437[i + n]))) ++n;
    // Here the byte is a control or stands at the right edge. WriteChar takes exactly one, so the
    // loop moves on.
    if (n == 0) {
      WriteChar(static_cast<Byte>(cp437[i++]));
      continue;
    }
    Cell* row = &g.At(g.curX, g.curY);
    for (std::size_t k = 0; k < n; ++k) row[k] = Cell{static_cast<Byte>(cp437[i + k]), g.attr};
    g.curX += static_cast<int>(n);
    i += n;
    g.Touch();
  }
}

void TextConsole::WriteLn(std::string_view cp437) {
  // Text that ends exactly at the right edge has already wrapped, so the line feed after it leaves
  // an empty row.
  Write(cp437);
  WriteChar(13);
  WriteChar(10);
}

void TextConsole::SetCursorShape(Byte start, Byte end) {
  Grid& g = Drawn();
  g.cursorStart = start;
  g.cursorEnd = end;
  g.Touch();
}

std::string TextConsole::RowText(int row) const {
  const Grid& g = Drawn();
  std::string text(kCols, ' ');
  for (int col = 1; col <= kCols; ++col) text[col - 1] = static_cast<char>(g.At(col, row).ch);
  return text;
}

TextConsole& Con() {
  static TextConsole console;
  return console;
}
