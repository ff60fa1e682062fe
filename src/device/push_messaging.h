#pragma once
// Hands the phone's push token to whoever registers it with the server, so the server can
// reach the phone while it is not connected. Started at every sign-in. The token identifies
// the phone: it is never written to the log.
//
// Main thread, except that the client's callbacks may arrive on any thread; the token and
// the messages are moved to the main thread before anything is done with them.

#include <functional>
#include <string>

namespace torv::platform {
class IPushClient;
}

class PushMessaging {
 public:
  // The platform's client, or none (the desktop shell). Returns to none with the process state.
  static void InstallClient(torv::platform::IPushClient* client);
  // Receives each token on the main thread (the request queue's RegisterNotification).
  static void SetTokenSink(std::function<void(const std::string& token)> sink);

  // Checks the client's dependencies and, when all are present, starts messaging.
  static void Initialize();
};
