/*
 * Switches the current function in the shared program state and finds the function menu's length
 * from the catalogue.
 */
#include "model/function_selection.h"

#include "state/data_set.h"
#include "state/param_table.h"
#include "state/program_state.h"

void MakeFunctionCurrent(int k, bool reset) {
  ProgramState& s = State();
  const CatalogueEntry& e = Catalogue()[static_cast<std::size_t>(k)];
  s.CurrentFunction = static_cast<Integer>(k);
  s.CurrentEvaluator = e.Evaluator;
  s.CurrentTitle = Cut(e.FunctionTitle, 50);
  if (!reset) return;
  s.ParFileName = Cut(e.ParFile, 80);
  s.CurrentRowCount = e.RowCount;
  // RowCount includes the chi-square slot: 20 fit points and RowCount 5 give 20 - 4 = 16.
  s.Ndf = static_cast<Integer>(Data().FitCount - (e.RowCount - 1));
  ResetParamTable(Params());
  Params().Name[static_cast<std::size_t>(e.RowCount)] = kChiSquareName;
}

int FunctionMenuLength(const FunctionCatalogue& catalogue) {
  // Entries below k with RowCount 1 or less still count.
  for (int k = kCatalogueSize; k >= 1; --k) {
    if (catalogue[static_cast<std::size_t>(k)].RowCount > 1) return k;
  }
  return 0;
}
