#include "plots/contour_trace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/graph_mode.h"
#include "graphics/graphics_fixture.h"
#include "graphics/world_window.h"

namespace {

constexpr Extended kExact = 1e-15L;
// The automatic step is a power of ten taken as exp(2.3025851 e), which is 10^e within
// 7e-9 per decade; steps and rounded bounds are compared within this relative slack.
constexpr Extended kDecadeSlack = 1e-7L;

Extended Slack(Extended expected) {
  return kDecadeSlack * std::max<Extended>(1, std::fabs(expected));
}

struct Segment {
  int k;
  Extended x1, y1, x2, y2;
};

// Every segment the tracing gives, in order.
std::vector<Segment> Segments(const ContourGrid& grid, int nx, int ny, const ContourAxis& xs,
                              const ContourAxis& ys, int count, const ContourLevels& levels,
                              bool& failed) {
  std::vector<Segment> out;
  ContourSegments(grid, nx, ny, xs, ys, count, levels, failed,
                  [&](int k, Extended x1, Extended y1, Extended x2, Extended y2) {
                    out.push_back({k, x1, y1, x2, y2});
                  });
  return out;
}

ContourAxis Axis(Extended from, Extended to, int n) {
  ContourAxis a{};
  for (int i = 0; i <= n; ++i) a[i] = from + (to - from) * i / n;
  return a;
}

// The unit cell with the values of corners 1 to 4: (0,0), (1,0), (1,1), (0,1).
ContourGrid UnitCell(Extended c1, Extended c2, Extended c3, Extended c4) {
  ContourGrid g{};
  g[0][0] = c1, g[1][0] = c2, g[1][1] = c3, g[0][1] = c4;
  return g;
}

struct StepCase {
  Extended lo, hi;
  Extended step, roundedLo, roundedHi;  // worked out by hand from the 1-2-5 rule
};

TEST(AutoContourStep, ChoosesAOneTwoFiveStepAndRoundsTheBoundsInwards) {
  const StepCase cases[] = {
      {3.2L, 47.9L, 2, 4, 46},        // log10(44.7) = 1.65: 0.2 * 10
      {0, 1, 0.05L, 0, 1},            // log10(1) = 0: 0.05, bounds already multiples
      {0.05L, 3.05L, 0.1L, 0.1L, 3},  // log10(3) = 0.48: 0.1
      {0, 7, 0.2L, 0, 7},             // log10(7) = 0.85: 0.2
      {0, 8, 0.5L, 0, 8},             // log10(8) = 0.90: 0.5
      {12.5L, 42.5L, 1, 13, 42},      // log10(30) = 1.48: 0.1 * 10
      {47.9L, 3.2L, 2, 48, 2},        // reversed bounds: the same step, each rounded its way
  };
  for (const StepCase& c : cases) {
    Extended lo = c.lo, hi = c.hi, step = 0;
    AutoContourStep(lo, hi, step);
    EXPECT_NEAR(step, c.step, Slack(c.step)) << c.lo << " " << c.hi;
    EXPECT_NEAR(lo, c.roundedLo, Slack(c.roundedLo)) << c.lo << " " << c.hi;
    EXPECT_NEAR(hi, c.roundedHi, Slack(c.roundedHi)) << c.lo << " " << c.hi;
  }
}

TEST(AutoContourStep, EqualBoundsChooseNoStep) {
  Extended lo = 5, hi = 5, step = 0;
  AutoContourStep(lo, hi, step);
  EXPECT_EQ(step, 0);
  EXPECT_EQ(lo, 5);
  EXPECT_EQ(hi, 5);
}

TEST(MakeContourLevels, AddsTheStepUpToTheHighestLevelItself) {
  ContourLevels levels{};
  ASSERT_EQ(MakeContourLevels(4, 46, 2, levels), 22);  // 4, 6, ..., 46
  for (int k = 0; k < 22; ++k) EXPECT_EQ(levels[k], 4 + 2 * k);
}

TEST(MakeContourLevels, EdgeCasesOfTheLevelList) {
  struct Case {
    Extended zmin, zmax, step;
    int count;
  };
  const Case cases[] = {
      {10, 3, 1, 1},          // first above highest: the first level only
      {0, 1000, 1, 102},      // more than 101 steps: levels[0..101]
      {0, 2.5L, 1, 3},        // 0, 1, 2; 3 lies above the highest
      {0, 10, -1, 102},       // decreasing levels never reach the highest
      {0.1L, 0.3L, 0.1L, 3},  // 0.1 + 0.1 + 0.1 lands just above 0.3 and still counts
  };
  for (const Case& c : cases) {
    ContourLevels levels{};
    EXPECT_EQ(MakeContourLevels(c.zmin, c.zmax, c.step, levels), c.count)
        << c.zmin << " " << c.zmax;
    EXPECT_EQ(levels[0], c.zmin);
  }
}

TEST(ContourSegments, OneCellWithAHighCornerCutsThatCornerOff) {
  // Corner values 0, 0, 2, 0 and level 1: triangles 2 and 3 give cases 8 and 9.
  const ContourGrid g = UnitCell(0, 0, 2, 0);
  const ContourAxis a = Axis(0, 1, 1);
  ContourLevels levels{};
  levels[0] = 1;
  bool failed = true;
  const std::vector<Segment> s = Segments(g, 1, 1, a, a, 1, levels, failed);
  EXPECT_FALSE(failed);
  ASSERT_EQ(s.size(), 2u);
  const Extended third = 2.0L / 3;
  const Segment expected[] = {{0, third, third, 1, 0.5L}, {0, 0.5L, 1, third, third}};
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR(s[i].x1, expected[i].x1, kExact);
    EXPECT_NEAR(s[i].y1, expected[i].y1, kExact);
    EXPECT_NEAR(s[i].x2, expected[i].x2, kExact);
    EXPECT_NEAR(s[i].y2, expected[i].y2, kExact);
    EXPECT_EQ(s[i].k, 0);
  }
}

