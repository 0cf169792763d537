/*
 * Checks the map between parameter slots and the packed vector that the minimization methods work
 * on. BuildPackMap numbers the free slots in order and puts the chi-square slot last; PackFree and
 * UnpackFree then copy values by that map in either direction.
 */
#include "fit/packing.h"

#include <gtest/gtest.h>

namespace {

using FreeFlags = std::array<bool, kParamSlots + 1>;

FreeFlags AllFree() {
  FreeFlags free{};
  free.fill(true);
  return free;
}

TEST(PackMap, FixingTheMiddleOfThreeParametersPacksSlotsOneAndThreeThenChiSquare) {
  FreeFlags free = AllFree();
  free[2] = false;
  PackMap map;
  BuildPackMap(free, 4, map);  // three parameters, chi-square in slot 4
  EXPECT_EQ(map.PackedCount, 3);
  EXPECT_EQ(map.FreeCount, 2);
  EXPECT_EQ(map.SlotOfPacked[1], 1);
  EXPECT_EQ(map.SlotOfPacked[2], 3);
  EXPECT_EQ(map.SlotOfPacked[3], 4);
  EXPECT_EQ(map.PackedOfSlot[1], 1);
  EXPECT_EQ(map.PackedOfSlot[3], 2);
  EXPECT_EQ(map.PackedOfSlot[4], 3);
}

// A rebuilt map writes no entry for a fixed slot. Here slots 2 and 3 both claim packed element 2
// afterwards, so PackedOfSlot means something only for slots known to be packed.
TEST(PackMap, FixedSlotsKeepTheEntriesOfAnEarlierMap) {
  PackMap map;
  BuildPackMap(AllFree(), 4, map);
  FreeFlags free = AllFree();
  free[2] = false;
  BuildPackMap(free, 4, map);
  EXPECT_EQ(map.PackedOfSlot[2], 2);  // left from the first map, where slot 2 was free
  EXPECT_EQ(map.PackedOfSlot[3], 2);
}

TEST(PackMap, TheChiSquareSlotIsPackedWhateverItsFlagAndAllFixedLeavesOnlyIt) {
  FreeFlags free{};  // every flag false, the chi-square slot's too
  PackMap map;
  BuildPackMap(free, 3, map);
  // PackedCount includes chi-square and FreeCount does not, so they differ by one even with
  // nothing free.
  EXPECT_EQ(map.PackedCount, 1);
  EXPECT_EQ(map.FreeCount, 0);
  EXPECT_EQ(map.SlotOfPacked[1], 3);
  EXPECT_EQ(CountFreeParameters(free, 3), 0);
  EXPECT_EQ(CountFreeParameters(AllFree(), 3), 2);  // slot 3 is chi-square, not a parameter
}

TEST(PackFree, PacksFreeSlotsInOrderAndUnpackLeavesFixedSlotsAlone) {
  FreeFlags free = AllFree();
  free[2] = false;
  PackMap map;
  BuildPackMap(free, 4, map);
  const ParamVector full{0, 10, 20, 30, 5, 77};
  const PackedVector packed = PackFree(map, full);
  EXPECT_EQ(packed[1], 10);
  EXPECT_EQ(packed[2], 30);
  EXPECT_EQ(packed[3], 5);
  // Elements past PackedCount come back as 0, not as values of other slots.
  EXPECT_EQ(packed[4], 0);

  // Negative marks show what is not written: slot 2 is fixed and slot 5 lies past chi-square, so
  // both keep theirs.
  ParamVector target{0, -1, -2, -3, -4, -5};
  UnpackFree(map, packed, target);
  const ParamVector expected{0, 10, -2, 30, 5, -5};
  EXPECT_EQ(target, expected);
}

}  // namespace
