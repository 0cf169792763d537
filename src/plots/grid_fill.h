// Filling a square grid cell by cell in the count-down order: rows p = n down to 0, in each
// row q = n down to 0. The order fill computes the cells one after another; the parallel
// fill computes whole rows on several threads at once and ends, on the calling thread, with
// the last cell, or with the first faulting cell and what follows it in the order: the grid
// values, the fault raised and the last cell computed are those of the order fill. Its cell
// function must then be safe to call from several threads at once.
#pragma once

#include <functional>

struct GridFill {
  int N = 0;
  std::function<void(int p, int q)> Cell;   // computes cell (p, q); may raise a fault
  std::function<void(int p, int q)> Shown;  // on the calling thread, before cell (p, q)
  std::function<void()> Poll;  // on the calling thread at least once per row; raises to break
};

void FillGridInOrder(const GridFill& fill);

// Threads besides the calling one; 0 gives the order fill.
void FillGridInParallel(const GridFill& fill, int threads);

// Threads worth starting for a grid of rows rows on this machine.
int GridFillThreads(int rows);
