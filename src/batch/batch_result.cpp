/*
 * Turns the record of one batch fit into text, either one line of JSON or a table of profile
 * errors. The JSON is built by appending: BatchJson writes the fit's own members and calls
 * ParameterJson for each parameter, and numbers and strings pass through JsonNumber and
 * JsonString, so null and escaping are decided in one place. Nothing here computes or changes a
 * result.
 */
#include "batch/batch_result.h"

#include <cmath>
#include <cstdio>

#include "report/final_values_report.h"
#include "text/cp437.h"
#include "text/format.h"
#include "text/text_fields.h"

namespace {

const std::string kGap = "   ";

std::string JsonOptional(const std::optional<Extended>& value) {
  return value ? JsonNumber(*value) : "null";
}

// An error and, when it has one, the reason why it is missing.
std::string ErrorJson(const std::string& key, const std::optional<Extended>& value,
                      const std::string& reason) {
  // The text starts with a comma, so it must follow another member of the object. The reason's key
  // is derived from the error's: "left_error" gives "left_error_reason".
  std::string text = ", \"" + key + "\": " + JsonOptional(value);
  if (!reason.empty()) text += ", \"" + key + "_reason\": " + JsonString(reason);
  return text;
}

std::string ParameterJson(const BatchParameter& p, bool profiled) {
  std::string text = "{\"name\": " + JsonString(p.Name) + ", \"value\": " + JsonNumber(p.Value) +
                     ", \"free\": " + (p.Free ? "true" : "false") +
                     ErrorJson("left_error", p.LeftError, p.LeftReason) +
                     ErrorJson("right_error", p.RightError, p.RightReason) +
                     ", \"max_error\": " + JsonOptional(p.MaxError) +
                     ", \"std_error\": " + JsonOptional(p.StdError);
  // The flag belongs to the whole fit, so a fixed parameter gets the profile keys too, as null if
  // it has no values.
  if (profiled) {
    text += ", \"profile_left_error\": " + JsonOptional(p.ProfileLeft) +
            ", \"profile_right_error\": " + JsonOptional(p.ProfileRight);
  }
  return text + "}";
}

std::string ErrorField(const std::optional<Extended>& value) {
  return value ? FormatReal(*value) : kNotFoundField;
}

}  // namespace

std::string JsonNumber(Extended value) {
  // JSON has no notation for infinity or NaN.
  if (!std::isfinite(value)) return "null";
  char text[48];
  std::snprintf(text, sizeof text, "%.21Lg", value);
  return text;
}

std::string JsonString(const std::string& cp437) {
  std::string text = "\"";
  for (const char c : Cp437ToUtf8(cp437)) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      text += '\\';
      text += c;
    } else if (byte < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      text += escape;
    } else {
      text += c;
    }
  }
  return text + "\"";
}

std::string BatchJson(const BatchResult& result) {
  std::string text = "{\"converged\": " + std::string(result.Converged ? "true" : "false") +
                     ", \"method\": " + JsonString(result.Method) +
                     ", \"iterations\": " + std::to_string(result.Iterations) +
                     ", \"stop\": " + (result.Stop.empty() ? "null" : JsonString(result.Stop)) +
                     ", \"chi2\": " + JsonNumber(result.ChiSquare) +
                     ", \"ndf\": " + std::to_string(result.Ndf);
  if (!result.Weights.empty()) text += ", \"weights\": " + JsonString(result.Weights);
  text += ", \"parameters\": [";
  for (std::size_t i = 0; i < result.Parameters.size(); ++i) {
    if (i > 0) text += ", ";
    text += ParameterJson(result.Parameters[i], result.Profiled);
  }
  return text + "]}";
}

std::vector<std::string> ProfileLines(const BatchResult& result) {
  std::vector<std::string> lines{
      "Profile errors (the other free parameters minimized again at every point):",
      " name           left error     right error    profile left   profile right"};
  for (const BatchParameter& p : result.Parameters) {
    if (!p.Free) continue;
    lines.push_back(PadRight(p.Name, 10) + kGap + ErrorField(p.LeftError) + kGap +
                    ErrorField(p.RightError) + kGap + ErrorField(p.ProfileLeft) + kGap +
                    ErrorField(p.ProfileRight));
  }
  return lines;
}
