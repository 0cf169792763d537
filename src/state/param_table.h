// The parameter table: 11 slots (from 1) stored as columns, so a column can be handed to
// an evaluator or a minimiser whole. Slots 1..N-1 are the current function's parameters,
// slot N = CurrentRowCount is the chi-square slot. A negative StartStep or Accuracy is a
// fraction of the value.
#pragma once

#include <array>
#include <string>

#include "state/evaluator.h"

struct ParamTable {
  std::array<std::string, kParamSlots + 1> Name;  // max 10 characters
  std::array<bool, kParamSlots + 1> Free{};
  ParamVector Value{}, StartStep{}, Accuracy{}, LowerBound{}, UpperBound{};
  ParamVector LeftError{}, RightError{}, MaxError{};
};

// The table of the running program.
ParamTable& Params();

// Every column of all 11 slots back to its default: names A..K, free, value 0, step -0.5,
// accuracy -0.0001, bounds -1000000 and 1000000, errors 0.
void ResetParamTable(ParamTable& table);
