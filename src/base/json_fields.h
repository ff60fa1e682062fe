#pragma once
// Reads JSON objects into plain records by field name. A record names its fields once, in a
// static Fields() list (TORV_FIELDS below, or fields::Of with F for a key that differs):
//
//   struct GameScoreData {
//     int order = 0;
//     double score1 = 0;
//     TORV_FIELDS(GameScoreData, TORV_F(order), TORV_F(score1))
//   };
//   auto item = torv::fields::Read<GameScoreData>(json);
//
// What a reply may do to a record: a key that is absent (or null) leaves its field at the
// default, keys the record does not list are ignored, and a value of the wrong JSON type
// leaves the default and logs one warning that names the record and the field. Numbers sent
// as decimal text are read into number fields, as the sign-in reply sends them. Nothing here
// throws, whatever the input.
//
// Field types: int, std::int64_t, float, double, bool, std::string, another record,
// std::vector and std::optional of any of these. An optional tells an absent key (nullopt)
// from a present one; a vector element of the wrong type becomes the element's default, so
// positions in the array keep their meaning.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/log.h"

namespace torv::fields {

// How a text field takes a value that is not a JSON string.
enum class TextFrom {
  String,  // only a string; anything else is the wrong type
  Number,  // a string, or a number as its decimal text
  Any,     // a string, or any other value as its JSON text
};

template <class R, class T>
struct Field {
  const char* key;
  T R::*member;
  TextFrom text = TextFrom::String;
};

template <class R, class... Fs>
struct FieldList {
  const char* record;
  std::tuple<Fs...> fields;
};

template <class R, class T>
constexpr Field<R, T> F(const char* key, T R::*member) {
  return {key, member, TextFrom::String};
}
// A text field that also takes a number (the sign-in reply's ids come either way).
template <class R>
constexpr Field<R, std::string> NumberText(const char* key, std::string R::*member) {
  return {key, member, TextFrom::Number};
}
// A text field that takes any value as its JSON text.
template <class R>
constexpr Field<R, std::string> AnyText(const char* key, std::string R::*member) {
  return {key, member, TextFrom::Any};
}

template <class R, class... Fs>
constexpr FieldList<R, Fs...> Of(const char* record, Fs... fields) {
  return {record, std::tuple<Fs...>(fields...)};
}

template <class T>
concept Record = requires { T::Fields(); };

// Shorthands for a record's own field list, where each field is named as its key:
//   TORV_FIELDS(GameScoreData, TORV_F(order), TORV_F(score1), TORV_F(score2))
#define TORV_FIELDS(Type, ...)                                 \
  static constexpr auto Fields() {                             \
    using Self = Type;                                         \
    return ::torv::fields::Of<Type>(#Type, __VA_ARGS__);       \
  }
#define TORV_F(name) ::torv::fields::F(#name, &Self::name)
#define TORV_NUMBER_TEXT(name) ::torv::fields::NumberText(#name, &Self::name)

namespace detail {

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
constexpr const char* Expected() {
  if constexpr (std::is_same_v<T, bool>) {
    return "a boolean";
  } else if constexpr (std::is_integral_v<T>) {
    return "an integer";
  } else if constexpr (std::is_floating_point_v<T>) {
    return "a number";
  } else if constexpr (std::is_same_v<T, std::string>) {
    return "a string";
  } else if constexpr (IsVector<T>::value) {
    return "an array";
  } else if constexpr (IsOptional<T>::value) {
    return Expected<typename T::value_type>();
  } else {
    return "an object";
  }
}

// Whole text only: no sign prefix, no spaces, nothing after the number.
template <class T>
bool ParseWhole(std::string_view text, T& value) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  auto [ptr, ec] = std::from_chars(begin, end, value);
  return ec == std::errc() && ptr == end && begin != end;
}

template <class I>
bool IntFromDouble(double v, I& out) {
  // The bounds are exact powers of two, so the comparison itself cannot round.
  constexpr double lo = static_cast<double>(std::numeric_limits<I>::min());
  constexpr double hi = -lo;  // one past max
  if (!std::isfinite(v) || v != std::trunc(v) || v < lo || v >= hi) return false;
  out = static_cast<I>(v);
  return true;
}

template <class I, class J>
bool ReadInteger(const J& v, I& out) {
  if (v.is_number_unsigned()) {
    const auto u = v.template get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<I>::max())) return false;
    out = static_cast<I>(u);
    return true;
  }
  if (v.is_number_integer()) {
    const auto s = v.template get<std::int64_t>();
    if (s < std::numeric_limits<I>::min() || s > std::numeric_limits<I>::max()) return false;
    out = static_cast<I>(s);
    return true;
  }
  if (v.is_number_float()) return IntFromDouble(v.template get<double>(), out);
  if (v.is_string()) {
    I parsed{};
    if (!ParseWhole(v.template get_ref<const typename J::string_t&>(), parsed)) return false;
    out = parsed;
    return true;
  }
  return false;
}

