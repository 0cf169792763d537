// The parallel grid fill against the order fill: the same values up to the first faulting
// cell, the same fault, the same last count-down and the same last cell begun on the
// calling thread, for grids that fault nowhere, in the first, a middle or the last cell; the
// break key raised by the poll ends both; and the contour grid of the real chi-square is,
// bit for bit, the grid of chi-square values computed one by one.
#include "plots/grid_fill.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "fit/objective.h"
#include "model/builtin_functions.h"
#include "model/expression.h"
#include "platform/fault.h"
#include "plots/contour_plot.h"
#include "state/program_state.h"
#include "support/test_platform.h"

namespace {

constexpr int kNoCell = -1;
constexpr Word kCellFault = 207;

struct Cell {
  int p = kNoCell, q = kNoCell;
  bool operator==(const Cell&) const = default;
};

struct FillRecord {
  std::vector<std::vector<double>> grid;
  Word fault = 0;
  Cell lastShown, lastOnCaller;  // lastOnCaller: the last cell begun on the calling thread
};

// Cell (p, q) is p * 100 + q, except the faulting cell, which raises kCellFault.
FillRecord Fill(int n, Cell faulting, int threads) {
  FillRecord r;
  r.grid.assign(n + 1, std::vector<double>(n + 1, -1));
  const std::thread::id caller = std::this_thread::get_id();
  GridFill fill;
  fill.N = n;
  fill.Cell = [&](int p, int q) {
    if (std::this_thread::get_id() == caller) r.lastOnCaller = {p, q};
    if (Cell{p, q} == faulting) RaiseFault(kCellFault);
    r.grid[p][q] = p * 100 + q;
  };
  fill.Shown = [&](int p, int q) {
    EXPECT_EQ(std::this_thread::get_id(), caller);
    r.lastShown = {p, q};
  };
  fill.Poll = [&] { EXPECT_EQ(std::this_thread::get_id(), caller); };
  try {
    FillGridInParallel(fill, threads);
  } catch (const RunTimeFault& f) {
    r.fault = f.code();
  }
  return r;
}

// The cells computed before the fault, in the count-down order.
bool SameUpToTheFault(const FillRecord& a, const FillRecord& b, int n, Cell faulting) {
  for (int p = n; p >= 0; --p) {
    for (int q = n; q >= 0; --q) {
      if (Cell{p, q} == faulting) return true;
      if (a.grid[p][q] != b.grid[p][q]) return false;
    }
  }
  return true;
}

TEST(FillGridInParallel, GivesWhatTheOrderFillGives) {
  constexpr int n = 12;
  const Cell cases[] = {{kNoCell, kNoCell}, {n, n}, {7, 3}, {0, 5}, {0, 0}, {1, 0}};
  for (const Cell& faulting : cases) {
    const FillRecord inOrder = Fill(n, faulting, 0);
    for (int threads : {1, 3, 8}) {
      const FillRecord parallel = Fill(n, faulting, threads);
      const std::string what = "fault at " + std::to_string(faulting.p) + "," +
                               std::to_string(faulting.q) + " threads " + std::to_string(threads);
      EXPECT_EQ(parallel.fault, inOrder.fault) << what;
      EXPECT_TRUE(SameUpToTheFault(parallel, inOrder, n, faulting)) << what;
      EXPECT_EQ(parallel.lastShown, inOrder.lastShown) << what;
      EXPECT_EQ(parallel.lastOnCaller, inOrder.lastOnCaller) << what;
    }
    EXPECT_EQ(inOrder.fault, faulting.p == kNoCell ? 0 : kCellFault);
  }
}

TEST(FillGridInParallel, TheBreakKeyFromThePollEndsTheFill) {
  GridFill fill;
  fill.N = 30;
  fill.Cell = [](int, int) { std::this_thread::sleep_for(std::chrono::microseconds(200)); };
  fill.Shown = [](int, int) {};
  int polls = 0;
  fill.Poll = [&] {
    if (++polls == 2) RaiseFault(fault::kBreak);
  };
  for (int threads : {0, 4}) {
    polls = 0;
    try {
      FillGridInParallel(fill, threads);
      ADD_FAILURE() << "no break with " << threads << " threads";
    } catch (const RunTimeFault& f) {
      EXPECT_EQ(f.code(), fault::kBreak);
    }
    EXPECT_EQ(polls, 2);
  }
}

bool SameBits(Extended a, Extended b) { return std::memcmp(&a, &b, 10) == 0; }

// Chi-square over a peak's points with x errors, for the built-in peak and the same
// peak typed, filled in parallel: each value must be the one ChiSquare gives alone, and
// the formula variables those its last evaluation leaves.
TEST(FillContourGrid, OnSeveralThreadsEachValueIsTheChiSquareOfItsCell) {
  TestPlatform platform;
  DataSet& data = Data();
  data = DataSet();
  data.FitCount = 40;
  for (int i = 1; i <= data.FitCount; ++i) {
    const Single x = 0.5f * static_cast<Single>(i);
    data.FitPoints[i] = {x, 3 + (i % 5) * 0.25f, 0.1f, 0.5f};
  }
  State().Options.XErrorsUsing = true;
  State().CurrentTitle = "C/(SQRT(2*PI)*B)*EXP(-SQR(X-A)/(2*SQR(B)))";
  constexpr int n = 20;
  ContourAxis xs{}, ys{};
  for (int p = 0; p <= n; ++p) xs[p] = 5 + 0.5L * p, ys[p] = 1 + 0.25L * p;
  const ParamVector values{0, 10, 2, 100};
  for (Evaluator model : {GaussFunction, HandEnteredFunction}) {
    State().CurrentEvaluator = model;
    ASSERT_TRUE(ChiSquareHookThreadSafe());
    static ContourGrid grid;
    FillContourGrid(values, 1, 2, n, xs, ys, grid);
    const ExpressionVariables afterFill = ExpressionVars();
    for (int p = 0; p <= n; ++p) {
      for (int q = 0; q <= n; ++q) {
        ParamVector cell = values;
        cell[1] = xs[p], cell[2] = ys[q];
        ASSERT_TRUE(SameBits(grid[p][q], ChiSquare(cell))) << p << "," << q;
      }
    }
    ParamVector last = values;
    last[1] = xs[0], last[2] = ys[0];
    ChiSquare(last);
    EXPECT_EQ(std::memcmp(&afterFill, &ExpressionVars(), sizeof afterFill), 0);
  }
}

// Ctrl+C waiting breaks the fill, on several threads and on one (another chi-square).
TEST(FillContourGrid, ACtrlCKeyBreaksTheFill) {
  TestPlatform platform;
  DataSet& data = Data();
  data = DataSet();
  data.FitCount = 10;
  for (int i = 1; i <= data.FitCount; ++i) data.FitPoints[i] = {static_cast<Single>(i), 1, 0, 1};
  State().CurrentEvaluator = GaussFunction;
  ContourAxis xs{}, ys{};
  for (int p = 0; p <= 10; ++p) xs[p] = 5 + p, ys[p] = 1 + p;
  const ChiSquareFunction saved = ChiSquareHook;
  for (ChiSquareFunction hook : {ChiSquare, +[](const ParamVector&) -> Extended { return 1; }}) {
    ChiSquareHook = hook;
    platform.keyboard.Type("\x03");
    static ContourGrid grid;
    try {
      FillContourGrid({0, 10, 2, 100}, 1, 2, 10, xs, ys, grid);
      ADD_FAILURE() << "no break";
    } catch (const RunTimeFault& f) {
      EXPECT_EQ(f.code(), fault::kBreak);
    }
  }
  ChiSquareHook = saved;
}

}  // namespace
