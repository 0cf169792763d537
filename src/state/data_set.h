// The data store: points as read (RawPoint, 32-bit floats with the error bounds formed as
// X -/+ ex and Y -/+ ey), the reader's settings, and the fit points selected from them.
// Arrays are indexed from 1 (element 0 unused).
#pragma once

#include <array>

#include "platform/types.h"

constexpr int kMaxDataPoints = 500;
constexpr int kMaxDataColumns = 64;

struct RawPoint {
  Single X = 0, Y = 0, XLow = 0, YLow = 0, XHigh = 0, YHigh = 0;
};

struct FitPoint {
  Single X = 0, Y = 0, XError = 0, YError = 0;
};

struct DataSet {
  Integer FirstLine = 1;
  Integer LastLine = 0;
  Integer XColumn = 1;
  Integer YColumn = 2;
  Integer XErrorColumn = 3;
  Integer YErrorColumn = 4;
  std::array<RawPoint, kMaxDataPoints + 1> Points{};
  Integer Count = 0;
  std::array<FitPoint, kMaxDataPoints + 1> FitPoints{};
  Integer FitCount = 0;
};

// The data set of the running program.
DataSet& Data();
