// The function catalogue: seventeen model functions named by the letters A to Q
// (entry k has letter 64 + k), indexed from 1. Entry 1 is the formula the user types;
// entries 2 to 17 are the built-in functions, fixed after start-up. RowCount is the
// number of parameters plus the chi-square slot.
#pragma once

#include <array>
#include <string>

#include "state/evaluator.h"

constexpr int kCatalogueSize = 17;
constexpr int kHandEnteredEntry = 1;

struct CatalogueEntry {
  std::string ParFile;        // max 50; built-in paths are under the drive root
  std::string FunctionTitle;  // max 50, code page 437; for entry 1 the formula itself
  ::Evaluator Evaluator = nullptr;
  Integer RowCount = 0;
};

using FunctionCatalogue = std::array<CatalogueEntry, kCatalogueSize + 1>;  // from 1

// The catalogue of the running program.
FunctionCatalogue& Catalogue();

// Fills entries 2 to 17 (start-up) and entry 1, the hand-entered function ("HandEnt.par",
// "hand entered function", the formula evaluator, row count 5).
void RegisterBuiltInFunctions(FunctionCatalogue& catalogue = Catalogue());
void RegisterHandEnteredFunction(FunctionCatalogue& catalogue = Catalogue());

// The letter that names entry k.
inline char CatalogueLetter(int k) { return static_cast<char>(64 + k); }
