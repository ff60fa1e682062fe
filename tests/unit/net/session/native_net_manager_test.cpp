// The session manager on a manual-clock runtime: what goes out on the wire (against a scripted
// socket peer on loopback), when requests are dropped, how the session instructions turn into
// events and stored state, and reachability.

#include "net/session/native_net_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/app/common_data_manager.h"
#include "core/app/gm.h"
#include "platform/memory_preferences.h"
#include "platform/platform.h"
#include "runtime/runtime.h"
#include "support/app_world.h"
#include "support/log_capture.h"
#include "support/scripted_peer.h"
#include "support/test_deployment.h"

namespace {

using Json = nlohmann::ordered_json;
using torv::LogLevel;
using torv::platform::NetworkReachability;

class SettableDevice : public torv::platform::IDeviceInfo {
 public:
  NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  std::string UniqueIdentifier() const override { return "unit-device"; }
  torv::platform::SystemLanguage Language() const override { return torv::platform::SystemLanguage::English; }
  bool IsNetReachable() const override { return reachability != NetworkReachability::NotReachable; }
  NetworkReachability Reachability() const override { return reachability; }
  std::string PlatformName() const override { return "Desktop"; }
  std::string AppVersion() const override { return "1.0.0"; }
  void OpenURL(const std::string&) override {}
  void ComposeMail(const std::string&, const std::string&, const std::string&) override {}
};

// Installed services outlive every case: the platform registry keeps plain pointers.
torv::platform::MemoryPreferences& Prefs() {
  static torv::platform::MemoryPreferences prefs;
  return prefs;
}
SettableDevice& Device() {
  static SettableDevice device;
  return device;
}

class NativeNetManagerTest : public torv::test::AppWorldTest {
 protected:
  NativeNetManagerTest() : AppWorldTest(5.0) {}
  void SetUp() override {
    Prefs().DeleteAll();
    Device().reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    torv::platform::Platform::Install(&Prefs(), nullptr, &Device());
    settings = torv::test::InstallTestDeployment();
    common = &rt->CreateObject("CommonDataManager").AddComponent<CommonDataManager>();
    nm = &PavoFramework::GM::NM();
    Log::EnableLog = true;  // the root manager silences logging; these cases read it
    Hook();
  }
  void TearDown() override {
    nm->Dispose();
    world.End();
    torv::DeploymentSettings::Uninstall();
  }

  void Hook() {
    auto record = [this](const char* name) { return [this, name] { events.push_back(name); }; };
    nm->onSuccessConnectServer.Add(record("connected")).AddTo(*nm);
    nm->onDisconnect.Add(record("disconnect")).AddTo(*nm);
    nm->onFailedReconnectServerServer.Add(record("failed")).AddTo(*nm);
    nm->onLoginedOther.Add(record("other.login")).AddTo(*nm);
    nm->onRequireUpgrade.Add(record("upgrade")).AddTo(*nm);
    nm->onNeedRestart.Add(record("restart")).AddTo(*nm);
    nm->OnBeaconShopFail.Add(record("beaconShopFail")).AddTo(*nm);
    nm->OnMachinelogoutCallBack.Add(record("machineLogout")).AddTo(*nm);
    nm->onFailRequest.Add([this](const std::string& msg) { events.push_back("fail:" + msg); }).AddTo(*nm);
    nm->OnSelfOfflineCallback.Add([this](const Json& d) { events.push_back("offline:" + d.dump()); }).AddTo(*nm);
    nm->OnSelfReLoginCallback.Add([this](const Json& d) { events.push_back("relogin:" + d.dump()); }).AddTo(*nm);
  }

  // An instruction handed over as the socket's receive worker does, dispatched next frame.
  void Deliver(const std::string& action, const std::string& message) {
    nm->SocketDataCallback(action, message);
    rt->Frame();
  }

  void SignInAs(int playerId) {
    auto user = std::make_shared<User>();
    user->SetCurrentPlayerId(playerId);
    common->SetUser(user);
  }

