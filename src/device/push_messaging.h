#pragma once
// Hands the phone's push token to whoever registers it with the server, so the server can
// reach the phone while it is not connected. Started at every sign-in. The token identifies
// the phone: it is never written to the log.
//
// Main thread, except that the client's callbacks may arrive on any thread; the token and
// the messages are moved to the main thread before anything is done with them.

#include <string>

namespace torv::platform {
class IPushClient;
}

// Registers the phone's token with the server (the app hands down one that asks the run's
// request queue).
class IPushTokenSink {
 public:
  virtual ~IPushTokenSink() = default;
  virtual void RegisterPushToken(const std::string& token) = 0;
};

class PushMessaging {
 public:
  // The platform's client, or none (the desktop shell). Returns to none with the process state.
  static void InstallClient(torv::platform::IPushClient* client);
  // Receives each token on the main thread; none (the default) drops it with a warning.
  static void SetTokenSink(IPushTokenSink* sink);

  // Checks the client's dependencies and, when all are present, starts messaging.
  static void Initialize();
};
