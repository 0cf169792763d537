// The sixteen built-in model functions, catalogue entries 2 to 17. Each computes y at x
// from the parameters A, B, C, ... = p[1], p[2], p[3], ... in extended precision and
// raises the arithmetic fault it meets (200 division by zero, 205 overflow, 207 invalid
// operation, a logarithm of zero or of a negative number included). The Gauss peaks
// (entries 8 and 15 to 17) need a positive width and a non-negative area, else fault 7.
#pragma once

#include <array>
#include <cmath>

#include "platform/inline_exp.h"
#include "state/evaluator.h"

constexpr Word kPeakParameterFault = 7;

Extended PolynomialFunction(Extended x, const ParamVector& p);  // 2: A + Bx + ... + Hx^7
Extended LogPolyFunction(Extended x, const ParamVector& p);     // 3: poly in ln(H(x-G))
Extended AnyPowerFunction(Extended x, const ParamVector& p);    // 4: B*|x-A|^C
Extended ExponentsFunction(Extended x, const ParamVector& p);   // 5: B e^(-Ax) + D e^(-Cx)
Extended AnyExpFunction(Extended x, const ParamVector& p);      // 6: poly * e^(-H|x-G|^I)
Extended PolyExpFunction(Extended x, const ParamVector& p);     // 7: poly * e^(+poly)
Extended GaussFunction(Extended x, const ParamVector& p);       // 8: peak A, B, C
Extended MyFunction(Extended x, const ParamVector& p);          // 9: (1+Ax^2)/(B+Cx^2)
Extended GaussExpFunction(Extended x, const ParamVector& p);    // 10: D e^(-t^2/2-C/x)
Extended LorentzFunction(Extended x, const ParamVector& p);     // 11: BC/(pi((x-A)^2+B^2))
Extended KorelFunction(Extended x, const ParamVector& p);       // 12: A(1+B P2+C P4)
Extended PoissonFunction(Extended x, const ParamVector& p);     // 13: D C^x' e^-C / x'!
Extended GammaDistFunction(Extended x, const ParamVector& p);   // 14: Gamma distribution
Extended Gauss1Function(Extended x, const ParamVector& p);      // 15: peak A, B, C
Extended Gauss2Function(Extended x, const ParamVector& p);      // 16: peak D, E, F
Extended Gauss12Function(Extended x, const ParamVector& p);     // 17: both peaks

// The computation of a built-in function without the fault-flag test around it (nullptr
// for any other evaluator): the same value whenever no fault flag is raised, so a caller
// may evaluate many points and test the flags once. Faults raised as such (7) still are.
Evaluator UncheckedBuiltIn(Evaluator model);

// A Gauss peak with its width and area accepted and its factor area / (sqrt(2 pi) width)
// computed once: PeakValue is the peak function's value at x, bit for bit, without the
// fault-flag test.
struct GaussPeak {
  Extended Mean = 0, Width = 1, Factor = 0;
};

inline Extended PeakValue(const GaussPeak& peak, Extended x) {
  const Extended t = (x - peak.Mean) / peak.Width;
  return InlineExp(t * t * -0.5L) * peak.Factor;
}

// The peaks of a Gauss function for p: one for entries 8, 15 and 16; two for entry 17,
// whose value is the first peak's plus the second's (the second peak of the function
// comes first). 0 for any other function, and when the peak parameters are refused.
int GaussPeaksOf(Evaluator model, const ParamVector& p, std::array<GaussPeak, 2>& peaks);
