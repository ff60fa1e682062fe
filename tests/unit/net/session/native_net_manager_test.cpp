// The session manager on a manual-clock runtime with a scripted socket worker in place of the
// real one: what it queues on the worker, when requests are dropped, how the session
// instructions turn into events and stored state, the reconnect rounds, and reachability.
// One case keeps the real worker against a scripted peer on loopback, for the bytes on the wire.

#include "net/session/native_net_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "root/common_data_manager.h"
#include "root/gm.h"
#include "root/db_manager.h"
#include "platform/memory_preferences.h"
#include "platform/platform.h"
#include "runtime/runtime.h"
#include "support/fake_socket_worker.h"
#include "support/test_phone.h"
#include "support/app_world.h"
#include "support/log_capture.h"
#include "support/observed_socket_workers.h"
#include "support/scripted_peer.h"
#include "support/test_deployment.h"

namespace {

using Json = nlohmann::ordered_json;
using torv::LogLevel;
using torv::platform::NetworkReachability;
using torv::test::FakeSocketWorker;

// The references lead to the same objects that SetUp installs as the platform, so a test can
// arrange what the session reads and see what it has stored.
torv::platform::MemoryPreferences& Prefs() { return torv::test::TestPreferences(); }
torv::test::TestDevice& Device() { return torv::test::TestPhoneDevice(); }

// One entry of the server list given to ParseServerData. Only tag and port differ between routes,
// so tests recognise the chosen route by its port. The address comes from a range reserved for
// documentation.
Json Route(const std::string& tag, int port) {
  return Json{{"port", port}, {"status", 0}, {"tag", tag}, {"name", tag}, {"ip", "192.0.2.7"}, {"group", "JP"},
              {"authCode", ""}};
}

class NativeNetManagerTest : public torv::test::AppWorldTest {
 protected:
  NativeNetManagerTest() : AppWorldTest(5.0) {}
  void SetUp() override {
    // A route tag or sign-in marker left by an earlier test would change which route is picked and
    // what counts as stored, so the preferences are emptied first.
    Prefs().DeleteAll();
    Device().reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    torv::platform::Platform::Install(&Prefs(), nullptr, &Device());
    settings = torv::test::InstallTestDeployment();
    common = &rt->CreateObject("CommonDataManager").AddComponent<CommonDataManager>();
    // Fetched after the platform, the settings and the common data are in place. The fake workers
    // are attached right afterwards, before any test can connect.
    nm = &PavoFramework::GM::NM();
    workers = std::make_unique<torv::test::FakeSocketWorkers>(*nm);
    Log::EnableLog = true;  // the root manager silences logging; these cases read it
    Hook();
  }
  void TearDown() override {
    // The session is disposed while its runtime and settings still exist. The pointer must name
    // the live manager at this point, so a test that replaces the manager has to update it.
    nm->Dispose();
    world.End();
    torv::DeploymentSettings::Uninstall();
  }

  // The subscriptions are tied to this one manager and end with it. A manager created later in the
  // same test is not recorded unless it is hooked again.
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

  // Starts an attempt and returns its worker, which is still connecting until the test calls
  // Accept. The reference is good only while that attempt lasts: a lost connection or a new route
  // disposes the worker.
  FakeSocketWorker& ConnectTo(const std::string& tag, int port = 4000) {
    torv::net::TBServerEntity route;
    route.ip = "192.0.2.7";
    route.port = port;
    route.tag = tag;
    route.tokenId = "connect-token";
    nm->InitOnlineScocket(route);
    return *workers->Latest();
  }

  // Two frames without moving the clock: the worker's hand-over, then the session's dispatch.
  void HandOver() {
    rt->Frame();
    rt->Frame();
  }

  // Also serves as the tolerance for measured times, since the clock moves in whole frames.
  static constexpr double kFrame = torv::runtime::Runtime::kAdvanceStep;

