// A parameter vector and a model evaluator. ParamVector holds the 11 parameter slots,
// indexed from 1 (element 0 is unused). An evaluator computes y for x and the parameter
// values, raising a run-time fault on an arithmetic fault.
#pragma once

#include <array>

#include "platform/types.h"

constexpr int kParamSlots = 11;
using ParamVector = std::array<Extended, kParamSlots + 1>;
using Evaluator = Extended (*)(Extended x, const ParamVector& p);
