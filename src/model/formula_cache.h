// The parsed forms of the formulas evaluated last, so a formula evaluated once per data
// point is read only once. CachedFormula gives the parsed form of a text, parsing it only
// when it is not among the last few texts seen. The reference stays valid until the next
// call.
#pragma once

#include <string>

#include "model/formula_code.h"

const FormulaCode& CachedFormula(const std::string& text);
