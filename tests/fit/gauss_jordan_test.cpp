#include "fit/gauss_jordan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr Extended kTolerance = 1e-17L;

using Rows = std::vector<std::vector<Extended>>;

SlotMatrix FromRows(const Rows& rows) {
  SlotMatrix m{};
  for (std::size_t i = 0; i < rows.size(); ++i)
    for (std::size_t j = 0; j < rows[i].size(); ++j) m[i + 1][j + 1] = rows[i][j];
  return m;
}

void ExpectBlock(const SlotMatrix& m, const Rows& expected) {
  for (std::size_t i = 0; i < expected.size(); ++i)
    for (std::size_t j = 0; j < expected[i].size(); ++j)
      EXPECT_NEAR(m[i + 1][j + 1], expected[i][j], kTolerance) << i + 1 << "," << j + 1;
}

struct InverseCase {
  const char* what;
  Rows matrix, inverse;  // inverses worked out by hand with exact fractions
};

TEST(GaussJordanInvert, InvertsSmallMatricesWorkedOutByHand) {
  const InverseCase cases[] = {
      {"2x2", {{4, 7}, {2, 6}}, {{0.6L, -0.7L}, {-0.2L, 0.4L}}},
      {"zero diagonal, needs row swaps",
       {{0, 1, 2}, {1, 0, 3}, {4, -3, 8}},
       {{-4.5L, 7, -1.5L}, {-2, 4, -1}, {1.5L, -2, 0.5L}}},
      {"1x1", {{-8}}, {{-0.125L}}},
  };
  for (const InverseCase& c : cases) {
    SCOPED_TRACE(c.what);
    SlotMatrix a = FromRows(c.matrix);
    ASSERT_TRUE(GaussJordanInvert(a, static_cast<int>(c.matrix.size())));
    ExpectBlock(a, c.inverse);
  }
}

TEST(GaussJordanInvert, TransformsTheRightHandColumnsIntoTheSolution) {
  // [[2,1,1],[1,3,2],[1,0,0]] has the inverse [[0,0,1],[-2,1,3],[3,-1,-5]], so the
  // right-hand side (4,5,6) becomes (6,15,-23), and a second column (1,0,0) (0,-2,3).
  SlotMatrix a = FromRows({{2, 1, 1}, {1, 3, 2}, {1, 0, 0}});
  SlotMatrix b = FromRows({{4, 1}, {5, 0}, {6, 0}});
  ASSERT_TRUE(GaussJordanInvert(a, 3, b, 2));
  ExpectBlock(a, {{0, 0, 1}, {-2, 1, 3}, {3, -1, -5}});
  ExpectBlock(b, {{6, 0}, {15, -2}, {-23, 3}});
}

TEST(GaussJordanInvert, LeavesEverythingOutsideTheBlockAlone) {
  SlotMatrix a = FromRows({{4, 7, 9}, {2, 6, 9}, {9, 9, 9}});
  ASSERT_TRUE(GaussJordanInvert(a, 2));
  EXPECT_EQ(a[1][3], 9);
  EXPECT_EQ(a[3][1], 9);
  EXPECT_EQ(a[3][3], 9);
}

TEST(GaussJordanInvert, ReportsASingularMatrix) {
  const Rows singular[] = {{{1, 2}, {2, 4}}, {{0}}, {{1, 0, 0}, {0, 0, 0}, {0, 0, 1}}};
  for (const Rows& rows : singular) {
    SlotMatrix a = FromRows(rows);
    EXPECT_FALSE(GaussJordanInvert(a, static_cast<int>(rows.size())));
  }
}

// Among candidates of equal size the last one found is the pivot. With entries all of size
// 1 or 3 the order of pivots decides the rounding: the exact inverse is
// [[1/4, 0, 1/4], [0, -1/2, 1/2], [1/4, -1/2, 5/12]], and with the last candidate winning
// every entry but 5/12 comes out exact, (2, 1) as -0. The first candidate winning gives
// -2^-66 at (2, 1) and 1/4 - 2^-66 at (3, 1) instead.
TEST(GaussJordanInvert, AmongEqualCandidatesTheLastFoundIsThePivot) {
  SlotMatrix a = FromRows({{1, -3, 3}, {3, 1, -3}, {3, 3, -3}});
  ASSERT_TRUE(GaussJordanInvert(a, 3));
  const Extended expected[3][3] = {
      {0x8p-5L, 0, 0x8p-5L},
      {-0.0L, -0x8p-4L, 0x8p-4L},
      {0x8p-5L, -0x8p-4L, 0xd.555555555555555p-5L},
  };
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      EXPECT_EQ(a[i + 1][j + 1], expected[i][j]) << i + 1 << "," << j + 1;
      EXPECT_EQ(std::signbit(a[i + 1][j + 1]), std::signbit(expected[i][j]))
          << i + 1 << "," << j + 1;
    }
}

}  // namespace
