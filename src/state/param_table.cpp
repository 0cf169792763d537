/*
 * Creates the shared parameter table on first use and gives new and reset tables the same
 * defaults.
 */
#include "state/param_table.h"

ParamTable& Params() {
  static ParamTable table = [] {
    ParamTable t;
    ResetParamTable(t);
    return t;
  }();
  return table;
}

void ResetParamTable(ParamTable& table) {
  for (int i = 1; i <= kParamSlots; ++i) {
    // Code 64 + i gives A for slot 1, K for slot 11.
    table.Name[i] = std::string(1, static_cast<char>(64 + i));
    table.Free[i] = true;
    table.Value[i] = 0;
    table.StartStep[i] = -0.5L;
    table.Accuracy[i] = -0.0001L;
    table.LowerBound[i] = -1000000;
    table.UpperBound[i] = 1000000;
    table.LeftError[i] = table.RightError[i] = table.MaxError[i] = 0;
  }
}