template <class F, class J>
bool ReadFloating(const J& v, F& out) {
  double d = 0;
  if (v.is_number()) {
    d = v.template get<double>();
  } else if (v.is_string()) {
    // from_chars also reads "inf" and "nan", which no value of a reply is.
    if (!ParseWhole(v.template get_ref<const typename J::string_t&>(), d)) return false;
  } else {
    return false;
  }
  if (!std::isfinite(d)) return false;
  if constexpr (std::is_same_v<F, float>) {
    if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return false;
  }
  out = static_cast<F>(d);
  return true;
}

template <class J>
bool ReadText(const J& v, std::string& out, TextFrom from) {
  if (v.is_string()) {
    out = v.template get<std::string>();
    return true;
  }
  if (from == TextFrom::Number && v.is_number()) {
    out = v.dump();
    return true;
  }
  if (from == TextFrom::Any) {
    out = v.dump(-1, ' ', false, J::error_handler_t::replace);
    return true;
  }
  return false;
}

inline void Warn(const char* record, const char* key, std::string_view where, const char* expected,
                 const char* got) {
  std::string line(record);
  if (key) line.append(".").append(key);
  line.append(where).append(": ").append(got).append(" where ").append(expected).append(" was expected");
  if (key) line.append("; the default is kept");
  Log::w(line);
}

template <Record R, class J>
void ReadInto(const J& json, R& out);

// Reads one present, non-null value; false when it has the wrong type (or does not fit).
template <class T, class J>
bool ReadValue(const J& v, T& out, TextFrom text, const char* record, const char* key) {
  if constexpr (std::is_same_v<T, bool>) {
    if (!v.is_boolean()) return false;
    out = v.template get<bool>();
    return true;
  } else if constexpr (std::is_integral_v<T>) {
    return ReadInteger(v, out);
  } else if constexpr (std::is_floating_point_v<T>) {
    return ReadFloating(v, out);
  } else if constexpr (std::is_same_v<T, std::string>) {
    return ReadText(v, out, text);
  } else if constexpr (IsOptional<T>::value) {
    typename T::value_type inner{};
    if (!ReadValue(v, inner, text, record, key)) return false;
    out = std::move(inner);
    return true;
  } else if constexpr (IsVector<T>::value) {
    if (!v.is_array()) return false;
    using E = typename T::value_type;
    T items;
    items.reserve(v.size());
    std::size_t index = 0;
    for (const auto& element : v) {
      E item{};
      if (!element.is_null() && !ReadValue(element, item, text, record, key)) {
        item = E{};
        Warn(record, key, "[" + std::to_string(index) + "]", Expected<E>(), element.type_name());
      }
      items.push_back(std::move(item));
      ++index;
    }
    out = std::move(items);
    return true;
  } else {
    static_assert(Record<T>, "a field is a number, bool, string, record, vector or optional");
    if (!v.is_object()) return false;
    ReadInto(v, out);
    return true;
  }
}

