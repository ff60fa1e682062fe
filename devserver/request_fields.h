#pragma once
// Reading the fields of a request's data: numbers as the app writes them (a JSON number, or
// its decimal text), texts only as JSON strings; anything else counts as missing.

#include <cctype>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace torv::devserver {

inline std::optional<std::int64_t> IntField(const nlohmann::json& data, const char* key) {
  if (!data.is_object() || !data.contains(key)) return std::nullopt;
  const auto& v = data.at(key);
  if (v.is_number_integer()) return v.get<std::int64_t>();
  if (v.is_number_float()) {
    const double d = v.get<double>();
    // Casting a double outside the range of int64 is undefined, so the range comes first
    // (2^63 itself is just outside it).
    constexpr double kLimit = 9223372036854775808.0;
    if (!std::isfinite(d) || d < -kLimit || d >= kLimit || d != std::trunc(d)) return std::nullopt;
    return static_cast<std::int64_t>(d);
  }
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    if (s.empty() || s.size() > 18) return std::nullopt;
    std::size_t i = (s[0] == '-') ? 1 : 0;
    if (i == s.size()) return std::nullopt;
    for (; i < s.size(); ++i) {
      if (!std::isdigit(static_cast<unsigned char>(s[i]))) return std::nullopt;
    }
    return std::stoll(s);
  }
  return std::nullopt;
}

inline std::optional<std::string> TextField(const nlohmann::json& data, const char* key) {
  if (!data.is_object() || !data.contains(key) || !data.at(key).is_string()) return std::nullopt;
  return data.at(key).get<std::string>();
}

inline std::string Trim(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

}  // namespace torv::devserver
