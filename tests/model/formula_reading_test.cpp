// The parsed and cached form of a formula against a plain reader that computes while it
// reads the text, one operation at a time with its fault raised at once: for many formulas
// and variable values both must give the same value (bit for bit), the same error
// position and the same first fault, also when only X changes between evaluations.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <random>
#include <string>
#include <string_view>

#include "model/expression.h"
#include "platform/fault.h"
#include "platform/math_faults.h"
#include "support/formula_maker.h"
#include "support/formula_text_reader.h"
#include "text/number_text.h"

namespace {

using Reading = FormulaReading;

TEST(FormulaReading, TheParsedFormAgreesWithReadingTheText) {
  constexpr int kFormulas = 20000;
  FormulaMaker maker(20261222);
  int disagreements = 0;
  for (int i = 0; i < kFormulas && disagreements < 10; ++i) {
    const std::string text = maker.Make();
    ExpressionVariables v{maker.Value(), maker.Value(), maker.Value(),
                          maker.Value(), maker.Value(), maker.Value()};
    // The same parameters twice, with another X: what the fit does point by point.
    for (int run = 0; run < 2; ++run, v.X = maker.Value()) {
      const Reading expected = ReadFormulaText(text, v);
      const Reading got = EvaluatedReading(text, v);
      if (SameReading(expected, got)) continue;
      ++disagreements;
      ADD_FAILURE() << "[" << text << "] run " << run << ": read "
                    << static_cast<double>(expected.value) << " at " << expected.errorPos
                    << " fault " << expected.fault << ", parsed " << static_cast<double>(got.value)
                    << " at " << got.errorPos << " fault " << got.fault;
      break;
    }
  }
}

}  // namespace
