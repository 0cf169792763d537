/*
 * Detects a repeated pass by comparing the raw bytes of its three vectors, with a hash that
 * cheaply turns away passes that differ. Repeats hashes the incoming pass, tries the older pass
 * and then the ring, and stores the pass only when neither matches, so the count of passes
 * advances on new ones alone.
 */
#include "fit/pass_history.h"

#include <cstring>

namespace {

constexpr std::size_t kExtendedBytes = 10;  // an 80-bit value without its padding

bool SameVector(const PackedVector& a, const PackedVector& b, int m) {
  for (int i = 1; i <= m; ++i)
    if (std::memcmp(&a[i], &b[i], kExtendedBytes) != 0) return false;
  return true;
}

// FNV-1a over the bytes of elements 1..m.
std::uint64_t Mix(std::uint64_t hash, const PackedVector& v, int m) {
  for (int i = 1; i <= m; ++i) {
    unsigned char bytes[kExtendedBytes];
    std::memcpy(bytes, &v[i], kExtendedBytes);
    for (const unsigned char b : bytes) hash = (hash ^ b) * 1099511628211ULL;
  }
  return hash;
}

}  // namespace

std::uint64_t PassHistory::HashOf(const ComplexPass& pass) const {
  std::uint64_t hash = 14695981039346656037ULL;
  hash = Mix(hash, pass.SimplexPoint, m_);
  hash = Mix(hash, pass.SimplexSpread, m_);
  return Mix(hash, pass.GradientPoint, m_);
}

// Bit for bit: a pass repeats only when the run would go on exactly as before.
bool PassHistory::Same(const Kept& kept, std::uint64_t hash, const ComplexPass& pass) const {
  // Equal hashes alone prove nothing: the byte comparison keeps a collision from passing as a
  // repeat.
  return kept.hash == hash && SameVector(kept.pass.SimplexPoint, pass.SimplexPoint, m_) &&
         SameVector(kept.pass.SimplexSpread, pass.SimplexSpread, m_) &&
         SameVector(kept.pass.GradientPoint, pass.GradientPoint, m_);
}

bool PassHistory::Repeats(const ComplexPass& pass) {
  const std::uint64_t hash = HashOf(pass);
  if (hasOlder_ && Same(older_, hash, pass)) return true;
  for (const Kept& kept : recent_)
    if (Same(kept, hash, pass)) return true;
  const Kept now{hash, pass};
  // With a cycle of 300 passes from pass 1, the ring of 256 never reaches back far enough; pass
  // 512 stays here until pass 1024, so pass 812 matches it.
  if (++passes_ == nextOlder_) {
    older_ = now;
    hasOlder_ = true;
    nextOlder_ *= 2;
  }
  if (recent_.size() < static_cast<std::size_t>(kRecentPasses)) {
    recent_.push_back(now);
  } else {
    recent_[next_] = now;
    next_ = (next_ + 1) % recent_.size();
  }
  return false;
}
