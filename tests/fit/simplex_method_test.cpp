#include "fit/simplex_method.h"

#include <gtest/gtest.h>

#include <cmath>

#include "fit_test_support.h"

namespace {

using namespace fit_test;

constexpr Extended kExact = 0;
constexpr Extended kCoefficientTolerance = 1e-18L;

struct SimplexRun {
  EvaluationLog log;
  ProgressLog progress;
  Integer iterations = 0;
  bool converged = true, halted = true, stop = true;

  PackedVector Run(int n, std::function<Extended(const PackedVector&)> f, PackedVector& x,
                   const PackedVector& steps, PackedVector accuracies, Integer limit,
                   PackedVector lower = Filled(-1e6L, 11), PackedVector upper = Filled(1e6L, 11)) {
    MethodContext context = Context(n, Logged(log, n + 1, std::move(f)));
    context.Progress = progress.Callback();
    SimplexMethod(context, x, steps, accuracies, lower, upper, limit, iterations, converged, halted,
                  stop);
    return accuracies;
  }
};

TEST(SimplexMethod, WithOneParameterTheSimplexIsTheStartAndTheStartPlusOneStep) {
  SimplexRun run;
  PackedVector x = Packed({3});
  run.Run(1, Bowl({0}, {1}), x, Packed({0.5L}), Filled(0, 2), 1);
  ASSERT_GE(run.log.Count(), 2);
  EXPECT_EQ(run.log.points[0][1], 3);
  EXPECT_EQ(run.log.points[1][1], 3.5L);  // p = 1 for n = 1
}

TEST(SimplexMethod, TheInitialSimplexUsesCoefficientsPAndQ) {
  // n = 2: p = (1 + sqrt 3) / (2 sqrt 2) = 0.96592583, q = (sqrt 3 - 1) / (2 sqrt 2) = 0.25881905.
  const Extended p = (1 + std::sqrt(3.0L)) / (2 * std::sqrt(2.0L));
  const Extended q = (std::sqrt(3.0L) - 1) / (2 * std::sqrt(2.0L));
  SimplexRun run;
  PackedVector x = Packed({1, 2});
  run.Run(2, Bowl({0, 0}, {1, 1}), x, Packed({1, 10}), Filled(0, 3), 1);
  ASSERT_GE(run.log.Count(), 3);
  EXPECT_NEAR(run.log.points[1][1], 1 + p, kCoefficientTolerance);
  EXPECT_NEAR(run.log.points[1][2], 2 + 10 * q, 1e-17L);
  EXPECT_NEAR(run.log.points[2][1], 1 + q, kCoefficientTolerance);
  EXPECT_NEAR(run.log.points[2][2], 2 + 10 * p, 1e-17L);
  EXPECT_NEAR(p, 0.9659258262890683L, 1e-15L);
  EXPECT_NEAR(q, 0.2588190451025207L, 1e-15L);
}

// n = 1, start 0 (chi 1) and 1 (chi 2): the worst is 1, the centroid 0, the reflection -1.
TEST(SimplexMethod, AReflectionAsGoodAsTheBestIsAcceptedAndFollowedByAnExpansion) {
  SimplexRun run;
  PackedVector x = Packed({0});
  run.Run(1, Lookup({{0, 1}, {1, 2}, {-1, 1}, {-2, 0.5L}}), x, Packed({1}), Filled(0, 2), 1);
  ASSERT_EQ(run.log.Count(), 4);  // 2 to start, reflection, expansion
  EXPECT_EQ(run.log.points[2][1], -1);
  EXPECT_EQ(run.log.points[3][1], -2);  // 2 * reflected - centroid
  EXPECT_EQ(x[1], -2);
  EXPECT_EQ(x[2], 0.5L);
}

TEST(SimplexMethod, AnExpansionWorseThanTheBestLeavesTheReflectedPoint) {
  SimplexRun run;
  PackedVector x = Packed({0});
  run.Run(1, Lookup({{0, 1}, {1, 2}, {-1, 1}, {-2, 3}}), x, Packed({1}), Filled(0, 2), 1);
  ASSERT_EQ(run.progress.reports.size(), 1u);
  EXPECT_EQ(run.log.Count(), 4);
  // Vertices 0 and -1 now tie at chi 1; vertex 1 (value 0) keeps the best role.
  EXPECT_EQ(run.progress.reports[0].best[1], 0);
  EXPECT_EQ(run.progress.reports[0].actual[1], -1);
}

TEST(SimplexMethod, ABetterReflectionBelowTheWorstCostsOneEvaluation) {
  SimplexRun run;
  PackedVector x = Packed({0});
  run.Run(1, Lookup({{0, 1}, {1, 2}, {-1, 1.5L}}), x, Packed({1}), Filled(0, 2), 1);
  EXPECT_EQ(run.log.Count(), 3);
  EXPECT_EQ(run.progress.reports[0].actual[1], -1);  // now the worst vertex
}

TEST(SimplexMethod, AnAcceptedContractionCostsTwoEvaluations) {
  SimplexRun run;
  PackedVector x = Packed({0});
  run.Run(1, Lookup({{0, 1}, {1, 2}, {-1, 5}, {0.5L, 1.5L}}), x, Packed({1}), Filled(0, 2), 1);
  EXPECT_EQ(run.log.Count(), 4);
  EXPECT_EQ(run.log.points[3][1], 0.5L);  // (worst + centroid) / 2
  EXPECT_EQ(run.progress.reports[0].actual[1], 0.5L);
}

TEST(SimplexMethod, AShrinkMovesEveryVertexHalfwayToTheBestAndReevaluatesTheBest) {
  SimplexRun run;
  PackedVector x = Packed({0});
  run.Run(1, Lookup({{0, 1}, {1, 2}, {-1, 5}, {0.5L, 3}}), x, Packed({1}), Filled(0, 2), 1);
  ASSERT_EQ(run.log.Count(), 2 + 2 + 2);  // start, reflection, contraction, 2 + m for shrink
  EXPECT_EQ(run.log.points[4][1], 0);     // the best vertex, evaluated again
  EXPECT_EQ(run.log.points[5][1], 0.5L);  // halfway from 1 to 0
  EXPECT_EQ(x[1], 0);
  EXPECT_EQ(x[2], 1);
  EXPECT_TRUE(run.halted);
}

// Both start vertices tie at chi 1: vertex 1 holds both roles, so vertex 2 is the centroid
// and vertex 1 is reflected through it.
TEST(SimplexMethod, AmongEqualValuesThePreviousHolderKeepsItsRole) {
  SimplexRun run;
  PackedVector x = Packed({0});
  run.Run(1, Lookup({{0, 1}, {1, 1}, {2, 5}, {0.5L, 0.5L}}), x, Packed({1}), Filled(0, 2), 1);
  ASSERT_EQ(run.log.Count(), 4);
  EXPECT_EQ(run.log.points[2][1], 2);     // reflection of vertex 1 through 1
  EXPECT_EQ(run.log.points[3][1], 0.5L);  // contraction, accepted in place of vertex 1
  EXPECT_EQ(x[1], 0.5L);
}

TEST(SimplexMethod, ATrialElementOutsideItsBoundsKeepsTheTrialPointsEarlierContent) {
  SimplexRun run;
  PackedVector x = Packed({0});
  // The reflection -1 lies below the lower bound -0.5, so the trial keeps the start value 0.
  run.Run(1, Lookup({{0, 1}, {1, 2}}), x, Packed({1}), Filled(0, 2), 1, Filled(-0.5L, 1));
  ASSERT_EQ(run.log.Count(), 4);
  EXPECT_EQ(run.log.points[2][1], 0);
  EXPECT_EQ(run.log.points[3][1], 0);  // expansion 2 * 0 - 0
}

TEST(SimplexMethod, TheIterationNumberContinuesFromTheCountGivenAtTheStart) {
  SimplexRun run;
  run.iterations = 7;
  PackedVector x = Packed({3, 4});
  run.Run(2, Bowl({0, 0}, {1, 1}), x, Packed({1, 1}), Filled(0, 3), 3);
  ASSERT_EQ(run.progress.reports.size(), 3u);
  EXPECT_EQ(run.progress.reports[0].iteration, 8);
  EXPECT_EQ(run.progress.reports[2].iteration, 10);
  EXPECT_EQ(run.iterations, 10);
  EXPECT_TRUE(run.halted);
  EXPECT_FALSE(run.converged);
}

TEST(SimplexMethod, ConvergesOnABowlAndLeavesTheFinalSpreadInTheAccuracies) {
  SimplexRun run;
  PackedVector x = Packed({3, 4});
  const PackedVector tolerances = Packed({1e-4L, 1e-4L, 1e-6L});
  const PackedVector spread =
      run.Run(2, Bowl({1, -2}, {1, 2}, 5), x, Packed({1, 1}), tolerances, 32767);
  EXPECT_TRUE(run.converged);
  EXPECT_FALSE(run.halted);
  EXPECT_NEAR(x[1], 1, 1e-3L);
  EXPECT_NEAR(x[2], -2, 2e-3L);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_LE(spread[i], tolerances[i]);
    EXPECT_NE(spread[i], tolerances[i]);
  }
  EXPECT_EQ(run.iterations, static_cast<Integer>(run.progress.reports.size()));
}

