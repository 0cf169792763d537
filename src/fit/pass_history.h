// The passes of a Complex run (a Simplex chunk and the Gradient attempt after it), kept to
// tell when a pass repeats an earlier one exactly: from there the run would go round the
// same passes for ever. The latest kRecentPasses passes are kept whole, and besides them one
// older pass, taken anew at pass 1, 2, 4, 8, ...: a repeat of a pass at most kRecentPasses
// back is found at once, a longer cycle by three times the passes up to its first repeat.
// The memory is fixed however long the run goes on.
#pragma once

#include <cstdint>
#include <vector>

#include "fit/packing.h"

// What one pass leaves: the chunk's best point and final spread (all the next chunk starts
// from) and the Gradient attempt's point.
struct ComplexPass {
  PackedVector SimplexPoint{}, SimplexSpread{}, GradientPoint{};
};

class PassHistory {
 public:
  static constexpr int kRecentPasses = 256;
  explicit PassHistory(int packedCount) : m_(packedCount) {}

  // True when the pass equals one kept; then nothing is kept. Otherwise the pass is kept.
  bool Repeats(const ComplexPass& pass);

 private:
  struct Kept {
    std::uint64_t hash = 0;
    ComplexPass pass;
  };
  std::uint64_t HashOf(const ComplexPass& pass) const;
  bool Same(const Kept& kept, std::uint64_t hash, const ComplexPass& pass) const;

  int m_;
  std::vector<Kept> recent_;  // a ring of the latest passes
  std::size_t next_ = 0;      // where the next pass goes in the ring once it is full
  Kept older_{};
  bool hasOlder_ = false;
  long passes_ = 0;
  long nextOlder_ = 1;  // the pass number at which the older pass is taken anew
};
