#pragma once
// The app's exception types. Only programming/format errors and input validation raise them;
// transport and session failures become notices and events instead.
//
// InvalidArgumentException and InvalidAppVersionException carry English messages;
// EmptyTorvIdException and InvalidLengthTorvIdException carry the fixed texts the sign-in
// form shows to the user.

#include <stdexcept>
#include <string>

namespace torv {

class InvalidArgumentException : public std::invalid_argument {
 public:
  explicit InvalidArgumentException(const std::string& message) : std::invalid_argument(message) {}
};

class InvalidAppVersionException : public std::runtime_error {
 public:
  explicit InvalidAppVersionException(const std::string& message) : std::runtime_error(message) {}
};

class EmptyTorvIdException : public std::runtime_error {
 public:
  explicit EmptyTorvIdException(const std::string& message) : std::runtime_error(message) {}
};

class InvalidLengthTorvIdException : public std::runtime_error {
 public:
  explicit InvalidLengthTorvIdException(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace torv