  // Runs frames until the session starts its next connection attempt; the app time that took.
  double UntilNextAttempt() {
    // An attempt is noticed by the growing number of workers made. The 60 s limit ends the loop if
    // the session has stopped trying, and the caller's time check then fails.
    const int made = workers->Made();
    const double start = clock->RealTime();
    while (workers->Made() == made && clock->RealTime() - start < 60.0) rt->Advance(kFrame);
    return clock->RealTime() - start;
  }

  // Sets the current player directly, without a sign-in request, so the worker's list of sent
  // instructions stays untouched.
  void SignInAs(int playerId) {
    auto user = std::make_shared<User>();
    user->SetCurrentPlayerId(playerId);
    common->SetUser(user);
  }

  // Declared first among the fixture's own members, so it already captures while SetUp runs.
  torv::test::LogCapture logs;
  torv::DeploymentSettings settings;
  std::shared_ptr<torv::runtime::ManualClock> clock = world.clock;
  torv::runtime::Runtime* rt = &world.runtime;
  CommonDataManager* common = nullptr;
  NativeNetManager* nm = nullptr;
  std::unique_ptr<torv::test::FakeSocketWorkers> workers;
  std::vector<std::string> events;
};

TEST_F(NativeNetManagerTest, RequestsGoOutInTheEnvelopeOnBehalfOfTheRightPlayer) {
  FakeSocketWorker& worker = ConnectTo("route07", 4107);
  // The tag is saved as soon as the attempt starts; the worker has not been accepted yet.
  EXPECT_EQ(Prefs().GetString(NativeNetManager::kOnlineServerTag), "route07");
  EXPECT_EQ(worker.Ip(), "192.0.2.7");
  EXPECT_EQ(worker.Port(), 4107);
  EXPECT_EQ(worker.Token(), "connect-token");

  nm->GetPlayerList();  // nobody signed in: player 0
  SignInAs(12);
  nm->GetCoupons(7);
  nm->SwitchPlayer(7, 9);  // on behalf of 7, whoever is current

  // The parameters travel as JSON text inside the JSON envelope, hence the escaped quotes, and a
  // request without parameters carries an empty text instead of an empty object. The id is 0 with
  // nobody signed in, 12 for the current player, and 7 where the call names the player itself
  // although 12 is current.
  const std::string expected[] = {
      R"({"name":"player.list","id":0,"data":""})",
      R"({"name":"coupon.main","id":12,"data":"{\"shopId\":7}"})",
      R"({"name":"player.switch","id":7,"data":"{\"switchPlayerId\":9}"})",
  };
  const auto& sent = worker.SentInstructions();
  ASSERT_EQ(sent.size(), std::size(expected));
  for (std::size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(sent[i].action, "zentra.app.action");
    EXPECT_EQ(sent[i].data, expected[i]);
  }
}

// The real worker, for what only it does: the envelope framed on a real connection, and its
// hand-over of the accepted connection from its own threads.
TEST_F(NativeNetManagerTest, TheRealWorkerCarriesTheEnvelopeOverLoopback) {
  torv::test::ScriptedPeer peer;
  torv::test::ObservedSocketWorkers sockets;
  // Replaces the fake workers that SetUp attached, so the next connection opens a real socket.
  sockets.InstallOn(*nm);
  torv::net::TBServerEntity route;
  route.ip = peer.Ip();
  route.port = peer.Port();
  route.tag = "route07";
  route.tokenId = "connect-token";
  nm->InitOnlineScocket(route);
  ASSERT_TRUE(peer.WaitForClient());
  ASSERT_TRUE(peer.Send("connect.success", R"({"ret":1,"data":{"token":"session-1"}})"));
  // The worker delivers from its own threads, so the test waits in real time until the hand-over
  // has happened. After that, a single frame is enough to dispatch it, where the fake worker needs
  // two.
  ASSERT_EQ(sockets.WaitForDeliveries(0, std::chrono::seconds(3)), 1u);
  rt->Frame();
  EXPECT_EQ(events, std::vector<std::string>{"connected"});
  EXPECT_TRUE(nm->IsSocketConnected.Value());

  SignInAs(12);
  nm->GetCoupons(7);
  const auto got = peer.WaitFor("zentra.app.action");
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->version, 1);
  // The same text that the fake worker is expected to receive for this request.
  EXPECT_EQ(got->message.value_or(""), R"({"name":"coupon.main","id":12,"data":"{\"shopId\":7}"})");
}

