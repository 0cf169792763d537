// Run-time faults: a failure the computation cannot continue past. A fault travels as a
// RunTimeFault exception carrying its 16-bit code to the innermost recovery point
// (a try/catch frame in the shell); without one the program ends with the code.
#pragma once

#include <exception>
#include <string>

#include "platform/types.h"

namespace fault {
constexpr Word kFileNotFound = 2;
constexpr Word kPathNotFound = 3;
constexpr Word kAccessDenied = 5;
constexpr Word kReadError = 100;
constexpr Word kWriteError = 101;
constexpr Word kInvalidNumeric = 106;
constexpr Word kPrinterNotReady = 160;
constexpr Word kDivisionByZero = 200;
constexpr Word kRangeCheck = 201;
constexpr Word kOverflow = 205;
constexpr Word kUnderflow = 206;
constexpr Word kInvalidOperation = 207;
constexpr Word kBreak = 255;
}  // namespace fault

class RunTimeFault : public std::exception {
 public:
  explicit RunTimeFault(Word code) : code_(code), text_("run-time fault " + std::to_string(code)) {}
  Word code() const { return code_; }
  const char* what() const noexcept override { return text_.c_str(); }

 private:
  Word code_;
  std::string text_;
};

[[noreturn]] void RaiseFault(Word code);

// Raises the fault a result shows: NaN is 207, an infinity 205.
Extended CheckedValue(Extended value);

// True for the faults of arithmetic: division by zero, overflow, underflow, invalid operation.
bool IsArithmeticFault(Word code);
