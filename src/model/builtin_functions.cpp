/*
 * Evaluates the built-in models in two forms. The public functions run a body through Checked,
 * which turns floating-point flags into faults, while UncheckedBuiltIn hands out the bare body
 * through the kBodies table for callers that test the flags themselves. Gauss peaks have a third
 * route: GaussPeaksOf prepares them with the same MakePeak and PeakValue that Peak uses, so the
 * values agree. A new model needs its body, its public function and a table row.
 */
#include "model/builtin_functions.h"

#include <cmath>

#include "model/special_functions.h"
#include "platform/fault.h"
#include "platform/math_faults.h"

namespace {

constexpr Extended kPi = 3.141592653589793238462643383279502884L;
// 1 / sqrt(2 pi) to 15 decimals; adding digits would shift the computed peak values slightly.
constexpr Extended kInvSqrtTwoPi = 0.398942280401433L;

using Body = Extended (*)(Extended, const ParamVector&);

// Runs a body between clearing and testing the floating-point flags. The bodies are not
// inlined and the result passes through a volatile, so no arithmetic moves across the
// flag calls.
Extended Checked(Body body, Extended x, const ParamVector& p) {
  // Flags left by earlier arithmetic would otherwise be charged to this evaluation.
  ClearMathFlags();
  const volatile Extended y = body(x, p);
  RaiseEvaluationFaults();
  return y;
}

// Shared by Peak and GaussPeaksOf so both refuse the same parameters. NaN fails either comparison
// and is refused; an area of 0 is accepted and gives a flat zero curve.
bool PeakAccepts(Extended s, Extended n) { return s > 0 && n >= 0; }

// Divides by s, so callers test PeakAccepts first. With s = 2 and n = 10 the factor, which is the
// height at x = m, is about 1.995.
GaussPeak MakePeak(Extended m, Extended s, Extended n) { return {m, s, kInvSqrtTwoPi * n / s}; }

// exp(t^2 * -0.5) * (N / sqrt(2 pi) / s) with t = (x - m) / s, for s > 0 and N >= 0.
[[gnu::noinline]] Extended Peak(Extended x, Extended m, Extended s, Extended n) {
  if (!PeakAccepts(s, n)) RaiseFault(kPeakParameterFault);
  return PeakValue(MakePeak(m, s, n), x);
}

[[gnu::noinline]] Extended Polynomial(Extended x, const ParamVector& p) {
  // The last argument is the degree, so 7 uses p[1] to p[8]. LogPoly and AnyExp stop at 5, which
  // leaves p[7] onwards for their own use.
  return PolyValue(x, p, 7);
}

[[gnu::noinline]] Extended LogPoly(Extended x, const ParamVector& p) {
  // The product p[8] * (x - p[7]) must be positive; zero or less makes the logarithm fault under
  // Checked.
  return PolyValue(std::log(p[8] * (x - p[7])), p, 5);
}

[[gnu::noinline]] Extended AnyPower(Extended x, const ParamVector& p) {
  // The power is formed as exp(C ln|x - A|), so x may lie on either side of A, but x = A faults
  // even for a positive exponent because the logarithm of zero is taken first.
  return p[2] * InlineExp(p[3] * std::log(std::fabs(x - p[1])));
}

[[gnu::noinline]] Extended Exponents(Extended x, const ParamVector& p) {
  return p[2] * InlineExp(x * -p[1]) + p[4] * InlineExp(x * -p[3]);
}

[[gnu::noinline]] Extended AnyExp(Extended x, const ParamVector& p) {
  // u is |x - p[7]| to the power p[9]; as in AnyPower, x = p[7] itself faults.
  const Extended u = InlineExp(p[9] * std::log(std::fabs(x - p[7])));
  return InlineExp(u * -p[8]) * PolyValue(x, p, 5);
}

// The exponent polynomial F + Gx + ... + Jx^4 enters with a plus sign.
[[gnu::noinline]] Extended PolyExp(Extended x, const ParamVector& p) {
  // Nested evaluation, lowest coefficient outermost: with p[6..8] = 1, 2, 3, the rest 0 and x = 2,
  // e = 1 + 2 * (2 + 2 * 3) = 17.
  const Extended e = p[6] + x * (p[7] + x * (p[8] + x * (p[9] + x * p[10])));
  return InlineExp(e) * PolyValue(x, p, 4);
}

[[gnu::noinline]] Extended Gauss(Extended x, const ParamVector& p) {
  return Peak(x, p[1], p[2], p[3]);
}

[[gnu::noinline]] Extended My(Extended x, const ParamVector& p) {
  return (1 + x * (x * p[1])) / (p[2] + x * (x * p[3]));
}

[[gnu::noinline]] Extended GaussExp(Extended x, const ParamVector& p) {
  // A zero p[2] faults here, and x = 0 faults in the next line whatever p[3] is.
  const Extended t = (x - p[1]) / p[2];
  return p[4] * InlineExp(-(t * t) / 2 - p[3] / x);
}

[[gnu::noinline]] Extended Lorentz(Extended x, const ParamVector& p) {
  // At x = p[1] the value is p[3] / (pi * p[2]), and at a distance of p[2] it has fallen to half
  // of that.
  const Extended d = x - p[1];
  return p[2] * p[3] / (kPi * (d * d + p[2] * p[2]));
}

// Legendre polynomials P2 and P4 of x.
[[gnu::noinline]] Extended Korel(Extended x, const ParamVector& p) {
  // Both polynomials equal 1 at x = 1, where the result is p[1] * (1 + p[2] + p[3]).
  const Extended x2 = x * x;
  const Extended p2 = 0.5L * (3 * x2 - 1);
  const Extended p4 = 0.125L * (3 + 35 * (x2 * x2) - 30 * x2);
  return p[1] * (p[3] * p4 + (1 + p[2] * p2));
}

[[gnu::noinline]] Extended Poisson(Extended x, const ParamVector& p) {
  // xs is the shifted and scaled count, and GammaOf(1 + xs) stands for its factorial, so it need
  // not be whole. With p = 0, 1, 2, 1 and x = 3 the value is 8 * e^-2 / 6, about 0.180. p[3] must
  // be positive for the logarithm.
  const Extended xs = p[2] * (x - p[1]);
  return p[4] * InlineExp(xs * std::log(p[3]) - p[3]) / GammaOf(1 + xs);
}

[[gnu::noinline]] Extended GammaDist(Extended x, const ParamVector& p) {
  // (p[1] * x) to the power p[2] - 1, by logarithm, so p[1] * x must be positive even when p[2] is
  // 1. With p = 1, 2, 1 and x = 1 the function gives e^-1, about 0.368.
  const Extended power = InlineExp((p[2] - 1) * std::log(p[1] * x));
  return InlineExp(x * -p[1]) * (p[1] * p[3] * power / GammaOf(p[2]));
}

[[gnu::noinline]] Extended Gauss1(Extended x, const ParamVector& p) {
  return Peak(x, p[1], p[2], p[3]);
}

[[gnu::noinline]] Extended Gauss2(Extended x, const ParamVector& p) {
  return Peak(x, p[4], p[5], p[6]);
}

}  // namespace