TEST_F(NativeNetManagerTest, RequestsNeedAWorkerOrAnAcceptedConnectionAndAnEvenList) {
  // Neither: dropped before anything is built.
  nm->GetCoupons(7);
  // The call is logged by name before the connection is checked, so this line appears even for a
  // request that is then dropped.
  EXPECT_TRUE(logs.Has(LogLevel::Info, "call NativeNetManager:MakeSocketCall coupon.main"));
  EXPECT_FALSE(logs.Has(LogLevel::Info, "Send To Socket"));

  // Accepted, but the worker broke and was disposed: built and logged, with nothing to carry it.
  nm->IsSocketConnected.SetValue(true);
  nm->GetPlayerCard(3);
  EXPECT_TRUE(logs.Has(LogLevel::Info, "Send To Socket"));
  nm->IsSocketConnected.SetValue(false);
  EXPECT_EQ(workers->Made(), 0);

  // A worker still connecting takes requests; an odd list is refused before it gets there.
  FakeSocketWorker& worker = ConnectTo("route07");
  nm->GetPlayerCard(3);
  // A name without its value makes the list odd. The list of sent names below still holds only the
  // earlier, complete request.
  nm->MakeSocketCall("player.card", {"playerId"});
  EXPECT_TRUE(logs.Has(LogLevel::Error, "sorry, wrong URL data lenght"));
  EXPECT_EQ(worker.SentNames(), std::vector<std::string>{"player.card"});
}

TEST_F(NativeNetManagerTest, SecretsReachTheWorkerButNotTheLog) {
  FakeSocketWorker& worker = ConnectTo("route07");
  // The result is dropped on purpose: the request goes out even though nobody subscribes to the
  // reply.
  static_cast<void>(nm->Login("ann@example.com", "hunter2-secret", "English"));
  nm->RegisterNotification("push-token-xyz");
  nm->RegisterUser("English", "device-abc", "ann@example.com", "second-secret");

  ASSERT_EQ(worker.SentInstructions().size(), 3u);
  EXPECT_EQ(worker.SentInstructions()[0].envelope->params["password"], "hunter2-secret");
  EXPECT_EQ(worker.SentInstructions()[1].envelope->params["deviceToken"], "push-token-xyz");
  int sendLines = 0;
  for (const auto& line : logs.Lines()) {
    // Only the lines that print the outgoing envelope are examined here, as they are the ones that
    // contain the parameters.
    if (line.text.find("Send To Socket") == std::string::npos) continue;
    ++sendLines;
    for (const char* secret : {"hunter2-secret", "push-token-xyz", "second-secret", "device-abc"}) {
      EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
    }
  }
  // One line for each of the three requests. Without this count, the loop would also pass if the
  // sending had not been logged.
  EXPECT_EQ(sendLines, 3);
  EXPECT_TRUE(logs.Has(LogLevel::Info, "ann@example.com"));  // only secrets are masked
}

struct NoticeCase {
  const char* name;
  const char* data;
  std::vector<std::string> events;
  bool reconnecting;
};

// A rejection raises the failure event with its message, and a rejected shop look-up raises its
// own event before that. A restart notice raises only the restart event and drops its message. A
// lost connection reports offline before disconnect and is the one notice here that starts
// reconnecting. Keep that row last, since the rows before it expect a session that is not
// reconnecting.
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
    SCOPED_TRACE(c.name);
    events.clear();
    // Each row begins with a new attempt, so its notice comes from a worker that no earlier row
    // has used.
    FakeSocketWorker& worker = ConnectTo("route07");
    worker.Push("notify", std::string(R"({"ret":1,"data":)") + c.data + "}");
    HandOver();
    EXPECT_EQ(events, c.events);
    EXPECT_EQ(nm->IsReconnecting.Value(), c.reconnecting);
  }
}

