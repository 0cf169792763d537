// The SELECT FUNCTION dialogue: the catalogue under the letters A to Q; Enter or a
// letter chooses an entry (entry A first asks for the formula), makes it current with
// its parameters reset and loaded, sets FunctionSelected and notes the choice in the
// log. Esc leaves the current function and the parameter table as they were.
#pragma once

// Makes catalogue entry k current (model/function_selection.h); with reset it also loads
// the entry's parameter file quietly, as the dialogue does after a choice.
void SelectFunction(int k, bool reset);

void SelectFunctionMenu();
void DrawSelectFunctionScreen();

// The key help of the menu and the prompt of the formula entry.
inline constexpr const char* kSelectFunctionHelp =
    " Arrows, <Enter>, Highlighted letters - select,  <Esc> - main Menu ";
inline constexpr const char* kFormulaPrompt =
    " Enter func. by: +-*/^(),X,A..D,PI,ABS,SQRT,SQR,SIN,COS,ARCTAN,LN,LOG,EXP,FACT";