  bool FramesUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      rt->Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  torv::test::LogCapture logs;
  torv::DeploymentSettings settings;
  std::shared_ptr<torv::runtime::ManualClock> clock = world.clock;
  torv::runtime::Runtime* rt = &world.runtime;
  CommonDataManager* common = nullptr;
  NativeNetManager* nm = nullptr;
  std::vector<std::string> events;
};

TEST_F(NativeNetManagerTest, RequestsGoOutInTheEnvelopeOnBehalfOfTheRightPlayer) {
  torv::test::ScriptedPeer peer;
  torv::net::TBServerEntity route;
  route.ip = peer.Ip();
  route.port = peer.Port();
  route.tag = "route07";
  route.tokenId = "connect-token";
  nm->InitOnlineScocket(route);
  EXPECT_EQ(Prefs().GetString(NativeNetManager::kOnlineServerTag), "route07");
  ASSERT_TRUE(peer.WaitForClient());
  ASSERT_TRUE(peer.Send("connect.success", R"({"ret":1,"data":{"token":"session-1"}})"));
  ASSERT_TRUE(FramesUntil([&] { return nm->IsSocketConnected.Value(); }));

  nm->GetPlayerList();  // nobody signed in: player 0
  SignInAs(12);
  nm->GetCoupons(7);
  nm->SwitchPlayer(7, 9);  // on behalf of 7, whoever is current

  const std::string expected[] = {
      R"({"name":"player.list","id":0,"data":""})",
      R"({"name":"coupon.main","id":12,"data":"{\"shopId\":7}"})",
      R"({"name":"player.switch","id":7,"data":"{\"switchPlayerId\":9}"})",
  };
  for (const auto& message : expected) {
    const auto got = peer.WaitFor("zentra.app.action");
    ASSERT_TRUE(got.has_value()) << message;
    EXPECT_EQ(got->version, 1);
    EXPECT_EQ(got->message.value_or(""), message);
  }
}

TEST_F(NativeNetManagerTest, RequestsWithoutConnectionAreDroppedAndOddListsRefused) {
  nm->GetCoupons(7);
  EXPECT_FALSE(logs.Has(LogLevel::Info, "Send To Socket"));
  EXPECT_TRUE(logs.Has(LogLevel::Info, "call NativeNetManager:MakeSocketCall coupon.main"));

  // Accepted but without a worker (it broke and was disposed): built and logged, not sent.
  nm->IsSocketConnected.SetValue(true);
  nm->MakeSocketCall("player.card", {"playerId"});
  EXPECT_TRUE(logs.Has(LogLevel::Error, "sorry, wrong URL data lenght"));
  EXPECT_FALSE(logs.Has(LogLevel::Info, "Send To Socket"));
  nm->GetPlayerCard(3);
  EXPECT_TRUE(logs.Has(LogLevel::Info, "Send To Socket"));
}

TEST_F(NativeNetManagerTest, SendLinesMaskPasswordsAndPushTokens) {
  nm->IsSocketConnected.SetValue(true);
  static_cast<void>(nm->Login("ann@example.com", "hunter2-secret", "English"));
  nm->RegisterNotification("push-token-xyz");
  nm->RegisterUser("English", "device-abc", "ann@example.com", "second-secret");
  int sendLines = 0;
  for (const auto& line : logs.Lines()) {
    if (line.text.find("Send To Socket") == std::string::npos) continue;
    ++sendLines;
    for (const char* secret : {"hunter2-secret", "push-token-xyz", "second-secret", "device-abc"}) {
      EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
    }
  }
  EXPECT_EQ(sendLines, 3);
  EXPECT_TRUE(logs.Has(LogLevel::Info, "ann@example.com"));  // only secrets are masked
}

struct NoticeCase {
  const char* name;
  const char* data;
  std::vector<std::string> events;
  bool reconnecting;
};

TEST_F(NativeNetManagerTest, NoticesRaiseTheirEvents) {
  const NoticeCase cases[] = {
      {"rejected shop look-up", R"({"code":"beacon.shop","msg":"No shop here","action":"beacon.shop"})",
       {"beaconShopFail", "fail:No shop here"}, false},
      {"rejected request", R"({"code":"player.card","msg":"Not yours"})", {"fail:Not yours"}, false},
      {"no code", R"({"msg":"odd"})", {"fail:odd"}, false},
      {"restart", R"({"code":"restart","msg":"m"})", {"restart"}, false},
      {"connection lost", R"({"code":"distconnection","msg":"EOF"})",
       {R"(offline:{"code":"distconnection","msg":"EOF"})", "disconnect"}, true},
  };
  for (const auto& c : cases) {
    events.clear();
    nm->StopReconnect();
    rt->Frame();
    Deliver("notify", std::string(R"({"ret":1,"data":)") + c.data + "}");
    EXPECT_EQ(events, c.events) << c.name;
    EXPECT_EQ(nm->IsReconnecting.Value(), c.reconnecting) << c.name;
  }
}

TEST_F(NativeNetManagerTest, AcceptedConnectionEndsReconnectingAndResetsTheFailureCount) {
  Deliver("notify", R"({"ret":1,"data":{"code":"connect.fail"}})");
  Deliver("notify", R"({"ret":1,"data":{"code":"timeout"}})");
  EXPECT_EQ(nm->ConnectionTryCount(), 2);
  ASSERT_TRUE(nm->IsReconnecting.Value());
  events.clear();

  Deliver("connect.success", R"({"ret":1,"data":{"token":"s-1"}})");
  EXPECT_EQ(events, (std::vector<std::string>{R"(relogin:{"token":"s-1"})", "connected"}));
  EXPECT_TRUE(nm->IsSocketConnected.Value());
  EXPECT_FALSE(nm->IsReconnecting.Value());
  EXPECT_EQ(nm->ConnectionTryCount(), 0);
  EXPECT_TRUE(logs.Has(LogLevel::Info, "call NativeNetManager:MakeSocketCall zeapp.init"));

  // Outside a reconnect an accepted connection only says so.
  events.clear();
  Deliver("connect.success", R"({"ret":1,"data":{}})");
  EXPECT_EQ(events, std::vector<std::string>{"connected"});
  EXPECT_EQ(logs.Count(LogLevel::Info, "call NativeNetManager:MakeSocketCall zeapp.init"), 1);
}

