// Numerical routines the built-in model functions share, in extended precision.
// PolyValue sums p[1] + p[2]*t + ... + p[n+1]*t^n by Horner's rule (p indexed from 1).
// RisingProduct is 1*t*(t+1)*...*(t+n-1), 1 when n < 1. RecipGammaSeries is the 19-term
// power series of 1/Gamma(t), accurate to about 1e-10 for |t| <= 1. GammaOf is Gamma(t).
// Factorial is the FACT of formulas: n! for n = a truncated toward zero, 1 for n <= 0, the
// overflow value (its flag raised) beyond 1754!.
#pragma once

#include "state/evaluator.h"

Extended PolyValue(Extended t, const ParamVector& p, int n);
Extended RisingProduct(Extended t, int n);
Extended Factorial(Extended a);
Extended RecipGammaSeries(Extended t);

// Gamma(t) from the fractional part f of t: f*(f+1)*...*(t-1) / RecipGammaSeries(f).
// Whole numbers give (n-1)! for n >= 1 and 1 for 0 and the negative integers; below -1 no
// reflection is done, so the value is Gamma(f). From t = 32768 on the result is an
// infinity with the overflow flag raised, so the caller's fault check reports 205.
Extended GammaOf(Extended t);