TEST_F(NativeNetManagerTest, RepliesArriveOnALaterFrameThanTheRequest) {
  FakeSocketWorker& worker = ConnectTo("route07");
  worker.Answer("zeapp.version", R"({"ret":1,"data":{"verStatus":"nomal"}})");
  std::vector<Json> replies;
  // The answer needs two frames, so a caller that subscribes right after the request, within the
  // same frame, does not miss it.
  auto subscription = nm->CheckAppVersion(1300).Subscribe([&](const Json& r) { replies.push_back(r); });
  EXPECT_TRUE(replies.empty()) << "nothing is answered inside the request";
  rt->Frame();
  EXPECT_TRUE(replies.empty()) << "the worker's hand-over is dispatched a frame later";
  rt->Frame();
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0], Json::parse(R"({"ret":1,"data":{"verStatus":"nomal"}})"));
  // The version goes out as a number, not as text.
  EXPECT_EQ(worker.SentInstructions()[0].envelope->params, Json::parse(R"({"version":1300})"));
  subscription.Dispose();
}

// The sign-in reply arrives at once and the version reply after 0.5 s. After 0.4 s the first has
// been dispatched and must not have reached this subscriber; at 0.6 s the awaited one has.
TEST_F(NativeNetManagerTest, VersionCheckHearsOnlyItsOwnReply) {
  FakeSocketWorker& worker = ConnectTo("route07");
  worker.Answer("zeapp.version", {"zeapp.version.back", R"({"ret":1,"data":{"verStatus":"upgrade"}})", 0.5});
  std::vector<Json> replies;
  auto subscription = nm->CheckAppVersion(1300).Subscribe([&](const Json& r) { replies.push_back(r); });
  worker.Push("user.login.back", R"({"ret":1,"data":{}})");
  rt->Advance(0.4);
  EXPECT_TRUE(replies.empty());
  rt->Advance(0.2);
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0]["data"]["verStatus"], "upgrade");
  subscription.Dispose();
}

TEST_F(NativeNetManagerTest, SignInReplyKeepsTheAccountOnlyWhenItHasAPlayer) {
  FakeSocketWorker& worker = ConnectTo("route07");
  worker.Accept();
  HandOver();

  // Refused: the caller hears an error, reconnecting ends, nothing is kept.
  worker.Answer("user.login", R"({"ret":0,"data":{"msg":"no"}})");
  // Set by hand so that the refusal has something to end; the worker itself was accepted normally.
  nm->IsReconnecting.SetValue(true);
  bool refused = false;
  auto first = nm->Login("ann@example.com", "wrong", "English")
                   .Subscribe([](const Json&) {}, [&](std::exception_ptr) { refused = true; });
  HandOver();
  EXPECT_TRUE(refused);
  EXPECT_FALSE(nm->IsReconnecting.Value());
  EXPECT_FALSE(Prefs().HasKey(NativeNetManager::kAutoLogin));
  first.Dispose();

  // Removes what the accepted connection and the refused sign-in have recorded, so the count below
  // covers only the second sign-in.
  events.clear();
  worker.Answer("user.login", R"({"ret":1,"data":{"player":{"torvId":"TV-1","playerId":5,"nickname":"Ann"}}})");
  std::vector<Json> replies;
  auto second = nm->Login("ann@example.com", "right", "English").First().Subscribe([&](const Json& r) {
    replies.push_back(r);
  });
  HandOver();
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0]["data"]["player"]["playerId"], 5);
  // The account, the automatic sign-in flag and the sign-in time are kept by the session itself,
  // not by the subscriber, which only collects the reply.
  EXPECT_EQ(PavoFramework::GM::DBM().Account.torvId, "TV-1");
  EXPECT_EQ(PavoFramework::GM::DBM().Account.playerId, 5);
  EXPECT_TRUE(Prefs().GetBool(NativeNetManager::kAutoLogin));
  EXPECT_TRUE(Prefs().HasKey(NativeNetManager::kLastLoginTime));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_TRUE(events[0].starts_with("relogin:")) << events[0];
  second.Dispose();
}