TEST(SimplexMethod, WithoutAnyConvergenceTestTheAccuraciesComeBackUnchanged) {
  // Chi-squares in evaluation order: start 1 and 2, the reflection (kept at 0 since -1 is
  // below the bound) 5, the contraction (kept at 0 since 0.5 is above the bound) 5, then
  // the shrink's 1 and 2. The shrink's last vertex, 0.5, lies outside: no test runs.
  std::vector<Extended> values{1, 2, 5, 5, 1, 2};
  std::size_t next = 0;
  SimplexRun run;
  PackedVector x = Packed({0});
  const PackedVector tolerances = Packed({0.25L, 0.5L});
  const PackedVector out = run.Run(
      1, [&](const PackedVector&) { return values[next++]; }, x, Packed({1}), tolerances, 1,
      Filled(-0.5L, 1), Filled(0.4L, 1));
  EXPECT_EQ(run.log.Count(), 6);
  EXPECT_EQ(run.log.points[5][1], 1);  // the shrunk vertex kept its element
  EXPECT_EQ(out, tolerances);
  EXPECT_FALSE(run.converged);
}

TEST(SimplexMethod, AStopEndsTheRunAfterThatIteration) {
  SimplexRun run;
  run.progress.stopAt = 2;
  PackedVector x = Packed({3, 4});
  run.Run(2, Bowl({0, 0}, {1, 1}), x, Packed({1, 1}), Filled(0, 3), 100);
  EXPECT_EQ(run.iterations, 2);
  EXPECT_TRUE(run.stop);
  EXPECT_FALSE(run.halted);
  EXPECT_EQ(x, run.progress.reports[1].best);
}

