#include "display/console.h"

#include <algorithm>

void TextConsole::Reset() {
  Settle();
  cells_.fill(Cell{' ', 7});
  left_ = top_ = 1;
  right_ = kCols;
  bottom_ = kRows;
  curX_ = curY_ = 1;
  attr_ = 7;
  cursorStart_ = 6;
  cursorEnd_ = 7;
  Touch();
}

void TextConsole::Window(int left, int top, int right, int bottom, bool keepCursor) {
  Settle();
  if (left < 1 || top < 1 || right > kCols || bottom > kRows || left > right || top > bottom) {
    return;
  }
  left_ = left;
  top_ = top;
  right_ = right;
  bottom_ = bottom;
  if (!keepCursor || curX_ < left_ || curX_ > right_ || curY_ < top_ || curY_ > bottom_) {
    curX_ = left_;
    curY_ = top_;
  }
  Touch();
}

void TextConsole::ClrScr() {
  Settle();
  for (int row = top_; row <= bottom_; ++row) {
    for (int col = left_; col <= right_; ++col) CellAt(col, row) = Cell{' ', attr_};
  }
  curX_ = left_;
  curY_ = top_;
  Touch();
}

void TextConsole::ClrEol() {
  Settle();
  for (int col = curX_; col <= right_; ++col) CellAt(col, curY_) = Cell{' ', attr_};
  Touch();
}

void TextConsole::DelLine() {
  Settle();
  for (int row = curY_; row < bottom_; ++row) {
    for (int col = left_; col <= right_; ++col) CellAt(col, row) = CellAt(col, row + 1);
  }
  for (int col = left_; col <= right_; ++col) CellAt(col, bottom_) = Cell{' ', attr_};
  Touch();
}

void TextConsole::InsLine() {
  Settle();
  for (int row = bottom_; row > curY_; --row) {
    for (int col = left_; col <= right_; ++col) CellAt(col, row) = CellAt(col, row - 1);
  }
  for (int col = left_; col <= right_; ++col) CellAt(col, curY_) = Cell{' ', attr_};
  Touch();
}

void TextConsole::GotoXY(int x, int y) {
  Settle();
  const int col = left_ + x - 1;
  const int row = top_ + y - 1;
  if (x < 1 || y < 1 || col > right_ || row > bottom_) return;
  curX_ = col;
  curY_ = row;
  Touch();
}

void TextConsole::ScrollUp() {
  const int saved = curY_;
  curY_ = top_;
  DelLine();
  curY_ = saved;
}

void TextConsole::LineFeed() {
  if (curY_ < bottom_) {
    ++curY_;
  } else {
    ScrollUp();
  }
}

void TextConsole::WriteChar(Byte c) {
  Settle();
  switch (c) {
    case 7:
      if (onBell) onBell();
      return;
    case 8:
      if (curX_ > left_) --curX_;
      break;
    case 10:
      LineFeed();
      break;
    case 13:
      curX_ = left_;
      break;
    default:
      CellAt(curX_, curY_) = Cell{c, attr_};
      if (curX_ < right_) {
        ++curX_;
      } else {
        curX_ = left_;
        LineFeed();
      }
  }
  Touch();
}

namespace {

// BEL, backspace, line feed and carriage return, as bits of the control codes below 14.
constexpr unsigned kCursorControls = 1u << 7 | 1u << 8 | 1u << 10 | 1u << 13;

bool ActsOnTheCursor(Byte c) { return c < 14 && ((kCursorControls >> c) & 1u); }

}  // namespace

// Plain characters that fit in the cursor's row are stored as a run; the others, and the
// one that reaches the window's right edge, go through WriteChar.
void TextConsole::Write(std::string_view cp437) {
  Settle();
  std::size_t i = 0;
  while (i < cp437.size()) {
    const std::size_t room = curX_ < right_ ? static_cast<std::size_t>(right_ - curX_) : 0;
    const std::size_t limit = std::min(room, cp437.size() - i);
    std::size_t n = 0;
    while (n < limit && !ActsOnTheCursor(static_cast<Byte>(cp437[i + n]))) ++n;
    if (n == 0) {
      WriteChar(static_cast<Byte>(cp437[i++]));
      continue;
    }
    Cell* row = &CellAt(curX_, curY_);
    for (std::size_t k = 0; k < n; ++k) row[k] = Cell{static_cast<Byte>(cp437[i + k]), attr_};
    curX_ += static_cast<int>(n);
    i += n;
    Touch();
  }
}

void TextConsole::WriteLn(std::string_view cp437) {
  Write(cp437);
  WriteChar(13);
  WriteChar(10);
}

void TextConsole::SetCursorShape(Byte start, Byte end) {
  Settle();
  cursorStart_ = start;
  cursorEnd_ = end;
  Touch();
}

void TextConsole::RunPendingDraw() const {
  const Draw draw = pendingDraw_;
  pendingDraw_ = nullptr;
  draw();
}

std::string TextConsole::RowText(int row) const {
  std::string text(kCols, ' ');
  for (int col = 1; col <= kCols; ++col) text[col - 1] = static_cast<char>(At(col, row).ch);
  return text;
}

TextConsole& Con() {
  static TextConsole console;
  return console;
}
