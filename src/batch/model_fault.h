// The message of an arithmetic fault in the model of a batch fit: its code, its name and
// the parameter values being evaluated, as "arithmetic fault 200 (division by zero) in the
// model at A=2, B=1".
#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/types.h"

// "division by zero", "overflow", "underflow", "invalid operation" or "run-time fault".
std::string ModelFaultName(Word code);
// names in UTF-8, one value each.
std::string ModelFaultText(Word code, const std::vector<std::string>& names,
                           std::span<const Extended> values);
