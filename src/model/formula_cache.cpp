/*
 * Keeps parsed formulas in a fixed set of program-wide slots, matched by exact text. A lookup
 * tries the last returned slot, then scans them all, and a new text replaces the least recently
 * used. Each call's clock value stamps the slot it returns.
 */
#include "model/formula_cache.h"

#include <array>
#include <cstdint>

#include "model/formula_parser.h"

namespace {

// A few slots: the model formula and the two plot scale formulas are used by turns.
constexpr std::size_t kSlots = 8;

struct Slot {
  bool Used = false;
  std::string Key;
  Formula Entry;
  std::uint64_t LastUse = 0;
};

struct Cache {
  std::array<Slot, kSlots> Slots;
  std::size_t Recent = 0;
  std::uint64_t Clock = 0;
};

Cache& TheCache() {
  static Cache cache;
  return cache;
}

bool Holds(const Slot& slot, const std::string& text) { return slot.Used && slot.Key == text; }

}  // namespace

Formula& CachedFormula(const std::string& text) {
  Cache& c = TheCache();
  ++c.Clock;
  if (Holds(c.Slots[c.Recent], text)) {
    c.Slots[c.Recent].LastUse = c.Clock;
    return c.Slots[c.Recent].Entry;
  }
  std::size_t found = kSlots, oldest = 0;
  for (std::size_t i = 0; i < kSlots; ++i) {
    if (Holds(c.Slots[i], text)) found = i;
    // Never-filled slots hold 0 and go first; after eight distinct texts stamped 1 to 8, a ninth
    // replaces slot 0.
    if (c.Slots[i].LastUse < c.Slots[oldest].LastUse) oldest = i;
  }
  const std::size_t pick = found < kSlots ? found : oldest;
  Slot& slot = c.Slots[pick];
  if (found == kSlots) {
    // If parsing throws, the slot stays unmatched.
    slot.Used = false;
    slot.Entry = Formula{ParseFormula(text), {}};
    slot.Key = text;
    slot.Used = true;
  }
  slot.LastUse = c.Clock;
  c.Recent = pick;
  return slot.Entry;
}
