// The uniform pseudo-random numbers of the random search, seeded from the clock at
// start-up or from --seed in scripted runs.
#pragma once

#include <cstdint>

#include "platform/types.h"

void Randomize(std::uint64_t seed);
// A uniform number in [0, 1).
Extended RandomUniform();