// Every round: the worker disposed, 1 s, the route with the saved tag, 6 s for an outcome.
// Four failures in a row are reported as disconnects, the fifth as the final failure; the
// loop goes on, and the connection that is finally accepted is announced before anyone hears
// of it.
TEST_F(NativeNetManagerTest, ReconnectRoundsTryTheSavedRouteUntilOneIsAccepted) {
  // With no saved tag, the first route in the list is taken. The token arrives as the number 9 and
  // is handed to the worker as text.
  nm->ParseServerData(Json{{"servers", Json::array({Route("route02", 4002), Route("route03", 4003)})},
                           {"tokenid", 9}});
  ASSERT_EQ(workers->Made(), 1);
  EXPECT_EQ(workers->Latest()->Port(), 4002);
  EXPECT_EQ(workers->Latest()->Token(), "9");
  workers->Latest()->Accept();
  HandOver();
  EXPECT_EQ(events, std::vector<std::string>{"connected"});
  EXPECT_TRUE(workers->Latest()->SentInstructions().empty()) << "a first connection announces nothing";

  nm->ServerTag("route03");  // say, the route of the app's previous run
  events.clear();
  workers->Latest()->Fail("distconnection", "EOF");
  HandOver();
  EXPECT_EQ(workers->Latest(), nullptr) << "the broken attempt's worker is gone";
  // The clock stood still during the hand-over, so this measures only the pause of 1 s. The next
  // worker gets port 4003, because the saved tag now names the second route.
  EXPECT_NEAR(UntilNextAttempt(), 1.0, kFrame);
  EXPECT_EQ(workers->Latest()->Port(), 4003);

  // An attempt that says nothing is given up when the round's wait is over; a failure notice
  // does not cut the round short either.
  EXPECT_NEAR(UntilNextAttempt(), 7.0, kFrame);
  // The lost connection was failure 1, and the silent attempt raised no event and was not counted,
  // so the loop goes on from 2. Failures 2 to 4 each report offline and disconnect, while the
  // fifth reports only the final failure. Each notice arrives at the start of its round, so the
  // full 7 s still pass.
  for (int failure = 2; failure <= 5; ++failure) {
    workers->Latest()->Fail("connect.fail");
    HandOver();
    EXPECT_NEAR(UntilNextAttempt(), 7.0, kFrame) << failure;
  }
  // The first connection, one attempt after the loss, one after the silent attempt and one after
  // each of the four failure notices make 7.
  ASSERT_EQ(workers->Made(), 7);
  EXPECT_EQ(nm->ConnectionTryCount(), 5);
  const std::vector<std::string> expected{R"(offline:{"code":"distconnection","msg":"EOF"})",
                                          "disconnect",
                                          R"(offline:{"code":"connect.fail","msg":""})",
                                          "disconnect",
                                          R"(offline:{"code":"connect.fail","msg":""})",
                                          "disconnect",
                                          R"(offline:{"code":"connect.fail","msg":""})",
                                          "disconnect",
                                          "failed"};
  EXPECT_EQ(events, expected);
  EXPECT_TRUE(nm->IsReconnecting.Value());

  events.clear();
  FakeSocketWorker& last = *workers->Latest();
  std::vector<std::string> sentWhenConnected;
  // Takes a copy of the sent names at the moment the event is raised. Looking only afterwards
  // could not show that the announcement went out before the listeners were told.
  const torv::rx::Disposable onConnect = nm->onSuccessConnectServer.Add([&] { sentWhenConnected = last.SentNames(); });
  last.Accept(R"({"ret":1,"data":{"token":"s-1"}})");
  HandOver();
  EXPECT_EQ(sentWhenConnected, std::vector<std::string>{"zeapp.init"});
  EXPECT_EQ(events, (std::vector<std::string>{R"(relogin:{"token":"s-1"})", "connected"}));
  EXPECT_EQ(nm->ConnectionTryCount(), 0);
  EXPECT_FALSE(nm->IsReconnecting.Value());
  // Long enough for two more rounds of 7 s, had the loop not stopped.
  rt->Advance(20.0);
  EXPECT_EQ(workers->Made(), 7) << "no round after the accepted connection";
}