TEST(ContourSegments, ALevelOnCornerValuesRunsAlongTheCellSides) {
  // Corners 1, 2 and 3 on the level, corner 4 below it, centre below: triangles 1 and 2
  // give case 3, the sides from corner 2 to 1 and from corner 3 to 2.
  const ContourGrid g = UnitCell(1, 1, 1, 0);
  const ContourAxis a = Axis(0, 1, 1);
  ContourLevels levels{};
  levels[0] = 1;
  bool failed = true;
  const std::vector<Segment> s = Segments(g, 1, 1, a, a, 1, levels, failed);
  ASSERT_EQ(s.size(), 2u);
  const Segment expected[] = {{0, 1, 0, 0, 0}, {0, 1, 1, 1, 0}};
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(s[i].x1, expected[i].x1);
    EXPECT_EQ(s[i].y1, expected[i].y1);
    EXPECT_EQ(s[i].x2, expected[i].x2);
    EXPECT_EQ(s[i].y2, expected[i].y2);
  }
}

TEST(ContourSegments, RefusesEmptyGridsNoLevelsAndLevelsThatDoNotIncrease) {
  const ContourGrid g = UnitCell(0, 0, 2, 0);
  const ContourAxis a = Axis(0, 1, 1);
  ContourLevels rising{}, flat{};
  rising[0] = 0.5L, rising[1] = 1;
  flat[0] = 1, flat[1] = 1;
  struct Case {
    int nx, ny, count;
    const ContourLevels* levels;
  };
  const Case cases[] = {
      {0, 1, 2, &rising}, {1, 0, 2, &rising}, {1, 1, 0, &rising}, {1, 1, 2, &flat}};
  for (const Case& c : cases) {
    bool failed = false;
    EXPECT_TRUE(Segments(g, c.nx, c.ny, a, a, c.count, *c.levels, failed).empty());
    EXPECT_TRUE(failed);
  }
}

// f = x^2 + 4 y^2 over [-1, 1] x [-1, 1]: the level L is the ellipse with half axes
// sqrt(L) and sqrt(L) / 2.
class EllipseBowl : public GraphicsTest {
 protected:
  static constexpr int kCells = 40;
  EllipseBowl() : xs(Axis(-1, 1, kCells)), ys(Axis(-1, 1, kCells)) {
    for (int i = 0; i <= kCells; ++i)
      for (int j = 0; j <= kCells; ++j) grid[i][j] = xs[i] * xs[i] + 4 * ys[j] * ys[j];
  }
  ContourGrid grid{};
  ContourAxis xs, ys;
};

