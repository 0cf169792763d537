/*
 * Turns a fault code into a phrase, and wraps that phrase with the code and the parameter values
 * into one line of text.
 */
#include "batch/model_fault.h"

#include <cstdio>

#include "platform/fault.h"

std::string ModelFaultName(Word code) {
  switch (code) {
    case fault::kDivisionByZero:
      return "division by zero";
    case fault::kOverflow:
      return "overflow";
    case fault::kUnderflow:
      return "underflow";
    case fault::kInvalidOperation:
      return "invalid operation";
    default:
      return "run-time fault";
  }
}

std::string ModelFaultText(Word code, const std::vector<std::string>& names,
                           std::span<const Extended> values) {
  std::string text = "arithmetic fault " + std::to_string(code) + " (" + ModelFaultName(code) +
                     ") in the model at";
  // The shorter of the two lists ends the loop, so a name without a value is left out and nothing
  // is read past an end.
  for (std::size_t i = 0; i < names.size() && i < values.size(); ++i) {
    char value[40];
    std::snprintf(value, sizeof value, "%.10Lg", values[i]);
    text += (i > 0 ? ", " : " ") + names[i] + "=" + value;
  }
  return text;
}