TEST_F(NativeNetManagerTest, ANewRouteReplacesTheAttemptInFlight) {
  FakeSocketWorker& first = ConnectTo("route02", 4002);
  // The acceptance is due after 0.5 s but the attempt is replaced before that. Advancing by 1 s
  // passes the due time, so an acceptance that was still delivered would be recorded. The first
  // worker must not be used after the second connection is started.
  first.Accept("{\"ret\":1,\"data\":{}}", 0.5);
  ConnectTo("route03", 4003);
  rt->Advance(1.0);
  EXPECT_TRUE(events.empty()) << "the replaced attempt delivers nothing";
  EXPECT_EQ(workers->Made(), 2);
  EXPECT_EQ(workers->Latest()->Port(), 4003);
}

TEST_F(NativeNetManagerTest, MachineLogoutPushClearsTheMachineLoginMarker) {
  Prefs().SetString("IsLogin", "LOGIN");
  ConnectTo("route07").Push("zentra.player.logout.push", R"({"ret":1,"data":{}})");
  HandOver();
  // The fallback differs from the expected empty text, so this shows that the marker is stored as
  // empty and has not been removed.
  EXPECT_EQ(Prefs().GetString("IsLogin", "unset"), "");
  EXPECT_EQ(events, std::vector<std::string>{"machineLogout"});
}

// On the pushed message, only upgrade_must raises the event, and a plain upgrade is ignored. On
// version.back, by contrast, a plain upgrade is enough.
TEST_F(NativeNetManagerTest, OnlyAMandatoryVersionForcesTheUpgrade) {
  FakeSocketWorker& worker = ConnectTo("route07");
  const std::pair<const char*, bool> pushes[] = {
      {R"({"ret":1,"data":{"verStatus":"upgrade_must"}})", true},
      {R"({"ret":1,"data":{"verStatus":"upgrade"}})", false},
      {R"({"ret":1,"data":{"verStatus":"nomal"}})", false},
  };
  for (const auto& [message, upgrade] : pushes) {
    events.clear();
    worker.Push("zeapp.version.push", message);
    HandOver();
    EXPECT_EQ(events.size(), upgrade ? 1u : 0u) << message;
  }

  // The other version reply also retires this session manager; the next one is new.
  events.clear();
  worker.Push("version.back", R"({"ret":1,"data":{"verStatus":"nomal"}})");
  HandOver();
  EXPECT_TRUE(events.empty());
  // Taken while the manager is still alive. The plain pointer must not be used once the manager is
  // gone, whereas this reference can still be asked.
  const auto old = nm->GetRef<NativeNetManager>();
  worker.Push("version.back", R"({"ret":1,"data":{"verStatus":"upgrade"}})");
  HandOver();
  EXPECT_EQ(events, std::vector<std::string>{"upgrade"});
  EXPECT_TRUE(logs.Has(LogLevel::Warning, "you have to upgrade application now!"));
  rt->Frame();
  EXPECT_FALSE(old.IsAlive());
  EXPECT_EQ(workers->Latest(), nullptr) << "its worker went with it";
  // Asking for the manager again creates a new one. The member has to be updated because TearDown
  // disposes whatever it points to.
  nm = &PavoFramework::GM::NM();
  EXPECT_TRUE(nm->GetRef<NativeNetManager>().IsUsable());
  EXPECT_EQ(nm->Object().Name(), "CloudNetManager");
}

TEST_F(NativeNetManagerTest, ReachabilityComesFromThePlatform) {
  const std::pair<NetworkReachability, bool> cases[] = {
      {NetworkReachability::NotReachable, false},
      {NetworkReachability::ReachableViaCarrierDataNetwork, true},
      {NetworkReachability::ReachableViaLocalAreaNetwork, true},
  };
  // The stored kind is read only after the question has been asked. Carrier data and the local
  // network both count as reachable, so the kind is what tells them apart.
  for (const auto& [kind, reachable] : cases) {
    Device().reachability = kind;
    EXPECT_EQ(nm->IsNetReachable(), reachable);
    EXPECT_EQ(nm->mCurrentNetworkType, kind);
  }
}

}  // namespace
