/*
 * Gathers the free slots' values, bounds, steps and accuracies into vectors sharing one packed
 * index.
 */
#include "fit/packed_problem.h"

#include <cmath>

Extended EffectiveStep(Extended value, Extended setting) {
  // A setting of -0.1 on a value of -20 gives 2; on a value of 0 the product would be 0, so 0.1 is
  // used.
  if (setting < 0 && value != 0) return std::fabs(value * setting);
  return std::fabs(setting);
}

PackedProblem PackProblem(const ParamTable& table, const PackMap& map) {
  PackedProblem problem;
  problem.Point = PackFree(map, table.Value);
  problem.Lower = PackFree(map, table.LowerBound);
  problem.Upper = PackFree(map, table.UpperBound);
  for (int k = 1; k <= map.PackedCount; ++k) {
    const int slot = map.SlotOfPacked[k];
    problem.Steps[k] = EffectiveStep(table.Value[slot], table.StartStep[slot]);
    problem.Accuracies[k] = EffectiveStep(table.Value[slot], table.Accuracy[slot]);
  }
  return problem;
}
