#pragma once
// The app's logging facade: information (with colour mark-up), warnings and errors, written
// to the console sink. Any thread may log; each line is assembled per call, so lines from
// different threads never mix.

#include <atomic>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

#include "base/color.h"

namespace torv {

enum class LogLevel { Info, Warning, Error };

// Turns any loggable value into text: strings as they are, numbers and booleans in their
// usual form, anything with ToString() through it, anything streamable through <<.
template <class T>
std::string LogText(const T& value) {
  if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    return std::string(std::string_view(value));
  } else if constexpr (std::is_same_v<T, bool>) {
    return value ? "True" : "False";
  } else if constexpr (requires { value.ToString(); }) {
    return value.ToString();
  } else {
    std::ostringstream out;
    out << value;
    return out.str();
  }
}

}  // namespace torv

class Log {
 public:
  using Sink = std::function<void(torv::LogLevel, const std::string&)>;

  static inline std::atomic<bool> EnableLog{true};
  static inline std::atomic<bool> IsProSkin{false};

  template <class T>
  static void i(const T& message) {
    if (!EnableLog) return;
    i(message, IsProSkin ? torv::Color::White() : torv::Color::Black());
  }
  template <class T>
  static void i(const T& message, const torv::Color& color) {
    if (!EnableLog) return;
    Write(torv::LogLevel::Info, ColorMarkup(torv::LogText(message), color));
  }
  template <class T>
  static void w(const T& message) {
    if (!EnableLog) return;
    Write(torv::LogLevel::Warning, torv::LogText(message));
  }
  template <class T>
  static void e(const T& message) {
    if (!EnableLog) return;
    Write(torv::LogLevel::Error, torv::LogText(message));
  }

  // The colour mark-up of an information line (see i with a colour).
  static std::string ColorMarkup(const std::string& text, const torv::Color& color);
  // "black", "green", "red", "yellow", "blue", "white", "cyan" or "" for another colour.
  static std::string ColorName(const torv::Color& color);

  // The line without its colour mark-up ("<color=…>" and "</color>"), as a console shows it;
  // any other text in angle brackets stays.
  static std::string PlainText(const std::string& line);

  // Replaces the console sink (stderr by default); an empty sink restores the default. A sink
  // gets the line with its mark-up (a screen that renders colours wants it); the default
  // console sink writes it plain.
  // Tests use it to capture lines.
  static void SetSink(Sink sink);

 private:
  static void Write(torv::LogLevel level, const std::string& line);
};