Extended PolynomialFunction(Extended x, const ParamVector& p) { return Checked(Polynomial, x, p); }
Extended LogPolyFunction(Extended x, const ParamVector& p) { return Checked(LogPoly, x, p); }
Extended AnyPowerFunction(Extended x, const ParamVector& p) { return Checked(AnyPower, x, p); }
Extended ExponentsFunction(Extended x, const ParamVector& p) { return Checked(Exponents, x, p); }
Extended AnyExpFunction(Extended x, const ParamVector& p) { return Checked(AnyExp, x, p); }
Extended PolyExpFunction(Extended x, const ParamVector& p) { return Checked(PolyExp, x, p); }
Extended GaussFunction(Extended x, const ParamVector& p) { return Checked(Gauss, x, p); }
Extended MyFunction(Extended x, const ParamVector& p) { return Checked(My, x, p); }
Extended GaussExpFunction(Extended x, const ParamVector& p) { return Checked(GaussExp, x, p); }
Extended LorentzFunction(Extended x, const ParamVector& p) { return Checked(Lorentz, x, p); }
Extended KorelFunction(Extended x, const ParamVector& p) { return Checked(Korel, x, p); }
Extended PoissonFunction(Extended x, const ParamVector& p) { return Checked(Poisson, x, p); }
Extended GammaDistFunction(Extended x, const ParamVector& p) { return Checked(GammaDist, x, p); }
Extended Gauss1Function(Extended x, const ParamVector& p) { return Checked(Gauss1, x, p); }
Extended Gauss2Function(Extended x, const ParamVector& p) { return Checked(Gauss2, x, p); }