TEST(SimplexMethod, AnAccuracyOfZeroPassesOnlyWhenAllVerticesAgreeExactly) {
  SimplexRun flat;
  PackedVector x = Packed({3});
  flat.Run(
      1, [](const PackedVector&) { return 2.0L; }, x, Packed({1}), Packed({1e6L, kExact}), 50);
  EXPECT_TRUE(flat.converged);  // chi-square is the same at every vertex
  EXPECT_EQ(flat.iterations, 1);

  SimplexRun spreadOut;  // the same, but the parameter's spread must be exactly 0
  x = Packed({3});
  spreadOut.Run(
      1, [](const PackedVector&) { return 2.0L; }, x, Packed({1}), Packed({kExact, 1e6L}), 50);
  EXPECT_FALSE(spreadOut.converged);
  EXPECT_TRUE(spreadOut.halted);
}

// A limit of 0 or less is never reached: on a bowl the run goes on until it converges,
// and on a chi-square whose simplex never passes the test (no accuracy may be exceeded,
// and the spread of a parameter is never exactly 0 here) until the user stops it.
TEST(SimplexMethod, ALimitOfZeroOrLessIsNoLimit) {
  for (const Integer limit : {Integer{0}, Integer{-5}}) {
    SimplexRun converging;
    PackedVector x = Packed({3, 4});
    converging.Run(2, Bowl({1, -2}, {1, 2}, 5), x, Packed({1, 1}), Packed({1e-4L, 1e-4L, 1e-6L}),
                   limit);
    EXPECT_TRUE(converging.converged) << limit;
    EXPECT_FALSE(converging.halted) << limit;
    EXPECT_GT(converging.iterations, 1) << limit;
    EXPECT_NEAR(x[1], 1, 1e-3L) << limit;

    SimplexRun stopped;
    stopped.progress.stopAt = 300;
    x = Packed({3, 4});
    stopped.Run(2, Bowl({1, -2}, {1, 2}, 5), x, Packed({1, 1}), Filled(0, 3), limit);
    EXPECT_EQ(stopped.iterations, 300) << limit;
    EXPECT_TRUE(stopped.stop) << limit;
    EXPECT_FALSE(stopped.halted) << limit;
    EXPECT_FALSE(stopped.converged) << limit;
  }
}

// Without a limit a run may pass the largest iteration number: the numbers shown, and the
// count it ends with, stay there.
TEST(SimplexMethod, WithoutALimitTheIterationNumbersStayAt32767) {
  SimplexRun run;
  run.iterations = 32760;
  run.progress.stopAt = 20;
  PackedVector x = Packed({3, 4});
  run.Run(2, Bowl({1, -2}, {1, 2}, 5), x, Packed({1, 1}), Filled(0, 3), 0);
  ASSERT_EQ(run.progress.reports.size(), 20u);
  EXPECT_EQ(run.progress.reports[0].iteration, 32761);
  EXPECT_EQ(run.progress.reports[6].iteration, 32767);
  EXPECT_EQ(run.progress.reports[19].iteration, 32767);
  EXPECT_EQ(run.iterations, 32767);
}

}  // namespace
