/*
 * Checks how a fit's result is written out, as JSON and as the text lines of the profile errors.
 * The tests start from TwoParameters and change the few fields they are about. Layout is checked
 * on the raw text, where order and spacing count. Values are checked by parsing the JSON again,
 * which shows that no digit or name byte is lost on the way.
 */
#include "batch/batch_result.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

#include "fit_json.h"
#include "text/cp437.h"

namespace {

// A is free and has every error but the maximum one; the second parameter is left not free and
// without errors, so both the present and the null form of a field occur. The fractions are exact
// in binary (0.375 is 3/8), so they print as short decimals.
BatchResult TwoParameters() {
  BatchResult r;
  r.Converged = true;
  r.Method = "lm";
  r.Iterations = 7;
  r.Stop = "gradient";
  r.ChiSquare = 12.5L;
  r.Ndf = 9;
  BatchParameter a;
  a.Name = "A";
  a.Value = 1.5L;
  a.Free = true;
  a.LeftError = 0.25L;
  a.RightError = 0.5L;
  a.StdError = 0.375L;
  BatchParameter s;
  s.Name = "\xE5";  // sigma in code page 437
  s.Value = -2;
  r.Parameters = {a, s};
  return r;
}

TEST(BatchJson, TheObjectHasTheFieldsInOrderWithNullForWhatWasNotComputed) {
  // The full text is compared, so a new, moved or renamed field fails here. The name byte E5 must
  // come out as the UTF-8 pair CF 83.
  EXPECT_EQ(BatchJson(TwoParameters()),
            "{\"converged\": true, \"method\": \"lm\", \"iterations\": 7, \"stop\": \"gradient\", "
            "\"chi2\": 12.5, "
            "\"ndf\": 9, \"parameters\": [{\"name\": \"A\", \"value\": 1.5, \"free\": true, "
            "\"left_error\": 0.25, \"right_error\": 0.5, \"max_error\": null, \"std_error\": "
            "0.375}, {\"name\": \"\xCF\x83\", \"value\": -2, \"free\": false, \"left_error\": "
            "null, \"right_error\": null, \"max_error\": null, \"std_error\": null}]}");
  BatchResult none = TwoParameters();
  // An empty Stop is written as null, not as an empty string.
  none.Stop.clear();
  EXPECT_NE(BatchJson(none).find("\"iterations\": 7, \"stop\": null, \"chi2\""), std::string::npos);
}

TEST(BatchJson, AMissingErrorWithAReasonIsNullFollowedByItsReason) {
  BatchResult r = TwoParameters();
  r.Parameters[0].RightError.reset();
  // The reason key appears only on the side that has a reason; the last check makes sure that the
  // left side gets none.
  r.Parameters[0].RightReason = "not found within 100 secant steps";
  const std::string json = BatchJson(r);
  EXPECT_NE(json.find("\"left_error\": 0.25, \"right_error\": null, \"right_error_reason\": "
                      "\"not found within 100 secant steps\", \"max_error\": null"),
            std::string::npos)
      << json;
  EXPECT_EQ(json.find("left_error_reason"), std::string::npos) << json;
}

TEST(BatchJson, ProfiledResultsAddTheProfileErrors) {
  BatchResult r = TwoParameters();
  // The flag adds both keys, so the right side, which has no value, shows as null instead of being
  // left out. The closing brace in the expected text proves that they come last.
  r.Profiled = true;
  r.Parameters[0].ProfileLeft = 0.75L;
  const std::string json = BatchJson(r);
  EXPECT_NE(json.find("\"std_error\": 0.375, \"profile_left_error\": 0.75, "
                      "\"profile_right_error\": null}"),
            std::string::npos)
      << json;
}

TEST(BatchJson, TheWeightsStandAfterTheDegreesOfFreedomWhenSaid) {
  BatchResult r = TwoParameters();
  r.Weights = "unit weights";
  EXPECT_NE(BatchJson(r).find("\"ndf\": 9, \"weights\": \"unit weights\", \"parameters\": [{"),
            std::string::npos)
      << BatchJson(r);
}

TEST(JsonText, NumbersKeep80BitDigitsAndStringsAreEscaped) {
  // 21 significant digits are what an 80-bit number with its 64-bit significand needs to be read
  // back unchanged.
  EXPECT_EQ(JsonNumber(1.0L / 3), "0.333333333333333333342");
  for (const Extended x : {1.0L / 3, 1e-300L, -6.1953516256e-06L})
    EXPECT_EQ(std::strtold(JsonNumber(x).c_str(), nullptr), x);
  // JSON has no notation for infinity or NaN.
  EXPECT_EQ(JsonNumber(std::numeric_limits<Extended>::infinity()), "null");
  EXPECT_EQ(JsonNumber(std::numeric_limits<Extended>::quiet_NaN()), "null");
  // Names are code page 437: byte 1 is the smiling face, not a control character.
  EXPECT_EQ(JsonString("a\"b\\c\x01"), "\"a\\\"b\\\\c\xE2\x98\xBA\"");
}

// The lists compared with this are not alphabetical, so FitJson has to keep the keys in the order
// of the text; a parser that sorts them would put chi2 first.
std::vector<std::string> Keys(const FitJson& object) {
  std::vector<std::string> keys;
  for (const auto& item : object.items()) keys.push_back(item.key());
  return keys;
}

TEST(BatchJson, AParserReadsItBackWithEveryNameByteAndAll80BitDigits) {
  BatchResult r = TwoParameters();
  r.Parameters.clear();
  // Byte 0 is left out, which makes 255 parameters, and the byte's parameter stands at index byte
  // - 1.
  for (int byte = 1; byte < 256; ++byte) {
    BatchParameter p;
    // A quote, a backslash and an x follow the byte, so escaping is tested next to each character
    // of the code page.
    p.Name = std::string(1, static_cast<char>(byte)) + "\"\\x";
    p.Value = byte / 3.0L + byte * 1e-300L;
    p.LeftError = -byte * 1e300L;
    r.Parameters.push_back(p);
  }
  const FitJson json = ParseFitJson(BatchJson(r));
  EXPECT_EQ(Keys(json), (std::vector<std::string>{"converged", "method", "iterations", "stop",
                                                  "chi2", "ndf", "parameters"}));
  // Counts must be written without a point or exponent, or the parser would take them for
  // floating-point numbers.
  EXPECT_TRUE(json.at("iterations").is_number_integer());
  EXPECT_TRUE(json.at("ndf").is_number_integer());
  ASSERT_EQ(json.at("parameters").size(), 255u);
  for (int byte = 1; byte < 256; ++byte) {
    const FitJson& p = json.at("parameters").at(static_cast<std::size_t>(byte - 1));
    EXPECT_EQ(Keys(p), (std::vector<std::string>{"name", "value", "free", "left_error",
                                                 "right_error", "max_error", "std_error"}));
    EXPECT_EQ(p.at("name").get<std::string>(), Cp437ToUtf8(r.Parameters[byte - 1].Name)) << byte;
    // Compared exactly, without a tolerance: thirds such as 1/3 have no finite binary form, so a
    // detour through double would change them.
    EXPECT_EQ(p.at("value").get<long double>(), r.Parameters[byte - 1].Value) << byte;
    EXPECT_EQ(p.at("left_error").get<long double>(), *r.Parameters[byte - 1].LeftError) << byte;
    EXPECT_TRUE(p.at("right_error").is_null());
  }
}

TEST(BatchJson, NumbersThatAreNotFiniteAreNull) {
  BatchResult r = TwoParameters();
  r.ChiSquare = std::numeric_limits<Extended>::quiet_NaN();
  r.Parameters[0].Value = std::numeric_limits<Extended>::infinity();
  r.Parameters[0].StdError = -std::numeric_limits<Extended>::infinity();
  r.Profiled = true;
  const FitJson json = ParseFitJson(BatchJson(r));
  EXPECT_TRUE(json.at("chi2").is_null());
  EXPECT_TRUE(json.at("parameters").at(0).at("value").is_null());
  EXPECT_TRUE(json.at("parameters").at(0).at("std_error").is_null());
  // This null has another cause: the second parameter was given no profile error at all.
  EXPECT_TRUE(json.at("parameters").at(1).at("profile_left_error").is_null());
  // A finite neighbour in the same parameter keeps its value.
  EXPECT_EQ(json.at("parameters").at(0).at("left_error").get<long double>(), 0.25L);
}

// Profiled stays unset: the lines are made without it, though the JSON keys depend on it.
TEST(ProfileLines, FreeParametersOnlyWithNotFoundForAMissingSide) {
  BatchResult r = TwoParameters();
  r.Parameters[0].ProfileLeft = 0.75L;
  const std::vector<std::string> lines = ProfileLines(r);
  // Three lines in all, with A's at index 2; the second parameter is not free and gets no line.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2].substr(0, 13), "A            ");
  // The line is 10 + 64 = 74 characters long, so the text for a missing side has to be padded like
  // a number.
  EXPECT_EQ(lines[2].size(), 10u + 4 * 16);
  EXPECT_NE(lines[2].find("  not found  "), std::string::npos) << lines[2];
  // The first and last match coincide, so the text stands there once: the left side has its 0.75
  // and only the right one is missing.
  EXPECT_EQ(lines[2].find("not found"), lines[2].rfind("not found"));
}

}  // namespace
