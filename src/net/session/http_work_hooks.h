#pragma once
// The work-state hooks of HTTP requests (working, done, error): multicast callbacks with
// one text, to which any number of observers may add handlers.

#include <string>

#include "net/session/session_event.h"

namespace torv::net {

using WorkStateHook = SessionEvent<std::string>;

}  // namespace torv::net
