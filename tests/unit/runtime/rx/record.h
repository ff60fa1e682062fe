/*
 * Builds observers whose callbacks append tagged strings to a caller's vector, with Text
 * formatting the values and What the errors. The vector is held by reference and must outlive any
 * delivery, while the tag is copied.
 */
#pragma once
// Turns stream events into lines of text, so a test compares whole event lists.

#include <exception>
#include <string>
#include <vector>

#include "runtime/rx/observer.h"

namespace torv::rx::testing {

using Events = std::vector<std::string>;

// An exception_ptr can only be read by rethrowing it, and it must not be null. Types not derived
// from std::exception give "?".
inline std::string What(std::exception_ptr e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    return ex.what();
  } catch (...) {
    return "?";
  }
}

template <class T>
std::string Text(const T& v) {
  // bool needs its own branch, since std::to_string would print true as 1.
  if constexpr (std::is_convertible_v<T, std::string>)
    return std::string(v);
  else if constexpr (std::is_same_v<T, bool>)
    return v ? "true" : "false";
  else
    return std::to_string(v);
}

// "<tag>:<value>", "<tag>:error <what>", "<tag>:done".
template <class T>
Observer<T> Record(Events& events, std::string tag) {
  return Observer<T>{[&events, tag](const T& v) { events.push_back(tag + ":" + Text(v)); },
                     [&events, tag](std::exception_ptr e) { events.push_back(tag + ":error " + What(e)); },
                     [&events, tag] { events.push_back(tag + ":done"); }};
}

}  // namespace torv::rx::testing
