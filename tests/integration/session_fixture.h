#pragma once
// The app's session against a real devserver on loopback: the devserver on port 0 with a
// temporary SQLite database, the app's platform services (preferences in memory, the real
// libcurl client, a device with a fixed identifier), and the session manager made by the root
// manager on a manual-clock runtime.
//
// Frames advance the manual clock by 1/30 s, except while a connection attempt has no outcome
// yet: then time stands still and the frame only waits for the socket worker to hand over
// something. So the reconnect loop's 1 s and 6 s pauses pass in a few milliseconds without
// ever overtaking a real connection attempt, however slow the machine. A frame waits for
// activity (an HTTP transfer moving, an instruction from the socket worker), never for a fixed
// time; every wait has a real-time limit. Attempts are counted where the session makes its
// socket workers.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/session/push_subscriptions.h"
#include "root/common_data_manager.h"
#include "root/gm.h"
#include "base/deployment_settings.h"
#include "devserver/dev_server.h"
#include "net/session/native_net_manager.h"
#include "net/session/server_connection_service.h"
#include "net/transport/byte_util.h"
#include "platform/curl_http_client.h"
#include "platform/memory_preferences.h"
#include "platform/platform.h"
#include "runtime/runtime.h"
#include "support/app_world.h"
#include "support/log_capture.h"
#include "support/observed_socket_workers.h"

namespace torv::integration {

class FixedDevice : public platform::IDeviceInfo {
 public:
  std::string UniqueIdentifier() const override { return "device-0001"; }
  platform::SystemLanguage Language() const override { return platform::SystemLanguage::English; }
  bool IsNetReachable() const override { return true; }
  std::string PlatformName() const override { return "Desktop"; }
  std::string AppVersion() const override { return "1.0.0"; }
  bool OpenURL(const std::string&) override { return true; }
  bool ComposeMail(const std::string&, const std::string&, const std::string&) override { return true; }
};

// What the request queue would do with the pushes, as a list of calls.
class RecordingPushSubscriptions : public IPushSubscriptions {
 public:
  std::vector<std::string> calls;
  void SubscribeToFriendRequestedSent() override { calls.push_back("+friend.invite.push"); }
  void SubscribeToFriendReply() override { calls.push_back("+friend.reply.push"); }
  void SubscribeToChatMessageReceive() override { calls.push_back("+chat.msg.receive"); }
  void SubscribeToCouponReceive() override { calls.push_back("+coupon.push"); }
  void SubscribePlayerDataChanged() override { calls.push_back("+playerdata.changed.push"); }
  void CancelSubscribeToFriendRequestedSent() override { calls.push_back("-friend.invite.push"); }
  void CancelSubscribeToFriendReply() override { calls.push_back("-friend.reply.push"); }
  void CancelSubscribeToChatMessageReceive() override { calls.push_back("-chat.msg.receive"); }
  void CancelSubscribeToCouponReceive() override { calls.push_back("-coupon.push"); }
  void CancelSubscrivePlayerDataChanged() override { calls.push_back("-playerdata.changed.push"); }
};

inline const std::vector<std::string> kSubscribeAll{"+friend.invite.push", "+friend.reply.push", "+chat.msg.receive",
                                                    "+coupon.push", "+playerdata.changed.push"};
inline const std::vector<std::string> kCancelAll{"-friend.invite.push", "-friend.reply.push", "-chat.msg.receive",
                                                 "-coupon.push", "-playerdata.changed.push"};

class SessionFixture : public test::AppWorldTest {
 protected:
  using Json = nlohmann::ordered_json;

  SessionFixture() : AppWorldTest(10.0) {}

  void SetUp() override {
    devserver::DevServerOptions options;
    options.passwordIterations = 1000;  // fast sign-ins; the stored hash records the count
    ConfigureServer(options);
    server = std::make_unique<devserver::DevServer>(options);
    server->Start();
    settings = server->Settings();
    DeploymentSettings::Install(settings);
    TBNetCore::ByteUtil::Configure(settings);
    platform::Platform::Install(&prefs, nullptr, &device);
    http = std::make_unique<platform::CurlHttpClient>();
    platform::Platform::InstallHttp(http.get());

    common = &rt->CreateObject("CommonDataManager").AddComponent<CommonDataManager>();
    StartManager();
  }

  void TearDown() override {
    if (nm) nm->Dispose();
    // Destroys the session manager's object and with it every request in flight, then the
    // connection service and the installed services.
    world.End();
    // Closes the client's kept-alive connections, which the server would otherwise wait out.
    http.reset();
    server->Stop();
    DeploymentSettings::Uninstall();
  }

  virtual void ConfigureServer(devserver::DevServerOptions&) {}

