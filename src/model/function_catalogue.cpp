/*
 * Keeps the catalogue as one program-wide array and fills it from a constant table. The two
 * registration functions write separate entries, and until they have run an entry has a null
 * Evaluator and RowCount 0, so they must come before a selection. The constant table never
 * changes, while the catalogue's copy may: StoreNameInCatalogue replaces an entry's ParFile. Some
 * titles are split after a hex escape because the escape would otherwise swallow a following
 * letter such as a or b.
 */
#include "model/function_catalogue.h"

#include "model/builtin_functions.h"
#include "model/expression.h"

namespace {

// Entries 2 to 17 in order. The titles are code page 437 bytes: \xE4 is the capital
// sigma, \xFC superscript n, \xFB the root sign, \xE3 pi, \xE5 sigma, \xE2 Gamma,
// \xFD superscript 2.
const CatalogueEntry kBuiltIns[kCatalogueSize - 1] = {
    {"\\Quorvix\\Par\\Polynom.par",
     "Polynomial    y=\xE4"
     "ax\xFC",
     PolynomialFunction, 9},
    {"\\Quorvix\\Par\\LogPoly.par",
     "Log Poly      y=\xE4"
     "a*(Ln x')\xFC  where x'=b*(x-m)",
     LogPolyFunction, 9},
    {"\\Quorvix\\Par\\AnyPower.par", "Any Power     y=a*|x-m|^p", AnyPowerFunction, 4},
    {"\\Quorvix\\Par\\Exps.par", "Exponents     y=N1*Exp(-b1*x)+N2*Exp(-b2*x)", ExponentsFunction,
     5},
    {"\\Quorvix\\Par\\AnyExp.par",
     "Any Exp       y=\xE4"
     "ax\xFC*Exp(-b*|x-m|^p)",
     AnyExpFunction, 10},
    {"\\Quorvix\\Par\\PolyExp.par",
     "Poly*Exp      y=\xE4"
     "ax\xFC*Exp(-\xE4"
     "bx\xFC)",
     PolyExpFunction, 11},
    {"\\Quorvix\\Par\\Gauss.par", "Gauss         y=N/\xFB(2\xE3)\xE5*Exp(-(x-m)\xFD/2\xE5\xFD)",
     GaussFunction, 4},
    {"\\Quorvix\\Par\\MY.par", "MY           y=(1+a*x^2)/(b+c*x^2)", MyFunction, 4},
    {"\\Quorvix\\Par\\GaussExp.par", "Gauss*Exp     y=N*Exp(-a/x)Exp(-(x-m)\xFD/2\xE5\xFD)",
     GaussExpFunction, 5},
    {"\\Quorvix\\Par\\Lorentz.par", "Lorentz       y=N/\xE3*b/(b\xFD+(x-m)\xFD)", LorentzFunction,
     4},
    {"\\Quorvix\\Par\\Korel.par", "Korelacje   y=A*(1+B*P22+C*P44)", KorelFunction, 4},
    {"\\Quorvix\\Par\\Poisson.par", "Poisson       y=N*c^x'*Exp(-c)/x'!", PoissonFunction, 5},
    {"\\Quorvix\\Par\\Gamma.par", "Gamma         y=N*b^p/\xE2(p)*x^(p-1)*Exp(-bx)",
     GammaDistFunction, 4},
    {"\\Quorvix\\Par\\Gauss12.par", "Gauss1           ", Gauss1Function, 7},
    {"\\Quorvix\\Par\\Gauss12.par", "         Gauss2", Gauss2Function, 7},
    {"\\Quorvix\\Par\\Gauss12.par", "Gauss1 + Gauss2", Gauss12Function, 7},
};

}  // namespace

FunctionCatalogue& Catalogue() {
  // Built on the first call; later calls return the same object, so a change made through one
  // reference is seen by all.
  static FunctionCatalogue catalogue;
  return catalogue;
}

void RegisterBuiltInFunctions(FunctionCatalogue& catalogue) {
  // Entry 2 takes kBuiltIns[0] and entry 17 takes kBuiltIns[15]; slot 0 and entry 1 are left
  // alone.
  for (int k = 2; k <= kCatalogueSize; ++k) catalogue[k] = kBuiltIns[k - 2];
}

void RegisterHandEnteredFunction(FunctionCatalogue& catalogue) {
  // Row count 5 means parameters in slots 1 to 4 and chi-square in slot 5.
  catalogue[kHandEnteredEntry] = {"HandEnt.par", "hand entered function", HandEnteredFunction, 5};
}
