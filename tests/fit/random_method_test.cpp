/*
 * Runs the random search on one or two parameters with scripted random numbers, so that each trial
 * point can be worked out by hand. A draw r becomes u = 2 * (r - 0.5), and a trial element is the
 * best value so far plus u times its step, redrawn while it is not strictly inside its bounds. The
 * evaluation log shows what was computed, the progress log each trial with the best point after
 * it, and the draw counter how many random numbers a trial took.
 */
#include "fit/random_method.h"

#include <gtest/gtest.h>

#include "fit_test_support.h"

namespace {

using namespace fit_test;

// The flags start out opposite to what a run that uses up its limit must leave, so one the method
// forgot to set would show. The iteration count goes in as well as out, and a test may preset it.
struct RandomRun {
  EvaluationLog log;
  ProgressLog progress;
  ScriptedRandom random;
  Integer iterations = 0;
  bool converged = true, halted = false, stop = true;

  void Run(int n, std::function<Extended(const PackedVector&)> f, PackedVector& x,
           const PackedVector& steps, const PackedVector& lower, const PackedVector& upper,
           Integer limit) {
    // The vectors handed to the function have n + 1 elements in use: the parameters, then
    // chi-square.
    MethodContext context = Context(n, Logged(log, n + 1, std::move(f)));
    context.Progress = progress.Callback();
    context.Random = random.Source();
    PackedVector accuracies{};
    RandomMethod(context, x, steps, accuracies, lower, upper, limit, iterations, converged, halted,
                 stop);
  }
};

const PackedVector kWideLower = Filled(-1e6L, 2), kWideUpper = Filled(1e6L, 2);

TEST(RandomMethod, OneTrialCostsTwoEvaluationsInAllAndHaltsUnconverged) {
  RandomRun run;
  run.random.values = {0.75L};
  PackedVector x = Packed({0});
  run.Run(1, Bowl({10}, {1}), x, Packed({4}), kWideLower, kWideUpper, 1);
  // One evaluation for the start point and one for the trial.
  EXPECT_EQ(run.log.Count(), 2);
  EXPECT_EQ(run.iterations, 1);
  EXPECT_TRUE(run.halted);
  EXPECT_FALSE(run.converged);
  EXPECT_FALSE(run.stop);
  EXPECT_EQ(x[1], 2);  // u = 2 * (0.75 - 0.5) = 0.5, times the step 4
  // Chi-square of the best point: (2 - 10)^2, down from 100 at the start.
  EXPECT_EQ(x[2], 64);
}

TEST(RandomMethod, TheBoxIsCentredOnTheBestPointSoFar) {
  RandomRun run;
  run.random.values = {0.75L, 0.25L};  // u = +0.5, then -0.5
  PackedVector x = Packed({0});
  run.Run(1, Bowl({10}, {1}), x, Packed({4}), kWideLower, kWideUpper, 2);
  ASSERT_EQ(run.progress.reports.size(), 2u);
  EXPECT_EQ(run.progress.reports[0].actual[1], 2);  // better: best becomes 2
  EXPECT_EQ(run.progress.reports[1].actual[1], 0);  // 2 - 0.5 * 4, around the best
  EXPECT_EQ(run.progress.reports[1].best[1], 2);
  EXPECT_EQ(run.progress.reports[1].iteration, 2);
  EXPECT_EQ(x[1], 2);
}

// Every trial lands on 1 + 0.8 * 1 = 1.8 with the same chi-square of 3. Only a strictly smaller
// value may take over, so the start point comes back.
TEST(RandomMethod, ATrialAsGoodAsTheBestDoesNotReplaceIt) {
  RandomRun run;
  run.random.values = {0.9L};
  PackedVector x = Packed({1});
  run.Run(
      1, [](const PackedVector&) { return 3.0L; }, x, Packed({1}), kWideLower, kWideUpper, 3);
  EXPECT_EQ(x[1], 1);
  EXPECT_EQ(x[2], 3);
}

TEST(RandomMethod, AStepOfZeroNeverChangesAParameterInsideItsBounds) {
  RandomRun run;
  run.random.values = {0.1L, 0.9L, 0.3L, 0.7L};
  PackedVector x = Packed({1, 2});
  run.Run(2, Bowl({5, 5}, {1, 1}), x, Packed({0, 1}), kWideLower, kWideUpper, 4);
  for (const Report& r : run.progress.reports) EXPECT_EQ(r.actual[1], 1);
}

TEST(RandomMethod, ElementsAreRedrawnUntilStrictlyInsideTheirBounds) {
  RandomRun run;
  run.random.values = {0.0L, 0.5L};  // u = -1 gives -4, outside; u = 0 gives 0
  PackedVector x = Packed({0});
  run.Run(1, Bowl({0}, {1}), x, Packed({4}), Filled(-1, 1), Filled(1, 1), 1);
  // The second draw belongs to the same trial: a redraw repeats the element and costs no
  // evaluation.
  EXPECT_EQ(run.random.used, 2);
  EXPECT_EQ(run.progress.reports[0].actual[1], 0);
}

struct InfeasibleCase {
  const char* what;
  Extended start, step, lower, upper;
  // Draws in one trial; the test makes two trials and expects twice as many.
  int drawsUsed;
};

// No value can come out strictly inside: the element keeps the best value, the trial is
// still made and counted. A box that only grazes the bounds is given up after kMaxRedraws.
TEST(RandomMethod, AnElementThatCannotLieInsideItsBoundsKeepsTheBestValue) {
  // In the first four cases no draw is spent, since the bounds and the reach of the step already
  // rule out a value: from 10 with step 2 the box is 8 to 12, clear of (-1, 1). In the last one
  // the box ends at -3 + 2.0000001 = -0.9999999, just inside, so drawing is tried, and every u =
  // -1 misses.
  const InfeasibleCase cases[] = {
      {"equal bounds", 5, 1, 5, 5, 0},
      {"crossed bounds", 0, 1, 2, -2, 0},
      {"outside by more than the step", 10, 2, -1, 1, 0},
      {"on a bound with a step of 0", -1, 0, -1, 1, 0},
      {"box grazing the lower bound", -3, 2.0000001L, -1, 1, kMaxRedraws},
  };
  for (const InfeasibleCase& c : cases) {
    RandomRun run;
    run.random.values = {0.0L};  // always u = -1
    PackedVector x = Packed({c.start});
    run.Run(1, Bowl({0}, {1}), x, Packed({c.step}), Filled(c.lower, 1), Filled(c.upper, 1), 2);
    EXPECT_EQ(run.iterations, 2) << c.what;
    // The start point and two trials: a trial that could not move is still evaluated.
    EXPECT_EQ(run.log.Count(), 3) << c.what;
    EXPECT_EQ(run.progress.reports[1].actual[1], c.start) << c.what;
    EXPECT_EQ(run.random.used, 2 * c.drawsUsed) << c.what;
  }
}

TEST(RandomMethod, ANarrowButReachableBoxIsRedrawnUntilAValueLiesInside) {
  // Start 0.5 with a step of 1000 in (0, 1): a value lies inside for one u in 2000. The
  // first 5000 draws give u = -1 (far below); then u = 0 gives the start value 0.5.
  RandomRun run;
  // The single trial needs 5001 draws, so kMaxRedraws must not be set below that, or the element
  // would be given up before the draw that fits.
  run.random.values.assign(5000, 0.0L);
  run.random.values.push_back(0.5L);
  PackedVector x = Packed({0.5L});
  run.Run(1, Bowl({0.25L}, {1}), x, Packed({1000}), Filled(0, 1), Filled(1, 1), 1);
  EXPECT_EQ(run.random.used, 5001);
  EXPECT_EQ(run.progress.reports[0].actual[1], 0.5L);
}

TEST(RandomMethod, AStopEndsTheRunAfterThatTrialWithTheBestPoint) {
  RandomRun run;
  run.random.values = {0.75L, 0.25L, 0.6L, 0.9L};
  run.progress.stopAt = 3;
  PackedVector x = Packed({0});
  // The trials give 2, then 0, which is rejected, then 2 + 0.2 * 4 = 2.8. The stop comes long
  // before the limit of 100, so halted must stay false.
  run.Run(1, Bowl({10}, {1}), x, Packed({4}), kWideLower, kWideUpper, 100);
  EXPECT_EQ(run.iterations, 3);
  EXPECT_TRUE(run.stop);
  EXPECT_FALSE(run.halted);
  EXPECT_EQ(x, run.progress.reports[2].best);
}

// The start point is still evaluated, (3 - 10)^2 = 49, so the caller gets a valid chi-square; the
// preset count of 7 is left alone.
TEST(RandomMethod, ALimitBelowOneMakesNoTrial) {
  RandomRun run;
  run.random.values = {0.5L};
  PackedVector x = Packed({3});
  run.iterations = 7;
  run.Run(1, Bowl({10}, {1}), x, Packed({4}), kWideLower, kWideUpper, 0);
  EXPECT_EQ(run.log.Count(), 1);
  EXPECT_EQ(run.iterations, 7);
  EXPECT_TRUE(run.halted);
  EXPECT_EQ(x[2], 49);
}

}  // namespace
