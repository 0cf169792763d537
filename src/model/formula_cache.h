// The parsed forms of the formulas evaluated last, each with its prepared steps, so a
// formula evaluated once per data point is read only once and prepared once per set of
// parameters. CachedFormula gives the formula of a text, parsing it only when it is not
// among the last few texts seen. The reference stays valid until the next call.
#pragma once

#include <string>

#include "model/formula_code.h"

Formula& CachedFormula(const std::string& text);
