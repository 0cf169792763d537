// Warnings about a batch formula, for the batch to print before it fits, one line each
// ("character N: ..."). First, where the interactive program's formula reader, given the
// same text in capitals, would read it to its end but with another meaning: -A^2 (its
// (-A)^2), A^B^C (its (A^B)^C), A**X (two multiplications around a missing factor), a +
// sign or a second sign (an addition or subtraction after a missing factor), and names of
// several letters that it cuts (X2 and X0 are its X, B1 its B, SINX its SIN X). A text
// it would refuse gets none of these: it cannot be taken for one of its formulas. Then,
// for any formula, names that peers read otherwise: LOG, which is to base 10 here, and a
// parameter named e.
#pragma once

#include <string>
#include <vector>

#include "model/batch_formula.h"

std::vector<std::string> BatchFormulaWarnings(const BatchFormula& formula);
