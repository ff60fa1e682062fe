/*
 * Connects the platform's push client to the app. Initialize checks the client's dependencies and
 * posts the start to the main thread, where the client is given its token and message callbacks. A
 * token is remembered at once and then posted to the sink; a message is copied and posted to be
 * logged. All of this shares one per-run State, so the client has to be installed before
 * Initialize is called.
 */
#include "device/push_messaging.h"

#include <functional>
#include <mutex>

#include "base/log.h"
#include "platform/push_client.h"
#include "runtime/run_state.h"
#include "runtime/runtime.h"

namespace {

using torv::platform::IPushClient;
using torv::platform::PushDependencyStatus;
using torv::platform::PushMessage;

struct State {
  IPushClient* client = nullptr;
  IPushTokenSink* sink = nullptr;
  // The latest token, so a message that names it as its recipient does not log it.
  std::mutex tokenLock;
  // Guarded by tokenLock, because OnToken may run on a client thread while LogMessage reads this
  // on the main thread.
  std::string lastToken;
};

State& Installed() {
  return torv::runtime::PerRun<State>();
}

// Runs work on the main thread; without a runtime there is no main thread to run it on.
bool ToMainThread(std::function<void()> work) {
  torv::runtime::Runtime* runtime = torv::runtime::Runtime::Current();
  if (!runtime) return false;
  runtime->Post(std::move(work));
  return true;
}

void OnToken(const std::string& token) {
  {
    State& state = Installed();
    std::lock_guard lock(state.tokenLock);
    // Stored before the work is posted, so a message logged afterwards can already be compared
    // with this token.
    state.lastToken = token;
  }
  const bool posted = ToMainThread([token] {
    State& state = Installed();
    // The sink is looked up when the posted work runs, so one set after the token arrived but
    // before this moment still receives it.
    if (!state.sink) {
      Log::w("push token received, but nothing registers it");
      return;
    }
    state.sink->RegisterPushToken(token);
  });
  if (!posted) Log::w("push token received while the app has no main loop; dropped");
}

void LogMessage(const PushMessage& m) {
  std::string recipient = m.recipient;
  {
    State& state = Installed();
    std::lock_guard lock(state.tokenLock);
    // The test for empty keeps a message without a recipient from passing as this phone's while no
    // token has arrived.
    if (!recipient.empty() && recipient == state.lastToken) recipient = "(this phone)";
  }
  Log::i("Received a new message");
  Log::i("collapseKey: " + m.collapseKey);
  if (!m.error.empty()) Log::i("error: " + m.error + " (" + m.errorDescription + ")");
  Log::i("messageId: " + m.messageId + ", messageType: " + m.messageType);
  Log::i(std::string("notificationOpened: ") + (m.notificationOpened ? "true" : "false") + ", priority: " + m.priority);
  Log::i("rawData: " + m.rawData);
  Log::i("to: " + recipient);
  for (const auto& [key, value] : m.data) Log::i("data: " + key + ": " + value);
  Log::i("link: " + m.link + ", timeToLive: " + std::to_string(m.timeToLive));
  if (m.notification) {
    Log::i("title: " + m.notification->title);
    Log::i("titleLocalizationKey: " + m.notification->titleLocalizationKey);
    Log::i("body: " + m.notification->body);
  }
}

void StartMessaging() {
  // Read again here because this runs as posted work, and the client may have been taken away
  // since Initialize.
  IPushClient* client = Installed().client;
  if (!client) return;
  client->Start([](const std::string& token) { OnToken(token); },
                [](const PushMessage& message) {
                  // The posted work runs after this callback may have returned, so it holds its
                  // own copy and not the reference.
                  auto copy = message;
                  ToMainThread([copy] { LogMessage(copy); });
                });
}

}  // namespace

void PushMessaging::InstallClient(IPushClient* client) { Installed().client = client; }

void PushMessaging::SetTokenSink(IPushTokenSink* sink) { Installed().sink = sink; }

void PushMessaging::Initialize() {
  IPushClient* client = Installed().client;
  if (!client) {
    Log::i("no push messaging on this platform");
    return;
  }
  client->CheckDependencies([](PushDependencyStatus status) {
    if (status != PushDependencyStatus::Available) {
      Log::e(std::string("push messaging is not available: ") + torv::platform::PushDependencyStatusName(status));
      return;
    }
    ToMainThread([] {
      Log::i("push messaging is available");
      StartMessaging();
    });
  });
}
