// The one map between the 11 parameter slots and the free ones. A PackedVector holds the
// free slots 1..N (N = the chi-square slot, always free) in ascending slot order, indexed
// from 1: elements 1..n are the free parameters, element m = n + 1 the chi-square.
// PackedOfSlot is written only for free slots; fixed slots keep what an earlier map left.
#pragma once

#include <array>

#include "platform/types.h"
#include "state/evaluator.h"

struct PackedVector {
  std::array<Extended, kParamSlots + 1> Element{};  // element 0 unused

  Extended& operator[](int i) { return Element[i]; }
  const Extended& operator[](int i) const { return Element[i]; }
  bool operator==(const PackedVector&) const = default;
};

struct PackMap {
  int PackedCount = 0;                               // m: free slots including the chi-square slot
  int FreeCount = 0;                                 // n = m - 1: free parameters
  std::array<Byte, kParamSlots + 1> PackedOfSlot{};  // slot -> packed index (free slots)
  std::array<Byte, kParamSlots + 1> SlotOfPacked{};  // packed index 1..m -> slot
};

// Rebuilds the map for slots 1..rowCount; slot rowCount counts as free whatever its flag.
void BuildPackMap(const std::array<bool, kParamSlots + 1>& free, int rowCount, PackMap& map);

// Number of free slots among the parameters 1..rowCount-1.
int CountFreeParameters(const std::array<bool, kParamSlots + 1>& free, int rowCount);

// Copies the free slots of full into packed elements 1..m.
PackedVector PackFree(const PackMap& map, const ParamVector& full);
// Copies packed elements 1..m into the free slots of full; fixed slots stay as they are.
void UnpackFree(const PackMap& map, const PackedVector& packed, ParamVector& full);
