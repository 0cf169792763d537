// The JSON object of `quorvix fit --json` read by a real parser (nlohmann-json): keys in
// the order written, numbers at the program's 80-bit precision. A text that is not JSON,
// or lacks a field asked for, throws, which fails the test that reads it.
#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

using FitJson = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool,
                                     std::int64_t, std::uint64_t, long double>;

inline FitJson ParseFitJson(const std::string& text) { return FitJson::parse(text); }

// A number of the object: the top-level field key, or else field key of parameter n (from
// 0); none for null.
inline std::optional<long double> JsonField(const std::string& json, const std::string& key,
                                            int n = 0) {
  const FitJson object = ParseFitJson(json);
  const FitJson& field = object.contains(key)
                             ? object.at(key)
                             : object.at("parameters").at(static_cast<std::size_t>(n)).at(key);
  if (field.is_null()) return std::nullopt;
  if (!field.is_number()) throw std::runtime_error(key + " is no number");
  return field.get<long double>();
}
