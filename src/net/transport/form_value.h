#pragma once
// One value of a signed HTTP form: a text or a 64-bit integer (or absent), with the text form
// that goes on the wire and into the signature.

#include <concepts>
#include <cstdint>
#include <string>
#include <variant>

namespace TBNetCore {

class FormValue {
 public:
  FormValue() = default;  // absent: an empty text form
  FormValue(std::string text) : mValue(std::move(text)) {}
  FormValue(const char* text) : mValue(text ? std::string(text) : std::string()) {}
  template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>)
  FormValue(T number) : mValue(static_cast<std::int64_t>(number)) {}

  bool IsAbsent() const { return std::holds_alternative<std::monostate>(mValue); }
  bool IsText() const { return std::holds_alternative<std::string>(mValue); }
  bool IsInteger() const { return std::holds_alternative<std::int64_t>(mValue); }

  // Integers in decimal, texts as they are, absent as "".
  std::string Text() const;
  std::int64_t Integer() const { return IsInteger() ? std::get<std::int64_t>(mValue) : 0; }

  friend bool operator==(const FormValue&, const FormValue&) = default;

 private:
  std::variant<std::monostate, std::string, std::int64_t> mValue;
};

}  // namespace TBNetCore
