#include "fit/simplex_method.h"

#include <cmath>

namespace {

struct Simplex {
  const MethodContext& context;
  const PackedVector& lower;
  const PackedVector& upper;
  int n, m;
  std::array<PackedVector, kParamSlots + 1> vertex{};    // 1..m
  std::array<int, kParamSlots + 1> lowest{}, highest{};  // per element: the vertex number
  PackedVector centroid{};
  bool insideAndConverged = true;

  // T := a * P + b * Q element by element, each element only if strictly inside its
  // bounds; then T is evaluated. The flag tells whether element n was inside.
  void CombineInBounds(Extended a, const PackedVector& p, Extended b, const PackedVector& q,
                       PackedVector& t) {
    for (int i = 1; i <= n; ++i) {
      const Extended value = b * q[i] + a * p[i];
      insideAndConverged = lower[i] < value && value < upper[i];
      if (insideAndConverged) t[i] = value;
    }
    context.Objective(t);
  }

  // Among equal values the previous holder keeps its role while it still holds the extreme.
  void UpdateExtremes() {
    for (int i = 1; i <= m; ++i)
      for (int j = 1; j <= m; ++j) {
        if (vertex[j][i] < vertex[lowest[i]][i]) lowest[i] = j;
        if (vertex[j][i] > vertex[highest[i]][i]) highest[i] = j;
      }
  }

  int Best() const { return lowest[m]; }
  int Worst() const { return highest[m]; }

  void Start(const PackedVector& x, const PackedVector& steps) {
    vertex[1] = x;
    context.Objective(vertex[1]);
    const Extended root = std::sqrt(static_cast<Extended>(n + 1)), base = n * std::sqrt(2.0L);
    const Extended p = (n - 1 + root) / base, q = (root - 1) / base;
    for (int j = 2; j <= m; ++j) {
      vertex[j] = x;
      for (int i = 1; i <= n; ++i) vertex[j][i] = x[i] + (i == j - 1 ? p : q) * steps[i];
      context.Objective(vertex[j]);
    }
    lowest.fill(1);
    highest.fill(1);
    UpdateExtremes();
  }

  void Centroid(int worst) {
    for (int i = 1; i <= n; ++i) {
      Extended sum = 0;
      for (int j = 1; j <= m; ++j)
        if (j != worst) sum += vertex[j][i];
      centroid[i] = sum / n;
    }
  }

  // One reflection, expansion, contraction or shrink, replacing the worst vertex.
  void Step(PackedVector& trial) {
    const int best = Best(), worst = Worst();
    Centroid(worst);
    CombineInBounds(2, centroid, -1, vertex[worst], trial);
    if (trial[m] <= vertex[best][m]) {
      vertex[worst] = trial;
      CombineInBounds(2, vertex[worst], -1, centroid, trial);
      if (trial[m] <= vertex[best][m]) vertex[worst] = trial;
    } else if (trial[m] < vertex[worst][m]) {
      vertex[worst] = trial;
    } else {
      CombineInBounds(0.5L, vertex[worst], 0.5L, centroid, trial);
      if (trial[m] < vertex[worst][m]) {
        vertex[worst] = trial;
      } else {
        for (int j = 1; j <= m; ++j)
          CombineInBounds(0.5L, vertex[j], 0.5L, vertex[best], vertex[j]);
      }
    }
    UpdateExtremes();
  }

  // Spread of every element over the simplex; the flag drops if one exceeds its accuracy.
  void TestSpread(const PackedVector& accuracies, PackedVector& spread) {
    for (int i = 1; i <= m; ++i) {
      spread[i] = std::fabs(vertex[highest[i]][i] - vertex[lowest[i]][i]);
      if (spread[i] > accuracies[i]) insideAndConverged = false;
    }
  }
};

}  // namespace

void SimplexMethod(const MethodContext& context, PackedVector& x, const PackedVector& steps,
                   PackedVector& accuracies, const PackedVector& lower, const PackedVector& upper,
                   Integer limit, Integer& iterationCount, bool& converged, bool& methodHalted,
                   bool& stopRequested) {
  stopRequested = converged = methodHalted = false;
  Simplex s{context, lower, upper, context.FreeCount, context.PackedCount};
  s.Start(x, steps);
  PackedVector trial = x, spread = accuracies;
  int k = 0;
  do {
    s.insideAndConverged = true;
    // Without a limit k stops at the largest iteration number, as the numbers shown do.
    if (k < kMaxIterationNumber) ++k;
    s.Step(trial);
    ReportProgress(context, iterationCount + k, s.vertex[s.Worst()], s.vertex[s.Best()],
                   stopRequested);
    if (s.insideAndConverged) s.TestSpread(accuracies, spread);
    if (k == limit) methodHalted = true;
  } while (!s.insideAndConverged && !methodHalted && !stopRequested);
  x = s.vertex[s.Best()];
  accuracies = spread;
  converged = s.insideAndConverged;
  iterationCount = IterationNumber(iterationCount + k);
}
