#pragma once
// Raised when app code asks the root manager for a service after the app began to end (its
// root object is gone or the app is quitting). Nothing is meant to catch it: the frame loop
// logs it and the work that asked ends there.

#include <stdexcept>

namespace PavoFramework {

class ApplicationQuitException : public std::runtime_error {
 public:
  ApplicationQuitException() : std::runtime_error("application quit") {}
};

}  // namespace PavoFramework