// R may derive from the record that declares the field (a reply with derived properties).
template <class R, class Owner, class T, class J>
void ReadField(const J& json, R& out, const Field<Owner, T>& field, const char* record) {
  auto it = json.find(field.key);
  if (it == json.end() || it->is_null()) return;
  T value{};
  if (ReadValue(*it, value, field.text, record, field.key)) {
    out.*field.member = std::move(value);
  } else {
    Warn(record, field.key, "", Expected<T>(), it->type_name());
  }
}

template <Record R, class J>
void ReadInto(const J& json, R& out) {
  static constexpr auto list = R::Fields();
  std::apply([&](const auto&... field) { (ReadField(json, out, field, list.record), ...); }, list.fields);
}

// What ReadComplete takes as a value of T: its own JSON type only (no numbers as text, no
// whole floats for integers), every element of an array, every field of a record. For a value
// inside, `where` gets the path below this one and what is wrong there ("[2].s is missing").
template <Record R, class J>
bool IsComplete(const J& json, std::string& where);

inline std::string Below(std::string_view at, const std::string& inner) {
  if (inner.empty()) return std::string(at) + " has the wrong type";
  return std::string(at) + (inner.front() == '[' ? "" : ".") + inner;
}

template <class T, class J>
bool HasExactType(const J& v, TextFrom text, std::string& where) {
  if constexpr (std::is_same_v<T, bool>) {
    return v.is_boolean();
  } else if constexpr (std::is_integral_v<T>) {
    return v.is_number_integer();
  } else if constexpr (std::is_floating_point_v<T>) {
    return v.is_number();
  } else if constexpr (std::is_same_v<T, std::string>) {
    return v.is_string() || text == TextFrom::Any || (text == TextFrom::Number && v.is_number());
  } else if constexpr (IsOptional<T>::value) {
    return v.is_null() || HasExactType<typename T::value_type>(v, text, where);
  } else if constexpr (IsVector<T>::value) {
    if (!v.is_array()) return false;
    std::size_t index = 0;
    for (const auto& element : v) {
      std::string inner;
      if (!HasExactType<typename T::value_type>(element, text, inner)) {
        where = Below("[" + std::to_string(index) + "]", inner);
        return false;
      }
      ++index;
    }
    return true;
  } else {
    return v.is_object() && IsComplete<T>(v, where);
  }
}

template <Record R, class J>
bool IsComplete(const J& json, std::string& where) {
  static constexpr auto list = R::Fields();
  bool complete = true;
  std::apply(
      [&](const auto&... field) {
        auto check = [&](const auto& f) {
          if (!complete) return;
          using T = std::remove_cvref_t<decltype(std::declval<R&>().*f.member)>;
          auto it = json.find(f.key);
          const bool present = it != json.end() && (!it->is_null() || IsOptional<T>::value);
          std::string inner;
          if (present && HasExactType<T>(*it, f.text, inner)) return;
          where = present ? Below(f.key, inner) : std::string(f.key) + " is missing";
          complete = false;
        };
        (check(field), ...);
      },
      list.fields);
  return complete;
}

}  // namespace detail

// The record read from a JSON object the app wrote itself, where nothing may be left out:
// every listed field present and of its own JSON type, all the way down. Nothing (and no log)
// when the value is no object or any field is not so; `why` then names the first such field.
// A number too large for its field is read as Read reads it.
template <Record R, class J>
std::optional<R> ReadComplete(const J& json, std::string* why = nullptr) {
  std::string where = "not an object";
  if (json.is_object()) {
    where.clear();
    if (detail::IsComplete<R>(json, where)) {
      std::optional<R> out(std::in_place);
      detail::ReadInto(json, *out);
      return out;
    }
  }
  if (why) *why = where;
  return std::nullopt;
}

// The record read from a JSON object. Null gives the default record quietly; any other
// value that is not an object gives it with a warning.
template <Record R, class J>
R Read(const J& json) {
  R out{};
  if (json.is_object()) {
    detail::ReadInto(json, out);
  } else if (!json.is_null()) {
    detail::Warn(R::Fields().record, nullptr, "", "an object", json.type_name());
  }
  return out;
}

}  // namespace torv::fields