namespace {

// The second peak is computed (and its parameters tested) first.
[[gnu::noinline]] Extended Gauss12(Extended x, const ParamVector& p) {
  const Extended second = Gauss2(x, p);
  const Extended first = Gauss1(x, p);
  return second + first;
}

struct BodyOf {
  Evaluator Function;
  Body Unchecked;
};

// Function is the search key. A model without a row gets nullptr from UncheckedBuiltIn and has to
// be evaluated through its public function.
constexpr BodyOf kBodies[] = {
    {PolynomialFunction, Polynomial}, {LogPolyFunction, LogPoly}, {AnyPowerFunction, AnyPower},
    {ExponentsFunction, Exponents},   {AnyExpFunction, AnyExp},   {PolyExpFunction, PolyExp},
    {GaussFunction, Gauss},           {MyFunction, My},           {GaussExpFunction, GaussExp},
    {LorentzFunction, Lorentz},       {KorelFunction, Korel},     {PoissonFunction, Poisson},
    {GammaDistFunction, GammaDist},   {Gauss1Function, Gauss1},   {Gauss2Function, Gauss2},
    {Gauss12Function, Gauss12},
};

}  // namespace

Evaluator UncheckedBuiltIn(Evaluator model) {
  for (const BodyOf& b : kBodies)
    if (b.Function == model) return b.Unchecked;
  return nullptr;
}

int GaussPeaksOf(Evaluator model, const ParamVector& p, std::array<GaussPeak, 2>& peaks) {
  const bool first = model == GaussFunction || model == Gauss1Function;
  if (first || model == Gauss2Function) {
    // k is the index of the peak's mean; its width and area follow at k + 1 and k + 2.
    const int k = first ? 1 : 4;
    // Refusal is reported as 0 without raising a fault, and peaks is left untouched.
    if (!PeakAccepts(p[k + 1], p[k + 2])) return 0;
    peaks[0] = MakePeak(p[k], p[k + 1], p[k + 2]);
    return 1;
  }
  // One refused peak rejects the pair, so a count of 1 is never returned for Gauss12Function.
  if (model != Gauss12Function || !PeakAccepts(p[5], p[6]) || !PeakAccepts(p[2], p[3])) return 0;
  peaks[0] = MakePeak(p[4], p[5], p[6]);
  peaks[1] = MakePeak(p[1], p[2], p[3]);
  return 2;
}

Extended Gauss12Function(Extended x, const ParamVector& p) {
  // Each peak is checked on its own before the next call clears the flags, so a fault in the
  // second peak is raised before the first is computed; the block below then tests only the
  // addition.
  const Extended second = Gauss2Function(x, p);
  const Extended first = Gauss1Function(x, p);
  ClearMathFlags();
  const volatile Extended y = second + first;
  RaiseEvaluationFaults();
  return y;
}
