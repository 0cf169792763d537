// The packed working vectors of one fit: start point, effective start steps and
// accuracies, and bounds of the free slots (the chi-square slot included, last). A
// negative step or accuracy is a fraction of the slot's value, unless the value is 0.
#pragma once

#include "fit/packing.h"
#include "state/param_table.h"

struct PackedProblem {
  PackedVector Point, Steps, Accuracies, Lower, Upper;
};

// |value * setting| for a negative setting and a non-zero value, otherwise |setting|.
// Gives both the effective start step and the effective accuracy.
Extended EffectiveStep(Extended value, Extended setting);

PackedProblem PackProblem(const ParamTable& table, const PackMap& map);
