/*
 * Compares the catalogue of fit functions with a written-out table: file name, title bytes,
 * evaluator and row count for entries 1 to 17. Two registrations fill it, one for the built-in
 * functions and one for the hand entered function at entry 1, and the full check needs both. The
 * titles are compared as code page 437 bytes, and entries are also named by letters counted from
 * A.
 */
#include "model/function_catalogue.h"

#include <gtest/gtest.h>

#include "model/builtin_functions.h"
#include "model/expression.h"

namespace {

struct EntryCase {
  int k;
  const char* parFile;
  const char* title;  // code page 437 bytes
  Evaluator f;
  Integer rowCount;
};

TEST(FunctionCatalogue, RegistersEveryEntry) {
  FunctionCatalogue catalogue;
  RegisterBuiltInFunctions(catalogue);
  RegisterHandEnteredFunction(catalogue);
  // Some titles are split after \xE4 because a hex escape takes in every hex digit that follows:
  // written in one piece, \xE4ax would read the a as part of the number. The split ends the escape
  // there. Entries 15 to 17 share one parameter file and have equal row counts.
  const EntryCase cases[] = {
      {1, "HandEnt.par", "hand entered function", HandEnteredFunction, 5},
      {2, "\\Quorvix\\Par\\Polynom.par",
       "Polynomial    y=\xE4"
       "ax\xFC",
       PolynomialFunction, 9},
      {3, "\\Quorvix\\Par\\LogPoly.par",
       "Log Poly      y=\xE4"
       "a*(Ln x')\xFC  where x'=b*(x-m)",
       LogPolyFunction, 9},
      {4, "\\Quorvix\\Par\\AnyPower.par", "Any Power     y=a*|x-m|^p", AnyPowerFunction, 4},
      {5, "\\Quorvix\\Par\\Exps.par", "Exponents     y=N1*Exp(-b1*x)+N2*Exp(-b2*x)",
       ExponentsFunction, 5},
      {6, "\\Quorvix\\Par\\AnyExp.par",
       "Any Exp       y=\xE4"
       "ax\xFC*Exp(-b*|x-m|^p)",
       AnyExpFunction, 10},
      {7, "\\Quorvix\\Par\\PolyExp.par",
       "Poly*Exp      y=\xE4"
       "ax\xFC*Exp(-\xE4"
       "bx\xFC)",
       PolyExpFunction, 11},
      {8, "\\Quorvix\\Par\\Gauss.par",
       "Gauss         y=N/\xFB(2\xE3)\xE5*Exp(-(x-m)\xFD/2\xE5\xFD)", GaussFunction, 4},
      {9, "\\Quorvix\\Par\\MY.par", "MY           y=(1+a*x^2)/(b+c*x^2)", MyFunction, 4},
      {10, "\\Quorvix\\Par\\GaussExp.par", "Gauss*Exp     y=N*Exp(-a/x)Exp(-(x-m)\xFD/2\xE5\xFD)",
       GaussExpFunction, 5},
      {11, "\\Quorvix\\Par\\Lorentz.par", "Lorentz       y=N/\xE3*b/(b\xFD+(x-m)\xFD)",
       LorentzFunction, 4},
      {12, "\\Quorvix\\Par\\Korel.par", "Korelacje   y=A*(1+B*P22+C*P44)", KorelFunction, 4},
      {13, "\\Quorvix\\Par\\Poisson.par", "Poisson       y=N*c^x'*Exp(-c)/x'!", PoissonFunction, 5},
      {14, "\\Quorvix\\Par\\Gamma.par", "Gamma         y=N*b^p/\xE2(p)*x^(p-1)*Exp(-bx)",
       GammaDistFunction, 4},
      {15, "\\Quorvix\\Par\\Gauss12.par", "Gauss1           ", Gauss1Function, 7},
      {16, "\\Quorvix\\Par\\Gauss12.par", "         Gauss2", Gauss2Function, 7},
      {17, "\\Quorvix\\Par\\Gauss12.par", "Gauss1 + Gauss2", Gauss12Function, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.k);
    const CatalogueEntry& e = catalogue[c.k];
    EXPECT_EQ(e.ParFile, c.parFile);
    EXPECT_EQ(e.FunctionTitle, c.title);
    // No title may be longer than 50 bytes, one byte for each code page character.
    EXPECT_LE(e.FunctionTitle.size(), 50u);
    EXPECT_EQ(e.Evaluator, c.f);
    EXPECT_EQ(e.RowCount, c.rowCount);
  }
}

TEST(FunctionCatalogue, TitlesCarryTheirCodePageBytes) {
  FunctionCatalogue catalogue;
  RegisterBuiltInFunctions(catalogue);
  // "Polynomial    y=" is 16 characters, then sigma (228), "ax", superscript n (252).
  const std::string& t = catalogue[2].FunctionTitle;
  // 16 + 1 + 2 + 1 = 20 bytes; a title stored as UTF-8 would be longer, as sigma and the
  // superscript n would take more than one byte each.
  ASSERT_EQ(t.size(), 20u);
  EXPECT_EQ(static_cast<unsigned char>(t[16]), 228);
  EXPECT_EQ(static_cast<unsigned char>(t[19]), 252);
  // "Any Power" and its padding take 14 characters and "y=a*" four more, so index 18 is the first
  // bar of |x-m|.
  EXPECT_EQ(catalogue[4].FunctionTitle[18], '|');
}

TEST(FunctionCatalogue, LettersNameTheEntries) {
  EXPECT_EQ(CatalogueLetter(1), 'A');
  EXPECT_EQ(CatalogueLetter(8), 'H');
  // Entry k has the letter 'A' + k - 1, so 17 gives Q.
  EXPECT_EQ(CatalogueLetter(17), 'Q');
}

}  // namespace
