// What one batch fit gives back, and its two written forms besides the final values
// report: the JSON object of --json and the profile table of --profile-errors. Errors
// that were not computed are empty (JSON null); a left or right error that a search did
// not find carries the reason. Names are code page 437 in the record; the JSON text is
// UTF-8. The JSON is written here rather than by a JSON library: its one-line layout (a
// blank after each colon and comma) and its 21-digit 80-bit numbers are not what
// nlohmann-json writes (doubles, 2 as 2.0, no blanks).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/types.h"

struct BatchParameter {
  std::string Name;  // without the blanks of the table's 10-character field
  Extended Value = 0;
  bool Free = false;
  std::optional<Extended> LeftError, RightError, MaxError, StdError;
  std::string LeftReason, RightReason;  // why the error is missing; empty: no reason to give
  std::optional<Extended> ProfileLeft, ProfileRight;  // with --profile-errors
};

struct BatchResult {
  bool Converged = false;
  std::string Method;  // the name given to --method
  int Iterations = 0;
  std::string Stop;  // the rule that ended the fit; empty: none (JSON null)
  Extended ChiSquare = 0;
  int Ndf = 0;
  std::string Weights;  // how the y errors weigh the points; empty: not said
  std::vector<BatchParameter> Parameters;
  bool Profiled = false;  // the profile fields belong in the output
};

// {"converged": ..., "method": ..., "iterations": ..., "stop": ..., "chi2": ..., "ndf": ...,
// "weights": ... (when said), "parameters": [{"name", "value", "free", "left_error",
// "right_error", "max_error", "std_error"} and, when profiled, "profile_left_error",
// "profile_right_error"]}; a reason follows its error as "left_error_reason" or
// "right_error_reason".
std::string BatchJson(const BatchResult& result);

// A JSON number with 80-bit precision kept (21 significant digits); null when not finite.
std::string JsonNumber(Extended value);
// A JSON string of CP437 text (converted to UTF-8, quotes and controls escaped).
std::string JsonString(const std::string& cp437);

// The profile table: a heading, the column titles, and per free parameter its conditional
// left and right errors beside the profile ones (13-character numbers, "not found" where
// a side has none).
std::vector<std::string> ProfileLines(const BatchResult& result);
