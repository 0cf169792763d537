// Fuzz target: the formulas of `quorvix fit`. A text is read or refused at a character
// within it; a formula read compiles, and its compiled values (over a few points at once,
// and one point at a time) are those of the formula read node by node, bit for bit, or
// meet the same fault; its warnings and derivatives are computed without breaking. The
// first byte picks the values of the parameters and of x.
#include <cstring>
#include <functional>
#include <vector>

#include "fuzz_target.h"
#include "model/batch_formula_notes.h"
#include "model/batch_model.h"
#include "platform/fault.h"

namespace {

constexpr std::size_t kMaxText = 400;
constexpr std::size_t kPoints = 3;

Extended Pick(std::uint8_t pick, int shift) {
  static const Extended kValues[] = {0, 1, -1, 2, 0.5L, 1.5L, 1e300L, -0.0L};
  return kValues[(pick >> shift) & 7];
}

struct Outcome {
  Word Fault = 0;
  std::vector<Extended> Values;
};

Outcome Run(const std::function<void(std::vector<Extended>&)>& run) {
  Outcome o;
  o.Values.assign(kPoints, 0);
  try {
    run(o.Values);
  } catch (const RunTimeFault& f) {
    o.Fault = f.code();
    o.Values.clear();
  }
  return o;
}

bool Same(const Outcome& a, const Outcome& b) {
  if (a.Fault != b.Fault || a.Values.size() != b.Values.size()) return false;
  for (std::size_t i = 0; i < a.Values.size(); ++i)
    if (std::memcmp(&a.Values[i], &b.Values[i], 10) != 0) return false;
  return true;
}

void CheckModel(const BatchFormula& f, std::uint8_t pick) {
  std::vector<Extended> params;
  for (std::size_t k = 0; k < f.Parameters.size(); ++k) params.push_back(Pick(pick, k % 6));
  std::vector<std::vector<Extended>> columns(static_cast<std::size_t>(f.Variables));
  std::vector<const Extended*> pointers;
  for (std::size_t j = 0; j < columns.size(); ++j) {
    for (std::size_t i = 0; i < kPoints; ++i) columns[j].push_back(Pick(pick, (i + j + 2) % 6));
    pointers.push_back(columns[j].data());
  }
  auto point = [&](std::size_t i) {
    std::vector<Extended> x;
    for (const auto& c : columns) x.push_back(c[i]);
    return x;
  };
  const BatchModel model(f);
  const BatchPoints points{kPoints, pointers};
  const Outcome read = Run([&](std::vector<Extended>& v) {
    for (std::size_t i = 0; i < kPoints; ++i) v[i] = BatchFormulaValueAsRead(f, params, point(i));
  });
  FUZZ_CHECK(Same(Run([&](std::vector<Extended>& v) { model.Values(params, points, v); }), read));
  FUZZ_CHECK(Same(Run([&](std::vector<Extended>& v) {
                    for (std::size_t i = 0; i < kPoints; ++i) v[i] = model.Value(params, point(i));
                  }),
                  read));
  std::vector<Extended> jacobian(kPoints * params.size());
  const Outcome derived = Run(
      [&](std::vector<Extended>& v) { model.ValuesAndDerivatives(params, points, v, jacobian); });
  FUZZ_CHECK(read.Fault != 0 ? derived.Fault == read.Fault
                             : derived.Fault != 0 || Same(derived, read));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size - 1 > kMaxText) return 0;
  const std::string text = FuzzText(data + 1, size - 1);
  const BatchFormulaReading reading = ReadBatchFormula(text);
  if (!reading.Read) {
    FUZZ_CHECK(reading.Error.Offset <= text.size() && !reading.Error.Message.empty());
    FUZZ_CHECK(!BatchFormulaErrorText(text, reading.Error).empty());
    return 0;
  }
  const BatchFormula& f = reading.Formula;
  FUZZ_CHECK(!f.Nodes.empty());
  for (std::size_t i = 0; i < f.Nodes.size(); ++i)
    FUZZ_CHECK(f.Nodes[i].Left < static_cast<int>(i) && f.Nodes[i].Right < static_cast<int>(i));
  BatchFormulaWarnings(f);
  CheckModel(f, data[0]);
  return 0;
}