TEST_F(EllipseBowl, EverySegmentEndLiesOnItsEllipse) {
  ContourLevels levels{};
  levels[0] = 0.25L, levels[1] = 0.5L;
  bool failed = true;
  const std::vector<Segment> s = Segments(grid, kCells, kCells, xs, ys, 2, levels, failed);
  ASSERT_FALSE(failed);
  // Linear interpolation over a cell of 0.05 misses a curvature of at most 1/0.125 by
  // less than this in the value of f.
  constexpr Extended kValueTolerance = 0.01L;
  Extended length[2] = {0, 0};
  for (const Segment& e : s) {
    const Extended level = levels[e.k];
    EXPECT_NEAR(e.x1 * e.x1 + 4 * e.y1 * e.y1, level, kValueTolerance);
    EXPECT_NEAR(e.x2 * e.x2 + 4 * e.y2 * e.y2, level, kValueTolerance);
    length[e.k] += std::hypot(e.x2 - e.x1, e.y2 - e.y1);
  }
  // Perimeters of the ellipses with half axes a and a / 2 (Ramanujan's approximation:
  // 4.8442 a), for a = 0.5 and sqrt(0.5).
  constexpr Extended kLengthTolerance = 0.01L;  // relative
  EXPECT_NEAR(length[0] / (4.84422L * 0.5L), 1, kLengthTolerance);
  EXPECT_NEAR(length[1] / (4.84422L * std::sqrt(0.5L)), 1, kLengthTolerance);
}

TEST_F(EllipseBowl, PrepareContoursFindsTheRangeAndAStepAndDrawsEachLevelInItsColour) {
  EnterGraphics();
  DefineWorld(1, -1, -1, 1, 1);
  SelectWorld(1);
  SelectWindow(1);
  Extended first = 0, highest = 0, step = 0;
  PrepareContours(grid, 0, 0, kCells, kCells, first, highest, step);
  // The grid runs from 0 (the centre) to 5 (the corners): step 0.2 (log10 5 = 0.70).
  EXPECT_EQ(first, 0);
  EXPECT_EQ(highest, 5);
  EXPECT_NEAR(step, 0.2L, Slack(0.2L));
  // Level 1 (0.2) is the ellipse x^2 + 4 y^2 = 0.2 in GraphTableColor(2): it crosses the
  // x axis at x = 0.447, pixel column WindowX(0.447).
  const int row = WindowY(0);
  const int column = WindowX(std::sqrt(0.2f));
  bool found = false;
  for (int dx = -1; dx <= 1; ++dx)
    found |= canvas.GetPixel(column + dx, row) == GraphTableColor(2) ||
             canvas.GetPixel(column + dx, row - 1) == GraphTableColor(2);
  EXPECT_TRUE(found);
}

TEST_F(EllipseBowl, UserLevelsAreWrittenBackAndOnlyThoseAreDrawn) {
  EnterGraphics();
  DefineWorld(1, -1, -1, 1, 1);
  SelectWorld(1);
  SelectWindow(1);
  Extended first = 1, highest = 1, step = 0.5L;  // a single level, f = 1
  PrepareContours(grid, 0, 0, kCells, kCells, first, highest, step);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(highest, 1);
  EXPECT_EQ(step, 0.5L);
  // Level 0 in GraphTableColor(1), through (1, 0) and (0, 0.5); nothing in the colour of a
  // second level.
  int firstColour = 0, secondColour = 0;
  for (int y = 0; y <= canvas.GetMaxY() - 12; ++y)
    for (int x = 0; x <= canvas.GetMaxX(); ++x) {
      firstColour += canvas.GetPixel(x, y) == GraphTableColor(1);
      secondColour += canvas.GetPixel(x, y) == GraphTableColor(2);
    }
  EXPECT_GT(firstColour, 100);
  EXPECT_EQ(secondColour, 0);
}

}  // namespace
