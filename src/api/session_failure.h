#pragma once
// What went wrong with the session, as the request queue reports it after doing its own part
// (the indicator down, requests that cannot be answered retired). What the person is shown
// for each, and what its buttons do, is decided above the queue.

#include <string>

namespace torv::api {

struct SessionFailure {
  enum class Kind {
    RequestRejected,    // the server refused one request; `message` is its text, shown as sent
    NeedRestart,        // the server asks the app to start again
    SignedInElsewhere,  // the account was signed in on another phone; the session is over
    UpgradeRequired,    // this build may no longer be used
    ReconnectFailed,    // every reconnect round failed
  };
  Kind kind = Kind::RequestRejected;
  std::string message;
};

}  // namespace torv::api
