#include "fit/gradient_method.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "fit_test_support.h"

namespace {

using namespace fit_test;

struct GradientRun {
  EvaluationLog log;
  ProgressLog progress;
  int polls = 0;
  bool keyWaiting = false;
  Integer iterations = 0;
  bool converged = true, halted = true, stop = true;

  void Run(int n, std::function<Extended(const PackedVector&)> f, PackedVector& x,
           PackedVector accuracies, Integer limit, PackedVector lower = Filled(-1e6L, 11),
           PackedVector upper = Filled(1e6L, 11)) {
    MethodContext context = Context(n, Logged(log, n + 1, std::move(f)));
    context.Progress = progress.Callback();
    context.KeyPressed = [this] {
      ++polls;
      return keyWaiting;
    };
    GradientMethod(context, x, PackedVector{}, accuracies, lower, upper, limit, iterations,
                   converged, halted, stop);
  }
};

const auto kFlat = [](const PackedVector&) { return 2.0L; };

TEST(GradientMethod, ConvergesOnABowlFromAStartAwayFromTheMinimum) {
  GradientRun run;
  PackedVector x = Packed({1, 1});
  run.Run(2, Bowl({3, -2}, {1, 2}, 5), x, Packed({1e-4L, 1e-4L, 1e-6L}), 1000);
  EXPECT_TRUE(run.converged);
  EXPECT_FALSE(run.halted);
  EXPECT_NEAR(x[1], 3, 1e-3L);
  EXPECT_NEAR(x[2], -2, 2e-3L);
  EXPECT_NEAR(x[3], 5, 1e-6L);
  EXPECT_EQ(run.iterations, static_cast<Integer>(run.progress.reports.size()));
}

// At the minimum the predicted decrease and every coordinate's step pass at once:
// 1 start + n gradient + 2 probes + 2n coordinate probes, and no step is taken.
TEST(GradientMethod, AStartAtTheMinimumConvergesWithoutMoving) {
  GradientRun run;
  PackedVector x = Packed({3});
  run.Run(1, Bowl({3}, {1}, 1), x, Packed({1e-4L, 1e-6L}), 1000);
  EXPECT_TRUE(run.converged);
  EXPECT_EQ(run.log.Count(), 1 + 1 + 2 + 2);
  EXPECT_EQ(run.iterations, 1);
  EXPECT_EQ(x, Packed({3, 1}));
}

// Chi-square is flat and its accuracy 0, so no step is ever accepted or better; the key
// that is waiting ends each line search after one pass (n + 3 evaluations).
TEST(GradientMethod, StopsItselfAfterMoreThanTenIterationsWithoutABetterPoint) {
  GradientRun run;
  run.keyWaiting = true;
  PackedVector x = Packed({1, 2});
  run.Run(2, kFlat, x, Packed({1e-4L, 1e-4L, 0}), 1000);
  EXPECT_TRUE(run.stop);
  EXPECT_FALSE(run.converged);
  EXPECT_FALSE(run.halted);
  EXPECT_EQ(run.iterations, kStagnationLimit + 1);
  EXPECT_EQ(run.log.Count(), 1 + (kStagnationLimit + 1) * (2 + 3));
  EXPECT_EQ(run.polls, kStagnationLimit + 1);
}

TEST(GradientMethod, TheIterationNumberContinuesAndTheLimitLeavesTheBestPoint) {
  GradientRun run;
  run.keyWaiting = true;
  run.iterations = 5;
  PackedVector x = Packed({1});
  run.Run(1, kFlat, x, Packed({1e-4L, 0}), 2);
  ASSERT_EQ(run.progress.reports.size(), 2u);
  EXPECT_EQ(run.progress.reports[0].iteration, 6);
  EXPECT_EQ(run.progress.reports[1].iteration, 7);
  EXPECT_EQ(run.iterations, 7);
  EXPECT_FALSE(run.converged);
  EXPECT_FALSE(run.halted);
  EXPECT_FALSE(run.stop);
  EXPECT_EQ(x, Packed({1, 2}));
}

TEST(GradientMethod, ALimitBelowOneRunsNoIterationAndAddsTheLimit) {
  GradientRun run;
  run.iterations = 5;
  PackedVector x = Packed({1});
  run.Run(1, Bowl({3}, {1}), x, Packed({1e-4L, 1e-6L}), -2);
  EXPECT_EQ(run.iterations, 3);
  EXPECT_EQ(run.log.Count(), 1);
}

TEST(GradientMethod, ANegativeCurvatureHaltsWithTheBestPointFoundBefore) {
  GradientRun run;
  PackedVector x = Packed({3});
  run.Run(
      1, [](const PackedVector& p) { return 10 - (p[1] - 1) * (p[1] - 1); }, x,
      Packed({1e-4L, 1e-6L}), 1000);
  EXPECT_TRUE(run.halted);
  EXPECT_FALSE(run.converged);
  EXPECT_EQ(run.iterations, 1);
  EXPECT_TRUE(run.progress.reports.empty());
  EXPECT_EQ(x, Packed({3, 6}));
}

TEST(GradientMethod, APointClampedOntoABoundIsEvaluatedThereBeforeTheComparison) {
  GradientRun run;
  PackedVector x = Packed({1});
  run.Run(1, Bowl({10}, {1}), x, Packed({1e-4L, 1e-6L}), 1, Filled(-1e6L, 1), Filled(5, 1));
  ASSERT_EQ(run.progress.reports.size(), 1u);
  EXPECT_EQ(run.progress.reports[0].actual, Packed({5, 25}));
  EXPECT_EQ(run.log.points.back()[1], 5);
  EXPECT_EQ(x, Packed({5, 25}));
}

TEST(GradientMethod, AParameterOfZeroHasTheTinyScaleAndDifferenceStep) {
  GradientRun run;
  PackedVector x = Packed({0});
  run.Run(1, Bowl({3}, {1}), x, Packed({1e-4L, 1e-6L}), 1);
  ASSERT_GE(run.log.Count(), 2);
  // Scale 1e-38 times the scaled difference step 1e-38.
  EXPECT_EQ(run.log.points[1][1], 1e-38L * 1e-38L);
}

TEST(GradientMethod, AStopFromTheProgressCallbackEndsTheRun) {
  GradientRun run;
  run.progress.stopAt = 1;
  PackedVector x = Packed({1, 1});
  run.Run(2, Bowl({3, -2}, {1, 2}, 5), x, Packed({1e-4L, 1e-4L, 1e-9L}), 1000);
  EXPECT_TRUE(run.stop);
  EXPECT_EQ(run.iterations, 1);
  EXPECT_EQ(x, run.progress.reports[0].best);
}

// With a chi-square accuracy of 0 a flat chi-square never accepts a step (a step must go
// strictly downhill): each line search gives up after kMaxLinePasses passes at its start,
// and after more than 10 such iterations the run ends by stagnation. Should the bound be
// missing, the objective gives up after a million evaluations instead of hanging.
TEST(GradientMethod, ALineSearchThatNeverAcceptsAStepEndsAtItsPassBound) {
  GradientRun run;
  PackedVector x = Packed({1});
  run.Run(
      1,
      [&run](const PackedVector&) {
        if (run.log.Count() > 1000000) throw std::runtime_error("the line search never ends");
        return 2.0L;
      },
      x, Packed({1e-4L, 0}), 1000);
  EXPECT_TRUE(run.stop);
  EXPECT_FALSE(run.converged);
  EXPECT_FALSE(run.halted);
  EXPECT_EQ(run.iterations, kStagnationLimit + 1);
  EXPECT_EQ(run.progress.reports.size(), static_cast<std::size_t>(kStagnationLimit + 1));
  // The start, then per iteration one gradient probe and three evaluations per pass.
  EXPECT_EQ(run.log.Count(), 1 + (kStagnationLimit + 1) * (1 + 3 * kMaxLinePasses));
  EXPECT_EQ(x[1], 1);
}

// Around the start p = 1 chi-square is (p - 10)^2, falling with slope -18 towards 10; more
// than 0.01 away from the start it is 1000. The Newton step to 10 is rejected, and so is
// every later step, which stays where the first one went (with an accuracy of 0 a step must
// go strictly downhill). At its pass bound the line search gives back its start point with
// its own chi-square, not the last point it tried.
TEST(GradientMethod, ALineSearchAtItsPassBoundReturnsItsStartPointAndItsChiSquare) {
  const auto sloped = [](const PackedVector& p) {
    const Extended d = p[1] - 10;
    return std::fabs(p[1] - 1) <= 0.01L ? d * d : 1000;
  };
  GradientRun run;
  PackedVector x = Packed({1});
  run.Run(1, sloped, x, Packed({1e-4L, 0}), 1);
  ASSERT_EQ(run.progress.reports.size(), 1u);
  EXPECT_EQ(run.progress.reports[0].actual, Packed({1, 81}));
  EXPECT_EQ(x, Packed({1, 81}));
  EXPECT_FALSE(run.converged);
  EXPECT_FALSE(run.halted);
  // The start, one gradient probe, three evaluations per pass; the last one a rejected step.
  ASSERT_EQ(run.log.Count(), 1 + 1 + 3 * kMaxLinePasses);
  EXPECT_NEAR(run.log.points.back()[1], 10, 0.01L);
}

// The 16-bit iteration number stops at 32767 instead of wrapping to -32768.
TEST(GradientMethod, IterationNumbersStayAt32767BeyondTheirRange) {
  GradientRun run;
  run.keyWaiting = true;
  run.iterations = 32760;
  PackedVector x = Packed({1});
  run.Run(1, kFlat, x, Packed({1e-4L, 0}), 100);
  ASSERT_EQ(run.progress.reports.size(), static_cast<std::size_t>(kStagnationLimit + 1));
  EXPECT_EQ(run.progress.reports[6].iteration, 32767);
  for (const Report& r : run.progress.reports) EXPECT_GT(r.iteration, 32760);
  EXPECT_EQ(run.iterations, 32767);
  EXPECT_EQ(IterationNumber(40000), 32767);
  EXPECT_EQ(IterationNumber(12), 12);
}

}  // namespace
