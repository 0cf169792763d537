// Reads a formula text into its parsed form (formula_code.h). A text that begins with "."
// gets "0" in front, one that begins with "+" loses it; then the text is read as one
// expression of numbers, parentheses, + - * / ^, the functions ABS SQRT SQR SIN COS ARCTAN
// LN LOG EXP FACT, the variables X Y A B C D and the constant PI, each name followed by
// a factor. ErrorPos is the position (from 1) of the first character not read, 0 if none.
#pragma once

#include <string>

#include "model/formula_code.h"

constexpr std::size_t kMaxFormulaLength = 255;

FormulaCode ParseFormula(const std::string& text);
