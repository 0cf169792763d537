#include "function_screens/expression_entry.h"

#include "model/expression.h"
#include "ui/entry.h"
#include "ui/screen.h"

namespace {

// The error position of a typed formula: where reading stopped, or just past maxLength
// when the "0" put before a leading "." made the text too long to be stored.
Integer EntryErrorPos(std::string& text, int maxLength) {
  const ExpressionCheck check = CheckEnteredExpression(text);
  if (check.ErrorPos != 0) return static_cast<Integer>(check.ErrorPos);
  if (static_cast<int>(text.size()) > maxLength) return static_cast<Integer>(maxLength + 1);
  return 0;
}

}  // namespace

void EnterExpression(std::string& text, int column, int row, int maxLength) {
  SetEntryTrialVariables();   // also when the entry ends with Esc
  std::string edited = text;  // a refused formula never reaches the caller
  Integer status = 1;
  for (;;) {
    EditLine(edited, column, row, maxLength, status, true);
    if (status <= 0) return;
    status = EntryErrorPos(edited, maxLength);
    if (status == 0) {
      text = edited;
      return;
    }
    ShowAlert(" Error at cursor !!! ");
    SoundSignal(2);
  }
}
