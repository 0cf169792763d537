// The entry of a typed formula with checking: X and Y are set to 1.1 (also when the entry
// ends with Esc), the formula is edited in upper case and read with them and the current
// A to D; a formula that cannot be read to its end is refused with " Error at cursor !!! "
// and edited again with the cursor where reading stopped. A formula read to its end is
// accepted even when the trial evaluation meets an arithmetic fault. Esc leaves the text
// as it was.
#pragma once

#include <string>

// The longest formula the entry field takes unless the caller stores less.
constexpr int kFormulaFieldLength = 80;

// Edits text at (column, row) until it is accepted or Esc; the accepted text, as changed
// for a leading "." or "+", is at most maxLength characters long.
void EnterExpression(std::string& text, int column, int row, int maxLength = kFormulaFieldLength);
