/*
 * Numbers the free slots consecutively and copies vectors through that numbering in both
 * directions.
 */
#include "fit/packing.h"

void BuildPackMap(const std::array<bool, kParamSlots + 1>& free, int rowCount, PackMap& map) {
  int k = 0;
  for (int slot = 1; slot <= rowCount; ++slot) {
    // With rowCount 4 and only slots 1 and 3 flagged free, slots 1, 3, 4 become packed 1, 2, 3 and
    // FreeCount is 2.
    if (slot < rowCount && !free[slot]) continue;
    ++k;
    map.PackedOfSlot[slot] = static_cast<Byte>(k);
    map.SlotOfPacked[k] = static_cast<Byte>(slot);
  }
  map.PackedCount = k;
  map.FreeCount = k - 1;
}

int CountFreeParameters(const std::array<bool, kParamSlots + 1>& free, int rowCount) {
  int count = 0;
  for (int slot = 1; slot < rowCount; ++slot)
    if (free[slot]) ++count;
  return count;
}

PackedVector PackFree(const PackMap& map, const ParamVector& full) {
  // Starts zeroed, so elements beyond PackedCount stay 0 and cannot upset operator==, which
  // compares the whole array.
  PackedVector packed;
  for (int k = 1; k <= map.PackedCount; ++k) packed[k] = full[map.SlotOfPacked[k]];
  return packed;
}

void UnpackFree(const PackMap& map, const PackedVector& packed, ParamVector& full) {
  for (int k = 1; k <= map.PackedCount; ++k) full[map.SlotOfPacked[k]] = packed[k];
}
