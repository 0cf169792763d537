// Fuzz target: typed formulas. The parsed and cached form must agree with the plain
// reader that computes while it reads: the same value bit for bit, the same error
// position, the same first fault. The first byte picks the variables' values.
#include "fuzz_target.h"
#include "support/formula_text_reader.h"

namespace {

constexpr std::size_t kMaxFormulaLength = 255;  // longer than any entry field takes

ExpressionVariables Variables(std::uint8_t pick) {
  static const Extended kValues[] = {0, 1, -1, 2, 0.5L, 1.1L, 1e300L, -0.0L};
  auto value = [pick](int shift) { return kValues[(pick >> shift) & 7]; };
  return {value(0), value(3), value(5), value(1), value(2), value(4)};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size - 1 > kMaxFormulaLength) return 0;
  const std::string text = FuzzText(data + 1, size - 1);
  const ExpressionVariables vars = Variables(data[0]);
  const FormulaReading expected = ReadFormulaText(text, vars);
  FUZZ_CHECK(SameReading(EvaluatedReading(text, vars), expected));
  // Evaluated again (now from the cache), with only X changed, as a fit does point by point.
  ExpressionVariables next = vars;
  next.X = vars.X + 1;
  FUZZ_CHECK(SameReading(EvaluatedReading(text, next), ReadFormulaText(text, next)));
  return 0;
}
