#include "platform/random.h"

#include <random>

namespace {
std::mt19937_64& Generator() {
  static std::mt19937_64 generator(1);
  return generator;
}
}  // namespace

void Randomize(std::uint64_t seed) { Generator().seed(seed); }

Extended RandomUniform() {
  // 53 random bits give a double in [0, 1); widening keeps it below 1.
  return static_cast<Extended>(static_cast<double>(Generator()() >> 11) * 0x1.0p-53);
}