TEST_F(NativeNetManagerTest, SignInReplyKeepsTheAccountAndEndsReconnecting) {
  nm->IsReconnecting.SetValue(true);
  Deliver("user.login.back", R"({"ret":0,"data":{"msg":"no"}})");
  EXPECT_FALSE(nm->IsReconnecting.Value());
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(Prefs().HasKey(NativeNetManager::kAutoLogin));

  Deliver("user.login.back", R"({"ret":1,"data":{"player":{"torvId":"TV-1","playerId":5,"nickname":"Ann"}}})");
  EXPECT_EQ(PavoFramework::GM::DBM().Account.torvId, "TV-1");
  EXPECT_EQ(PavoFramework::GM::DBM().Account.playerId, 5);
  EXPECT_TRUE(Prefs().GetBool(NativeNetManager::kAutoLogin));
  EXPECT_TRUE(Prefs().HasKey(NativeNetManager::kLastLoginTime));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_TRUE(events[0].starts_with("relogin:")) << events[0];
}

TEST_F(NativeNetManagerTest, MachineLogoutPushClearsTheMachineLoginMarker) {
  Prefs().SetString("IsLogin", "LOGIN");
  Deliver("zentra.player.logout.push", R"({"ret":1,"data":{}})");
  EXPECT_EQ(Prefs().GetString("IsLogin", "unset"), "");
  EXPECT_EQ(events, std::vector<std::string>{"machineLogout"});
}

TEST_F(NativeNetManagerTest, OnlyAMandatoryVersionForcesTheUpgrade) {
  const std::pair<const char*, bool> pushes[] = {
      {R"({"ret":1,"data":{"verStatus":"upgrade_must"}})", true},
      {R"({"ret":1,"data":{"verStatus":"upgrade"}})", false},
      {R"({"ret":1,"data":{"verStatus":"nomal"}})", false},
  };
  for (const auto& [message, upgrade] : pushes) {
    events.clear();
    Deliver("zeapp.version.push", message);
    EXPECT_EQ(events.size(), upgrade ? 1u : 0u) << message;
  }

  // The other version reply also retires this session manager; the next one is new.
  events.clear();
  Deliver("version.back", R"({"ret":1,"data":{"verStatus":"nomal"}})");
  EXPECT_TRUE(events.empty());
  const auto old = nm->GetRef<NativeNetManager>();
  Deliver("version.back", R"({"ret":1,"data":{"verStatus":"upgrade"}})");
  EXPECT_EQ(events, std::vector<std::string>{"upgrade"});
  EXPECT_TRUE(logs.Has(LogLevel::Warning, "you have to upgrade application now!"));
  rt->Frame();
  EXPECT_FALSE(old.IsAlive());
  nm = &PavoFramework::GM::NM();
  EXPECT_TRUE(nm->GetRef<NativeNetManager>().IsUsable());
  EXPECT_EQ(nm->Object().Name(), "CloudNetManager");
}

TEST_F(NativeNetManagerTest, VersionCheckHandsOverTheWholeReply) {
  nm->IsSocketConnected.SetValue(true);
  std::vector<Json> replies;
  auto subscription = nm->CheckAppVersion(1300).Subscribe([&](const Json& r) { replies.push_back(r); });
  Deliver("user.login.back", R"({"ret":1,"data":{}})");
  Deliver("zeapp.version.back", R"({"ret":1,"data":{"verStatus":"nomal"}})");
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0], Json::parse(R"({"ret":1,"data":{"verStatus":"nomal"}})"));
  subscription.Dispose();
}

TEST_F(NativeNetManagerTest, ReachabilityComesFromThePlatform) {
  const std::pair<NetworkReachability, bool> cases[] = {
      {NetworkReachability::NotReachable, false},
      {NetworkReachability::ReachableViaCarrierDataNetwork, true},
      {NetworkReachability::ReachableViaLocalAreaNetwork, true},
  };
  for (const auto& [kind, reachable] : cases) {
    Device().reachability = kind;
    EXPECT_EQ(nm->IsNetReachable(), reachable);
    EXPECT_EQ(nm->mCurrentNetworkType, kind);
  }
}

}  // namespace
