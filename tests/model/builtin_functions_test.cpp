/*
 * Calls the built-in model functions directly, through the signature they share (x and a parameter
 * vector), and checks their values and the faults they raise. Two tables carry the cases: one
 * compares results with worked-out numbers, the other compares the code that FaultOf catches, and
 * Params builds the vectors for both. Two smaller tests check that the sum of two peaks is exactly
 * its parts and that a floating-point flag left by earlier work causes no fault.
 */
#include "model/builtin_functions.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "platform/fault.h"

namespace {

constexpr Extended kClose = 1e-17L;  // relative: a handful of extended operations
constexpr Extended kSeries = 1e-9L;  // relative: results through the 1/Gamma series

// Values go in from index 1 in the order given; element 0 and the parameters not listed stay 0.
// The list must not be longer than the vector has room for.
ParamVector Params(std::initializer_list<Extended> values) {
  ParamVector p{};
  int i = 1;
  for (Extended v : values) p[i++] = v;
  return p;
}

// Returns 0 when the function finishes without a fault; its value is dropped. Exceptions other
// than RunTimeFault pass through and fail the test.
Word FaultOf(Evaluator f, Extended x, const ParamVector& p) {
  try {
    f(x, p);
  } catch (const RunTimeFault& e) {
    return e.code();
  }
  return 0;
}

// One call and its result. The tolerance is relative to expected, and 0 asks for exact equality.
struct ValueCase {
  const char* name;
  Evaluator f;
  ParamVector p;
  Extended x;
  Extended expected;
  Extended tolerance;
};

// Expected values worked out by hand, or with mpmath at 25 digits where marked.
TEST(BuiltInFunctions, GiveTheirFormulasValues) {
  // Parameters follow each function's own order. For GaussFunction they are centre, width and
  // area: {1, 2, 3} at x = 1 gives 0.3989 * 3 / 2. The any power cases sit 3 to either side of m =
  // 1, and both give 3 * 3^2 = 27. In gauss1 and gauss2 the other peak has width 0 and area -1,
  // which would raise a fault if it were checked.
  const ValueCase cases[] = {
      {"polynomial 1 + x^7", PolynomialFunction, Params({1, 0, 0, 0, 0, 0, 0, 1}), 2, 129, 0},
      {"polynomial 1..8", PolynomialFunction, Params({1, 2, 3, 4, 5, 6, 7, 8}), 0.5L, 3.921875L, 0},
      // 1 + 2 ln 2 + 0.5 ln^2 2 (mpmath)
      {"log poly", LogPolyFunction, Params({1, 2, 0.5L, 0, 0, 0, 1, 2}), 2,
       2.626520868078991331168015L, kClose},
      {"any power", AnyPowerFunction, Params({1, 3, 2}), 4, 27, kClose},
      {"any power left of m", AnyPowerFunction, Params({1, 3, 2}), -2, 27, kClose},
      // 2/e + 3/sqrt(e) (mpmath)
      {"exponents", ExponentsFunction, Params({1, 2, 0.5L, 3}), 1, 2.555350861480784914002446L,
       kClose},
      // u = |0.5|^2 = 0.25, y = exp(-0.25) * (1 + 0.5) (mpmath)
      {"any exp", AnyExpFunction, Params({1, 1, 0, 0, 0, 0, 0, 1, 2}), 0.5L,
       1.168201174607107302367755L, kClose},
      // e = 1 for every x: y = e
      {"poly exp constant", PolyExpFunction, Params({1, 0, 0, 0, 0, 1}), 7.5L,
       2.718281828459045235360287L, kClose},
      // (1 + x) exp(+x) at x = 2: 3 e^2, the exponent with a plus sign (mpmath)
      {"poly exp sign", PolyExpFunction, Params({1, 1, 0, 0, 0, 0, 1}), 2,
       22.16716829679195068169128L, kClose},
      {"gauss at the mean", GaussFunction, Params({0, 1, 1}), 0, 0.398942280401433L, kClose},
      {"gauss scaled", GaussFunction, Params({1, 2, 3}), 1, 0.398942280401433L * 3 / 2, kClose},
      // exp(-2) * 0.398942280401433 (mpmath)
      {"gauss two sigma", GaussFunction, Params({0, 1, 1}), 2, 0.05399096651318809553665282L,
       kClose},
      {"my", MyFunction, Params({1, 2, 3}), 2, 5.0L / 14, kClose},
      // t = 0.5: 3 exp(-0.125 - 0.25) (mpmath)
      {"gauss exp", GaussExpFunction, Params({1, 2, 0.5L, 3}), 2, 2.061867836372916595635607L,
       kClose},
      {"lorentz peak", LorentzFunction, Params({0, 1, 3.141592653589793238462643383279502884L}), 0,
       1, kClose},
      // 6 / (5 pi) (mpmath)
      {"lorentz", LorentzFunction, Params({1, 2, 3}), 2, 0.381971863420548805845321L, kClose},
      {"korel at 1", KorelFunction, Params({2, 3, 4}), 1, 16, kClose},  // A (1 + B + C)
      // P2 = -0.125, P4 = -0.2890625: 2 (4 P4 + 1 + 3 P2) = -1.0625
      {"korel at 0.5", KorelFunction, Params({2, 3, 4}), 0.5L, -1.0625L, kClose},
      // 2^2 e^-2 / 2! = 2 e^-2 (mpmath)
      {"poisson", PoissonFunction, Params({0, 1, 2, 1}), 2, 0.270670566473225383787999L, kSeries},
      // 2^2.5 e^-2 / Gamma(3.5) (mpmath)
      {"poisson between", PoissonFunction, Params({0, 1, 2, 1}), 2.5L, 0.2303614571229356883224073L,
       kSeries},
      {"gamma dist exp(-x)", GammaDistFunction, Params({1, 1, 1}), 0.7L,
       0.4965853037914095147048001L, kSeries},
      // e^-2 * 2 * 1.5 * 2^2 / 2! = 6 e^-2 (mpmath)
      {"gamma dist", GammaDistFunction, Params({2, 3, 1.5L}), 1, 0.812011699419676151363997L,
       kSeries},
      {"gauss1", Gauss1Function, Params({0, 1, 1, 5, 0, -1}), 0, 0.398942280401433L, kClose},
      {"gauss2", Gauss2Function, Params({5, 0, -1, 1, 2, 3}), 1, 0.398942280401433L * 3 / 2,
       kClose},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Extended y = c.f(c.x, c.p);
    if (c.tolerance == 0) {
      EXPECT_EQ(y, c.expected);
    } else {
      // The quotient makes the tolerance relative, so expected must not be 0 in such a case.
      EXPECT_NEAR(static_cast<double>(y / c.expected), 1.0, static_cast<double>(c.tolerance));
    }
  }
}

TEST(BuiltInFunctions, TheSumOfTwoPeaksIsBothPeaks) {
  const ParamVector p = Params({0.5L, 1, 2, 1.5L, 0.7L, 3});
  for (Extended x : {-1.0L, 0.5L, 1.2L, 4.0L}) {
    // Exact equality asks that the sum add the same two rounded values; a combined formula could
    // differ in the last bits.
    EXPECT_EQ(Gauss12Function(x, p), Gauss2Function(x, p) + Gauss1Function(x, p));
  }
}

struct FaultCase {
  const char* name;
  Evaluator f;
  ParamVector p;
  Extended x;
  Word code;
};

TEST(BuiltInFunctions, RaiseTheFaultsTheirArithmeticMeets) {
  // GaussFunction and the two-peak functions report a bad width or a negative area with
  // kPeakParameterFault, while LorentzFunction with zero width at m runs into 0/0. In the
  // logarithm cases ln 0 counts as a division by zero and a negative argument as an invalid
  // operation. AnyPowerFunction at m faults even for p = 0, so 0^0 does not give 1. The polynomial
  // overflows because 1e720^7 is 1e5040.
  const FaultCase cases[] = {
      {"gauss zero width", GaussFunction, Params({0, 0, 1}), 0, kPeakParameterFault},
      {"gauss negative area", GaussFunction, Params({0, 1, -1}), 3, kPeakParameterFault},
      {"gauss1 zero width", Gauss1Function, Params({0, 0, 1, 0, 1, 1}), 0, kPeakParameterFault},
      {"gauss2 negative area", Gauss2Function, Params({0, 1, 1, 0, 1, -1}), 0, kPeakParameterFault},
      {"sum, second peak bad", Gauss12Function, Params({0, 1, 1, 0, 0, 1}), 0, kPeakParameterFault},
      {"sum, first peak bad", Gauss12Function, Params({0, -1, 1, 0, 1, 1}), 0, kPeakParameterFault},
      {"log poly at m", LogPolyFunction, Params({1, 1, 0, 0, 0, 0, 2, 1}), 2,
       fault::kDivisionByZero},
      {"log poly left of m", LogPolyFunction, Params({1, 1, 0, 0, 0, 0, 2, 1}), 1,
       fault::kInvalidOperation},
      {"any power at m", AnyPowerFunction, Params({1, 3, 2}), 1, fault::kDivisionByZero},
      {"any power at m, p = 0", AnyPowerFunction, Params({1, 3, 0}), 1, fault::kDivisionByZero},
      {"any exp at m", AnyExpFunction, Params({1, 0, 0, 0, 0, 0, 0.5L, 1, 2}), 0.5L,
       fault::kDivisionByZero},
      {"exponents overflow", ExponentsFunction, Params({-20000, 1, 0, 0}), 1, fault::kOverflow},
      {"polynomial overflow", PolynomialFunction, Params({0, 0, 0, 0, 0, 0, 0, 1}), 1e720L,
       fault::kOverflow},
      {"my zero denominator", MyFunction, Params({1, 0, 0}), 3, fault::kDivisionByZero},
      {"my 0/0", MyFunction, Params({-1, 0, 0}), 1, fault::kInvalidOperation},
      {"gauss exp at 0", GaussExpFunction, Params({1, 1, 1, 1}), 0, fault::kDivisionByZero},
      {"gauss exp at 0, a = 0", GaussExpFunction, Params({1, 1, 0, 1}), 0,
       fault::kInvalidOperation},
      {"lorentz zero width at m", LorentzFunction, Params({1, 0, 1}), 1, fault::kInvalidOperation},
      {"poisson c = 0", PoissonFunction, Params({0, 1, 0, 1}), 2, fault::kDivisionByZero},
      {"poisson c < 0", PoissonFunction, Params({0, 1, -2, 1}), 2, fault::kInvalidOperation},
      {"gamma dist at 0", GammaDistFunction, Params({1, 3, 1}), 0, fault::kDivisionByZero},
      {"gamma dist below 0", GammaDistFunction, Params({1, 3, 1}), -1, fault::kInvalidOperation},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FaultOf(c.f, c.x, c.p), c.code);
  }
}

TEST(BuiltInFunctions, PendingFlagsFromEarlierWorkAreNotBlamedOnThem) {
  // volatile keeps the compiler from working out the division itself, so the flag is really raised
  // at run time.
  volatile Extended zero = 0;
  volatile Extended q = 1 / zero;  // leaves the division-by-zero flag set
  (void)q;
  // 1 + x at 2 raises nothing of its own; a check of the flags that did not clear them first would
  // report the old division.
  EXPECT_EQ(FaultOf(PolynomialFunction, 2, Params({1, 1})), 0);
}

}  // namespace
