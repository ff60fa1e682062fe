#include "ui/view_schema.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <type_traits>

namespace torv::ui {

namespace detail {

bool IsIdentifier(std::string_view name) {
  if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0]))) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
  });
}

}  // namespace detail

const char* KindName(ArgKind kind) {
  switch (kind) {
    case ArgKind::Text: return "text";
    case ArgKind::Number: return "number";
    case ArgKind::Int: return "int";
    case ArgKind::Bool: return "bool";
    case ArgKind::Color: return "colour";
  }
  return "?";
}

std::string DescribeArgs(const std::vector<ArgKind>& kinds) {
  std::string out = "(";
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    if (i) out += ", ";
    out += KindName(kinds[i]);
  }
  return out + ")";
}

std::string DescribeArgs(const Args& args) {
  std::string out = "(";
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i) out += ", ";
    std::visit(
        [&out](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, std::string>) out += "text";
          else if constexpr (std::is_same_v<T, double>) {
            // The number itself, since "int" refuses 1.5 but takes 1.0.
            char digits[32];
            auto written = std::to_chars(digits, digits + sizeof digits, v);
            out += "number " + std::string(digits, written.ptr);
          } else if constexpr (std::is_same_v<T, bool>) out += "bool";
          else if constexpr (std::is_same_v<T, ImageHandle>) out += "image";
          else if constexpr (std::is_same_v<T, Color>) out += "colour";
          else if constexpr (std::is_same_v<T, Series>) out += "series";
          else out += "list";
        },
        args[i]);
  }
  return out + ")";
}

bool Fits(const Value& value, ArgKind kind) {
  switch (kind) {
    case ArgKind::Text: return std::holds_alternative<std::string>(value);
    case ArgKind::Number: return std::holds_alternative<double>(value);
    case ArgKind::Int: {
      // A row index of 1.5, NaN or 1e12 is a caller's mistake, not something to round.
      const auto* d = std::get_if<double>(&value);
      return d && std::isfinite(*d) && std::trunc(*d) == *d && *d >= static_cast<double>(INT_MIN) &&
             *d <= static_cast<double>(INT_MAX);
    }
    case ArgKind::Bool: return std::holds_alternative<bool>(value);
    case ArgKind::Color: return std::holds_alternative<Color>(value);
  }
  return false;
}

const FieldSchema* ViewSchema::FindField(std::string_view name) const {
  for (const auto& f : fields) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

const Column* ViewSchema::FindList(std::string_view name) const {
  for (const auto& l : lists) {
    if (l.name == name) return &l;
  }
  return nullptr;
}

const ActionSchema* ViewSchema::FindAction(std::string_view name) const {
  for (const auto& a : actions) {
    if (a.name == name) return &a;
  }
  return nullptr;
}

}  // namespace torv::ui
