// Helpers for the tests of batch formulas: reading a text that must read, and values
// compared to a few units in the last place of an 80-bit real.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "model/batch_formula.h"

inline BatchFormula MustRead(const std::string& text) {
  const BatchFormulaReading reading = ReadBatchFormula(text);
  EXPECT_TRUE(reading.Read) << text << "\n" << BatchFormulaErrorText(text, reading.Error);
  return reading.Formula;
}

// Within ulps units in the last place of the larger of the two (80-bit: 2^-63 relative).
inline bool CloseTo(Extended value, Extended expected, Extended ulps = 4) {
  const Extended scale = std::fmax(std::fabs(value), std::fabs(expected));
  return value == expected || std::fabs(value - expected) <= ulps * 0x1p-63L * scale;
}