  // The session manager as the app gets it, with every event recorded in `events`.
  void StartManager() {
    nm = &PavoFramework::GM::NM();
    sockets.InstallOn(*nm);
    Log::EnableLog = true;  // the root manager silences logging; these tests read the log
    nm->onSuccessConnectServer.Add([this] { Outcome("connected"); }).AddTo(*nm);
    nm->onDisconnect.Add([this] { Outcome("disconnect"); }).AddTo(*nm);
    nm->onFailedReconnectServerServer.Add([this] { Outcome("failed"); }).AddTo(*nm);
    nm->onLoginedOther.Add([this] { Outcome("other.login"); }).AddTo(*nm);
    nm->onFailRequest.Add([this](const std::string& msg) { events.push_back("fail:" + msg); }).AddTo(*nm);
  }

  // A new start of the app on the same phone: a fresh session manager, the same preferences.
  void RestartManager() {
    nm->Dispose();
    runtime::Destroy(nm->Object());
    rt->Frame();
    events.clear();
    StartManager();
  }

  void Outcome(const std::string& name) {
    events.push_back(name);
    attemptPending = false;
  }

  // A new attempt is one whose outcome is still to come.
  void NoteAttempts() {
    const int attempts = sockets.Attempts();
    if (attempts != seenAttempts) {
      seenAttempts = attempts;
      attemptPending = true;
    }
  }

  void Frame() {
    NoteAttempts();
    if (http->ActiveCount() > 0) {
      http->WaitForActivity(std::chrono::milliseconds(5));
    } else {
      // Short while nothing is awaited from the socket: app time should pass quickly then.
      const auto limit = attemptPending ? std::chrono::microseconds(5000) : std::chrono::microseconds(100);
      seenDeliveries = sockets.WaitForDeliveries(seenDeliveries, limit);
    }
    http->Pump();
    NoteAttempts();
    if (attemptPending) {
      rt->Frame();
    } else {
      rt->Advance(runtime::Runtime::kAdvanceStep);
    }
    NoteAttempts();
  }

  bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      Frame();
    }
    return true;
  }

  // Lets this much app time pass (with any connection attempt settled on the way).
  bool PassTime(double seconds) {
    const double until = clock->RealTime() + seconds;
    return PumpUntil([&] { return clock->RealTime() >= until; });
  }

  int Count(const std::string& event) const {
    return static_cast<int>(std::count(events.begin(), events.end(), event));
  }

  // Routes from the gateway (or the stored list) and an accepted connection.
  bool Connect() {
    const int before = Count("connected");
    nm->GetServers();
    return PumpUntil([&] { return Count("connected") > before; });
  }

  // Signs in over the socket as the account service would, making its main player current.
  Json SignIn(const std::string& mail, const std::string& password) {
    Json reply;
    bool failed = false;
    auto subscription = nm->Login(mail, password, "English")
                            .First()
                            .Subscribe([&](const Json& r) { reply = r; }, [&](std::exception_ptr) { failed = true; });
    PumpUntil([&] { return !reply.is_null() || failed; });
    subscription.Dispose();  // a late reply must not reach this frame's locals
    if (reply.is_object()) {
      auto user = std::make_shared<::User>();
      user->SetCurrentPlayerId(std::stoi(JsonText(reply["data"]["player"]["playerId"])));
      common->SetUser(user);
    }
    return reply;
  }

  // The request names the session queued on one attempt, in order.
  std::vector<std::string> RequestsSentOn(int attempt) const {
    std::vector<std::string> names;
    for (const auto& sent : sockets.Sent()) {
      if (sent.attempt != attempt) continue;
      const Json message = Json::parse(sent.message, nullptr, false);
      names.push_back(message.is_object() && message.contains("name") ? JsonText(message["name"]) : sent.action);
    }
    return names;
  }

  // The token the server gave the latest accepted connection, as the worker received it.
  std::string SessionToken() const {
    std::string token;
    for (const auto& delivered : sockets.Deliveries()) {
      if (delivered.action != "connect.success") continue;
      const Json message = Json::parse(delivered.message, nullptr, false);
      if (!message.is_object()) continue;
      if (message.contains("token")) {
        token = JsonText(message["token"]);
      } else if (message.contains("data") && message["data"].is_object() && message["data"].contains("token")) {
        token = JsonText(message["data"]["token"]);
      }
    }
    return token;
  }

  static std::string JsonText(const Json& value) { return value.is_string() ? value.get<std::string>() : value.dump(); }

  test::LogCapture logs;
  test::ObservedSocketWorkers sockets;
  std::unique_ptr<devserver::DevServer> server;
  DeploymentSettings settings;
  platform::MemoryPreferences prefs;
  FixedDevice device;
  std::unique_ptr<platform::CurlHttpClient> http;
  std::shared_ptr<runtime::ManualClock> clock = world.clock;
  runtime::Runtime* rt = &world.runtime;
  CommonDataManager* common = nullptr;
  NativeNetManager* nm = nullptr;
  std::vector<std::string> events;
  int seenAttempts = 0;
  std::size_t seenDeliveries = 0;
  bool attemptPending = false;
};

}  // namespace torv::integration
