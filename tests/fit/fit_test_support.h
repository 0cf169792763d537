// Helpers for the fitting engine's tests: packed objectives that count and log their
// evaluations, scripted random numbers, and a recorder of progress reports.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "fit/method.h"

namespace fit_test {

// Logs every packed point it evaluates (elements 1..n) and counts the evaluations.
struct EvaluationLog {
  std::vector<PackedVector> points;
  int Count() const { return static_cast<int>(points.size()); }
};

// A packed objective from a function of the packed point, logging into log.
inline PackedObjective Logged(EvaluationLog& log, int m,
                              std::function<Extended(const PackedVector&)> f) {
  return [&log, m, f](PackedVector& p) {
    log.points.push_back(p);
    p[m] = f(p);
  };
}

inline MethodContext Context(int n, PackedObjective objective) {
  MethodContext context;
  context.Objective = std::move(objective);
  context.PackedCount = n + 1;
  context.FreeCount = n;
  return context;
}

// chi0 + sum ((p[i] - centre[i]) / sigma[i])^2 over elements 1..n.
inline std::function<Extended(const PackedVector&)> Bowl(std::vector<Extended> centre,
                                                         std::vector<Extended> sigma,
                                                         Extended chi0 = 0) {
  return [=](const PackedVector& p) {
    Extended sum = chi0;
    for (std::size_t i = 0; i < centre.size(); ++i) {
      const Extended r = (p[static_cast<int>(i) + 1] - centre[i]) / sigma[i];
      sum += r * r;
    }
    return sum;
  };
}

// A one-parameter objective given as a table of exact points; other points give fallback.
inline std::function<Extended(const PackedVector&)> Lookup(std::map<Extended, Extended> table,
                                                           Extended fallback = 100) {
  return [=](const PackedVector& p) {
    const auto it = table.find(p[1]);
    return it == table.end() ? fallback : it->second;
  };
}

// Hands out the given numbers in order, counting them; repeats the last one when exhausted.
struct ScriptedRandom {
  std::vector<Extended> values;
  int used = 0;
  RandomSource Source() {
    return [this] {
      const std::size_t i = static_cast<std::size_t>(used++);
      return i < values.size() ? values[i] : values.back();
    };
  }
};

// Uniform numbers in [0, 1) from a fixed seed (the Mersenne twister's output is standard).
inline RandomSource SeededUniform(std::uint64_t seed) {
  auto generator = std::make_shared<std::mt19937_64>(seed);
  return [generator] { return static_cast<Extended>((*generator)() >> 11) * 0x1.0p-53L; };
}

struct Report {
  Integer iteration;
  PackedVector actual, best;
};

// Records every progress report; stopAt, if positive, requests a stop at that report.
struct ProgressLog {
  std::vector<Report> reports;
  int stopAt = 0;
  ProgressCallback Callback() {
    return [this](Integer iteration, const PackedVector& actual, const PackedVector& best,
                  bool& stop) {
      reports.push_back({iteration, actual, best});
      if (stopAt > 0 && static_cast<int>(reports.size()) == stopAt) stop = true;
    };
  }
};

// Vectors filled with one value in elements 1..m.
inline PackedVector Filled(Extended value, int m) {
  PackedVector v;
  for (int i = 1; i <= m; ++i) v[i] = value;
  return v;
}

inline PackedVector Packed(std::initializer_list<Extended> values) {
  PackedVector v;
  int i = 1;
  for (Extended value : values) v[i++] = value;
  return v;
}

}  // namespace fit_test
