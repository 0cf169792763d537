// The function array file: line 1 is the work title padded to 64 columns and the date
// and time, then one line per curve point i = 1..count with x_i and y_i as 13-character
// numbers. The x are evenly spaced from left to right (edges and step rounded to 32-bit
// floats, a single point stands at the left edge); y = f(x_i, values) rounded to 32 bits.
// A count of 0 or less gives line 1 only. Arithmetic faults of f are raised (and a
// value beyond the 32-bit range is fault 205) before any line is handed out.
#pragma once

#include <string>
#include <vector>

#include "state/evaluator.h"

// The curve buffer's size: a curve takes 2 to 300 points.
constexpr int kMaxCurvePoints = 300;
inline bool CurvePointsAllowed(int count) { return count >= 2 && count <= kMaxCurvePoints; }

std::vector<std::string> FunctionArrayLines(const std::string& title, const std::string& dateTime,
                                            Evaluator f, const ParamVector& values, Extended left,
                                            Extended right, int count);

// Writes the running program's function array (CurrentEvaluator, the Value column,
// DrawWindow's x edges, CurvePoints) to the file. The old file is replaced only when the
// new one is complete: a fault while computing or writing leaves it as it was.
void WriteFunctionArrayFile(const std::string& name);
