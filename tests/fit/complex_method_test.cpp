#include "fit/complex_method.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "fit/gradient_method.h"
#include "fit_test_support.h"

namespace {

using namespace fit_test;

struct ComplexRun {
  EvaluationLog log;
  std::vector<Integer> evaluationCodes;  // the method code at each evaluation
  std::vector<Integer> reportCodes;      // the method code at each progress report
  std::vector<Report> reports;
  std::function<bool(Integer code, int reportsOfCode)> stopWhen = [](Integer, int) {
    return false;
  };
  bool keyWaiting = false;
  Integer methodCode = kMethodComplex;
  Integer iterations = 0;
  bool converged = false, halted = false, stop = false;
  PackedVector steps, accuracies, lower = Filled(-1e6L, 11), upper = Filled(1e6L, 11);
  Integer randomLimit = 10, simplexLimit = 20, gradientLimit = 100;
  ComplexRunBounds bounds;

  int ReportsOf(Integer code) const {
    return static_cast<int>(std::count(reportCodes.begin(), reportCodes.end(), code));
  }

  void Run(int n, std::function<Extended(const PackedVector&)> f, PackedVector& x) {
    MethodContext context = Context(n, [this, n, f](PackedVector& p) {
      log.points.push_back(p);
      evaluationCodes.push_back(methodCode);
      p[n + 1] = f(p);
    });
    context.Progress = [this](Integer iteration, const PackedVector& actual,
                              const PackedVector& best, bool& stopRequested) {
      reportCodes.push_back(methodCode);
      reports.push_back({iteration, actual, best});
      if (stopWhen(methodCode, ReportsOf(methodCode))) stopRequested = true;
    };
    context.Random = SeededUniform(7);
    context.KeyPressed = [this] { return keyWaiting; };
    ComplexMethod(context, x, steps, accuracies, lower, upper, randomLimit, simplexLimit,
                  gradientLimit, iterations, converged, halted, stop, methodCode, bounds);
  }
};

const auto kBowl = Bowl({3, -2}, {1, 2}, 5);

TEST(ComplexMethod, AStopDuringTheRandomStepReturnsItsBestPointAndRunsNothingElse) {
  ComplexRun run;
  run.steps = Packed({1, 1});
  run.accuracies = Packed({1e-4L, 1e-4L, 1e-6L});
  run.stopWhen = [](Integer code, int count) { return code == kMethodRandom && count == 4; };
  PackedVector x = Packed({0, 0});
  run.Run(2, kBowl, x);
  EXPECT_EQ(run.methodCode, kMethodRandom);
  EXPECT_EQ(run.reportCodes.size(), 4u);
  EXPECT_EQ(run.iterations, 4);
  EXPECT_TRUE(run.stop);
  EXPECT_EQ(x, run.reports.back().best);
  EXPECT_EQ(run.accuracies, Packed({1e-4L, 1e-4L, 1e-6L}));
}

TEST(ComplexMethod, AStopDuringASimplexChunkReturnsThatChunksBestWithoutAGradientStep) {
  ComplexRun run;
  run.steps = Packed({1, 1});
  run.accuracies = Packed({1e-4L, 1e-4L, 1e-6L});
  run.stopWhen = [](Integer code, int count) { return code == kMethodSimplex && count == 3; };
  PackedVector x = Packed({0, 0});
  run.Run(2, kBowl, x);
  EXPECT_EQ(run.methodCode, kMethodSimplex);
  EXPECT_EQ(run.ReportsOf(kMethodGradient), 0);
  EXPECT_EQ(run.iterations, 3);  // counted from 0 for the chunk
  EXPECT_EQ(x, run.reports.back().best);
}

TEST(ComplexMethod, AStopDuringAGradientStepEndsTheRunUnconverged) {
  ComplexRun run;
  run.steps = Packed({1, 1});
  run.accuracies = Packed({1e-4L, 1e-4L, 1e-12L});
  run.stopWhen = [](Integer code, int count) { return code == kMethodGradient && count == 1; };
  PackedVector x = Packed({0, 0});
  run.Run(2, kBowl, x);
  EXPECT_EQ(run.methodCode, kMethodGradient);
  EXPECT_TRUE(run.stop);
  EXPECT_FALSE(run.converged);
  EXPECT_EQ(run.iterations, 1);
  EXPECT_EQ(x, run.reports.back().best);
}

TEST(ComplexMethod, AConvergedRunNamesTheGradientStepAndGivesItsIterationCount) {
  ComplexRun run;
  run.steps = Packed({1, 1});
  run.accuracies = Packed({1e-4L, 1e-4L, 1e-6L});
  PackedVector x = Packed({0, 0});
  run.Run(2, kBowl, x);
  EXPECT_TRUE(run.converged);
  EXPECT_EQ(run.methodCode, kMethodGradient);
  // Reports of the last Gradient attempt are the trailing run of code 9.
  int lastAttempt = 0;
  for (auto it = run.reportCodes.rbegin(); it != run.reportCodes.rend() && *it == kMethodGradient;
       ++it)
    ++lastAttempt;
  EXPECT_EQ(run.iterations, lastAttempt);
  EXPECT_NEAR(x[1], 3, 1e-3L);
  EXPECT_NEAR(x[2], -2, 2e-3L);
  EXPECT_EQ(run.accuracies, Packed({1e-4L, 1e-4L, 1e-6L}));  // the caller's, as set A had them
}

TEST(ComplexMethod, AStagnatingGradientStepEndsTheWholeRun) {
  ComplexRun run;
  run.steps = Packed({1});
  run.accuracies = Packed({1e-4L, 0});
  run.keyWaiting = true;  // ends each flat line search after one pass
  PackedVector x = Packed({1});
  run.Run(
      1, [](const PackedVector&) { return 2.0L; }, x);
  EXPECT_EQ(run.methodCode, kMethodGradient);
  EXPECT_TRUE(run.stop);
  EXPECT_FALSE(run.converged);
  EXPECT_EQ(run.iterations, kStagnationLimit + 1);
}

// With one Gradient iteration per attempt, the first attempt neither converges nor
// stagnates; the next Simplex chunk starts from the previous chunk's best point (the point
// the Gradient attempt started from too), not from the Gradient attempt's result.
TEST(ComplexMethod, EachSimplexChunkGoesOnFromThePreviousChunkNotFromTheGradientStep) {
  ComplexRun run;
  run.steps = Packed({1, 1});
  run.accuracies = Packed({1e-4L, 1e-4L, 1e-12L});
  run.simplexLimit = 3;
  run.gradientLimit = 1;
  run.stopWhen = [](Integer code, int count) { return code == kMethodGradient && count == 2; };
  PackedVector x = Packed({0, 0});
  run.Run(2, kBowl, x);
  std::vector<std::size_t> starts;  // first evaluation of every step after the Random one
  for (std::size_t i = 1; i < run.evaluationCodes.size(); ++i)
    if (run.evaluationCodes[i] != run.evaluationCodes[i - 1]) starts.push_back(i);
  ASSERT_EQ(starts.size(), 4u);  // Simplex, Gradient, Simplex, Gradient
  const PackedVector& gradientStart = run.log.points[starts[1]];
  const PackedVector& secondChunkStart = run.log.points[starts[2]];
  EXPECT_EQ(run.evaluationCodes[starts[2]], kMethodSimplex);
  EXPECT_EQ(secondChunkStart[1], gradientStart[1]);
  EXPECT_EQ(secondChunkStart[2], gradientStart[2]);
  const Report& firstGradient = run.reports[static_cast<std::size_t>(run.ReportsOf(kMethodRandom)) +
                                            static_cast<std::size_t>(run.simplexLimit)];
  EXPECT_NE(firstGradient.best[1], gradientStart[1]);  // the Gradient step did move
}

// Flat chi-square, a step of 0 and one Gradient iteration per attempt: the attempt neither
// converges nor stagnates, and every Simplex chunk stays at the same point, so
// the second pass repeats the first exactly and the run ends there, not converged. Should it
// go on, a stop after 1000 reports ends it.
TEST(ComplexMethod, APassThatRepeatsThePreviousOneExactlyEndsTheRun) {
  ComplexRun run;
  run.steps = Packed({0});  // the simplex is a single point
  run.accuracies = Packed({1e6L, 0});
  run.gradientLimit = 1;
  run.stopWhen = [&run](Integer, int) { return run.reports.size() > 1000; };
  PackedVector x = Packed({1});
  run.Run(
      1, [](const PackedVector&) { return 2.0L; }, x);
  EXPECT_TRUE(run.stop);
  EXPECT_FALSE(run.converged);
  EXPECT_EQ(run.methodCode, kMethodGradient);
  EXPECT_EQ(run.ReportsOf(kMethodGradient), 2);  // two passes: the second repeats the first
  EXPECT_EQ(x[1], 1);
}

// A bowl whose minimum is the start point, a simplex of three distinct vertices and one
// Gradient iteration per attempt with a chi-square accuracy of 0 (no convergence, no
// stagnation): the Random step finds nothing better, every Simplex chunk shrinks towards
// the start and leaves it as its best point, the second chunk (whose tolerances are the
// first one's final spreads) ends with the same spreads, and the Gradient attempt from the
// same point repeats itself. Should the run go on, a stop after 5000 reports ends it.
TEST(ComplexMethod, APassOfAFullSimplexThatRepeatsThePreviousOneEndsTheRun) {
  ComplexRun run;
  run.steps = Packed({1, 1});
  run.accuracies = Packed({0, 0, 0});
  run.gradientLimit = 1;
  run.stopWhen = [&run](Integer, int) { return run.reports.size() > 5000; };
  PackedVector x = Packed({3, -2});
  run.Run(2, kBowl, x);
  EXPECT_TRUE(run.stop);
  EXPECT_FALSE(run.converged);
  EXPECT_EQ(run.methodCode, kMethodGradient);
  EXPECT_EQ(run.ReportsOf(kMethodGradient), 2);
  EXPECT_EQ(run.ReportsOf(kMethodSimplex), 2 * run.simplexLimit);
  EXPECT_EQ(x, Packed({3, -2, 5}));
  std::vector<PackedVector> vertices;  // the first chunk's initial simplex
  for (std::size_t i = 0; i < run.log.points.size() && vertices.size() < 3; ++i)
    if (run.evaluationCodes[i] == kMethodSimplex) vertices.push_back(run.log.points[i]);
  ASSERT_EQ(vertices.size(), 3u);
  EXPECT_NE(vertices[0], vertices[1]);
  EXPECT_NE(vertices[1], vertices[2]);
  EXPECT_NE(vertices[0], vertices[2]);
}

// A Simplex limit of 0 is no limit for the chunks either: each runs until its simplex
// passes its test, and the run converges at the bowl's minimum.
TEST(ComplexMethod, ASimplexLimitOfZeroLetsEachChunkRunToItsOwnEnd) {
  ComplexRun run;
  run.steps = Packed({1, 1});
  run.accuracies = Packed({1e-4L, 1e-4L, 1e-6L});
  run.simplexLimit = 0;
  run.stopWhen = [&run](Integer, int) { return run.reports.size() > 100000; };
  PackedVector x = Packed({0, 0});
  run.Run(2, kBowl, x);
  EXPECT_TRUE(run.converged);
  EXPECT_FALSE(run.stop);
  EXPECT_GT(run.ReportsOf(kMethodSimplex), 20);  // more than the default chunk
  EXPECT_NEAR(x[1], 3, 1e-3L);
  EXPECT_NEAR(x[2], -2, 2e-3L);
}

// The Gradient attempts' points, one a pass.
std::vector<Extended> GradientPoints(const ComplexRun& run) {
  std::vector<Extended> points;
  for (std::size_t i = 0; i < run.reports.size(); ++i)
    if (run.reportCodes[i] == kMethodGradient) points.push_back(run.reports[i].best[1]);
  return points;
}

// Flat chi-square between bounds of +-0.5 and one iteration for each step: the chunks walk
// to -0.25, 0.25, 0 and back to -0.25, where the fourth pass repeats the first exactly and
// ends the run, not converged. Should it go on, a stop after 1000 reports ends it.
TEST(ComplexMethod, APassThatRepeatsAnEarlierOneEndsTheRunAtTheFirstRepeat) {
  ComplexRun run;
  run.steps = Packed({0.25L});
  run.accuracies = Packed({1e-3L, 0});
  run.lower = Filled(-0.5L, 11);
  run.upper = Filled(0.5L, 11);
  run.simplexLimit = 1;
  run.gradientLimit = 1;
  run.stopWhen = [&run](Integer, int) { return run.reports.size() > 1000; };
  PackedVector x = Packed({0});
  run.Run(
      1, [](const PackedVector&) { return 2.0L; }, x);
  EXPECT_TRUE(run.stop);
  EXPECT_FALSE(run.converged);
  EXPECT_EQ(GradientPoints(run), (std::vector<Extended>{-0.25L, 0.25L, 0, -0.25L}));
  EXPECT_EQ(x[1], -0.25L);
}

// Flat chi-square without bounds: every chunk walks further, no pass repeats and no
// Gradient attempt of one iteration can stagnate. The bounds of a batch run end it: more
// than kComplexStagnantPasses passes without a lower chi-square stop it, and a bound on the
// passes halts it.
TEST(ComplexMethod, BoundsEndARunThatNeitherRepeatsNorStagnatesWithinAnAttempt) {
  const auto flat = [](const PackedVector&) { return 2.0L; };
  const auto falling = [](const PackedVector& p) { return -p[1]; };
  const struct {
    const char* name;
    std::function<Extended(const PackedVector&)> f;
    ComplexRunBounds bounds;
    int passes;
    bool stop, halted;
  } cases[] = {
      {"stagnant passes", flat, {0, true}, kComplexStagnantPasses + 1, true, false},
      {"bound on passes", falling, {7, true}, 7, false, true},
  };
  for (const auto& c : cases) {
    ComplexRun run;
    run.steps = Packed({0.25L});
    run.accuracies = Packed({1e-3L, 0});
    run.simplexLimit = 1;
    run.gradientLimit = 1;
    run.bounds = c.bounds;
    run.stopWhen = [&run](Integer, int) { return run.reports.size() > 1000; };
    PackedVector x = Packed({0});
    run.Run(1, c.f, x);
    EXPECT_EQ(GradientPoints(run).size(), static_cast<std::size_t>(c.passes)) << c.name;
    EXPECT_EQ(run.stop, c.stop) << c.name;
    EXPECT_EQ(run.halted, c.halted) << c.name;
    EXPECT_FALSE(run.converged) << c.name;
  }
}

}  // namespace
