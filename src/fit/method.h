// What every minimisation method is handed: the objective, the per-iteration report, the
// packed sizes, and the outside world (a key poll, random numbers) as arguments. Methods
// work on PackedVectors (elements 1..n the free parameters, element m the chi-square).
// The progress callback answers a stop by setting stopRequested; methods end after it.
#pragma once

#include <functional>

#include "fit/objective.h"
#include "fit/packing.h"

// Called once per iteration after its update: actual is the method's latest point, best the
// best so far. Setting stopRequested ends the method at the end of that iteration.
using ProgressCallback = std::function<void(Integer iteration, const PackedVector& actual,
                                            const PackedVector& best, bool& stopRequested)>;
// True while a key is waiting; the key is not read.
using KeyPoll = std::function<bool()>;
// A uniform number in [0, 1).
using RandomSource = std::function<Extended()>;

struct MethodContext {
  PackedObjective Objective;
  ProgressCallback Progress;  // empty: no report, never a stop
  int PackedCount = 1;        // m
  int FreeCount = 0;          // n = m - 1
  KeyPoll KeyPressed;         // empty: no key is ever waiting
  RandomSource Random;        // empty: RandomUniform
};

// The shared signature of the Random, Simplex and Gradient methods. x: start point in,
// best point out (element m its chi-square). accuracies: tolerances in; the Simplex method
// leaves its final spread there. iterationCount: the method adds its iterations. The method
// clears the three flags at its start; methodHalted means it stopped for a reason of its own.
using MinimizeMethod = void (*)(const MethodContext& context, PackedVector& x,
                                const PackedVector& steps, PackedVector& accuracies,
                                const PackedVector& lower, const PackedVector& upper, Integer limit,
                                Integer& iterationCount, bool& converged, bool& methodHalted,
                                bool& stopRequested);

constexpr int kMaxIterationNumber = 32767;

// The context's services with their defaults filled in.
void ReportProgress(const MethodContext& context, int iteration, const PackedVector& actual,
                    const PackedVector& best, bool& stopRequested);
bool KeyWaiting(const MethodContext& context);
Extended DrawUniform(const MethodContext& context);

// An iteration number as the 16-bit counters of the methods hold it: a count beyond their
// range stays at 32767 rather than wrapping into negative numbers.
inline Integer IterationNumber(int value) {
  return static_cast<Integer>(value > kMaxIterationNumber ? kMaxIterationNumber : value);
}
