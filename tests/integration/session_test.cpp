// The session manager and the connection service against the devserver: routes from the
// gateway or the stored list, connecting, signing in over the socket, the failure count and
// the reconnect loop, sign-in elsewhere.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/session/local_date_time.h"
#include "root/db_manager.h"
#include "net/session/server_route_cache.h"
#include "session_fixture.h"
#include "support/http_test_server.h"

namespace torv::integration {
namespace {

using Cache = net::ServerRouteCache;

class SessionTest : public SessionFixture {};

TEST_F(SessionTest, FirstRunAsksTheGatewayAndTheNextStartUsesTheStoredRoutes) {
  ASSERT_FALSE(prefs.HasKey(Cache::kServerNodes));
  ASSERT_TRUE(Connect());
  EXPECT_TRUE(nm->IsSocketConnected.Value());
  EXPECT_EQ(nm->ServerTag(), "route02");

  const std::string stored = prefs.GetString(Cache::kServerNodes);
  const Json storedData = Json::parse(stored);
  ASSERT_EQ(storedData["servers"].size(), 1u);
  EXPECT_EQ(storedData["servers"][0]["port"], server->SocketPort());
  // Every route carries the gateway's token.
  ASSERT_EQ(nm->ServerList().size(), 1u);
  EXPECT_EQ(nm->ServerList()[0].tokenId, storedData["tokenid"].get<std::string>());
  const auto storedAt = net::ParseLocalDateTime(prefs.GetString(Cache::kLastGetServerNodeTime));
  ASSERT_TRUE(storedAt.has_value());
  EXPECT_LT(std::chrono::abs(std::chrono::system_clock::now() - *storedAt), std::chrono::minutes(1));
  EXPECT_FALSE(logs.Has(LogLevel::Info, "本地服务器数据"));

  RestartManager();
  ASSERT_TRUE(Connect());
  EXPECT_TRUE(logs.Has(LogLevel::Info, "本地服务器数据"));
  // The gateway hands out a new token with every reply: an unchanged list means no request.
  EXPECT_EQ(prefs.GetString(Cache::kServerNodes), stored);
  // The first start's connection ends with it; the server notices in its own time.
  EXPECT_TRUE(PumpUntil([&] { return server->Sessions().size() == 1u; })) << server->Sessions().size();
}

TEST_F(SessionTest, UnreachableGatewayFallsBackToTheStoredRoutes) {
  net::HttpRequester::Options unreachable;
  unreachable.apiBase = "http://127.0.0.1:" + std::to_string(test::HttpTestServer::UnusedLoopbackPort()) +
                        "/Torvboard/inter/";
  unreachable.timeoutSeconds = 3.0;

  // Nothing stored and no gateway: nothing to connect to, and nothing breaks.
  nm->ConfigureHttp(nullptr, unreachable);
  nm->GetServers();
  ASSERT_TRUE(PumpUntil([&] { return nm->Http().PendingCount() == 0; }));
  ASSERT_TRUE(PassTime(1.0));
  EXPECT_FALSE(nm->Socket());
  EXPECT_TRUE(nm->ServerList().empty());

  nm->ConfigureHttp(nullptr);
  ASSERT_TRUE(Connect());
  const std::string stored = prefs.GetString(Cache::kServerNodes);

  // Two hours later the list is due for a refresh, but the gateway is gone.
  prefs.SetString(Cache::kLastGetServerNodeTime,
                  net::FormatLocalDateTime(std::chrono::system_clock::now() - std::chrono::hours(2)));
  RestartManager();
  nm->ConfigureHttp(nullptr, unreachable);
  ASSERT_TRUE(Connect());
  EXPECT_TRUE(logs.Has(LogLevel::Warning, "gateway unreachable; using the stored server list"));
  EXPECT_EQ(prefs.GetString(Cache::kServerNodes), stored);
}

TEST_F(SessionTest, StaleStoredRoutesAreFetchedAgain) {
  ASSERT_TRUE(Connect());
  const std::string first = prefs.GetString(Cache::kServerNodes);
  prefs.SetString(Cache::kLastGetServerNodeTime,
                  net::FormatLocalDateTime(std::chrono::system_clock::now() - std::chrono::hours(2)));
  RestartManager();
  ASSERT_TRUE(Connect());
  EXPECT_NE(prefs.GetString(Cache::kServerNodes), first);
  const auto storedAt = net::ParseLocalDateTime(prefs.GetString(Cache::kLastGetServerNodeTime));
  ASSERT_TRUE(storedAt.has_value());
  EXPECT_LT(std::chrono::abs(std::chrono::system_clock::now() - *storedAt), std::chrono::minutes(1));
}

// A devserver started again on new ports leaves a fresh stored list that names a dead route.
TEST_F(SessionTest, DeadStoredRouteIsReplacedByTheGatewaysBeforeTheNextAttempt) {
  ASSERT_TRUE(Connect());
  Json stale = Json::parse(prefs.GetString(Cache::kServerNodes));
  const int deadPort = test::HttpTestServer::UnusedLoopbackPort();
  stale["servers"][0]["port"] = deadPort;
  Cache::Store(stale);
  ASSERT_TRUE(Cache::IsFresh());

  RestartManager();
  const int attemptsBefore = sockets.Attempts();
  ASSERT_TRUE(Connect());
  EXPECT_TRUE(logs.Has(LogLevel::Info, "本地服务器数据"));
  // One failed try on the stored route, then the gateway's route: one disconnect, no final
  // failure, and the list now stored is the gateway's.
  EXPECT_EQ(sockets.Attempts() - attemptsBefore, 2);
  EXPECT_EQ(Count("disconnect"), 1);
  EXPECT_EQ(Count("failed"), 0);
  const Json stored = Json::parse(prefs.GetString(Cache::kServerNodes));
  EXPECT_EQ(stored["servers"][0]["port"], server->SocketPort());
  EXPECT_TRUE(Cache::IsFresh());
}

// The same after the final failure: a gateway that knows no more than the dead route keeps
// failing, and Retry (a new connect) asks it again instead of retrying the stored list alone.
TEST_F(SessionTest, RetryAfterTheFinalFailureAsksTheGatewayAgain) {
  test::HttpTestServer gateway;
  const int deadPort = test::HttpTestServer::UnusedLoopbackPort();
  auto reply = [&](int port) {
    const Json route{{"port", port}, {"status", 0}, {"tag", "route02"}, {"name", "main"},
                     {"ip", "127.0.0.1"}, {"group", "JP"}, {"authCode", ""}};
    return Json{{"result", 1}, {"data", {{"servers", Json::array({route})}, {"tokenid", "t-1"}}}}.dump();
  };
  gateway.SetJsonReply("/Torvboard/inter/gateway/routes", reply(deadPort));
  net::HttpRequester::Options options;
  options.apiBase = gateway.BaseUrl() + "Torvboard/inter/";
  nm->ConfigureHttp(nullptr, options);
  Cache::Store(Json::parse(reply(deadPort))["data"]);

  ServerConnectionService& service = ServerConnectionService::Instance();
  int failed = 0;
  rx::CompositeDisposable subs;
  service.OnConnectedFailed.Subscribe([&](const rx::Unit&) { ++failed; }).AddTo(subs);
  service.ConnectToServer();
  ASSERT_TRUE(PumpUntil([&] { return failed == 1; }));
  EXPECT_EQ(Count("connected"), 0);
  EXPECT_FALSE(gateway.Requests().empty());

  gateway.SetJsonReply("/Torvboard/inter/gateway/routes", reply(server->SocketPort()));
  service.ConnectToServer();
  ASSERT_TRUE(PumpUntil([&] { return Count("connected") == 1; }));
  EXPECT_EQ(Json::parse(prefs.GetString(Cache::kServerNodes))["servers"][0]["port"], server->SocketPort());
}

TEST_F(SessionTest, GatewayReplyWithOnlyTheReservedRouteConnectsNothingAndFailsLikeADeadServer) {
  test::HttpTestServer gateway;
  const Json route{{"port", server->SocketPort()}, {"status", 0},   {"tag", "route01"}, {"name", "reserved"},
                   {"ip", "127.0.0.1"},          {"group", "JP"}, {"authCode", ""}};
  gateway.SetJsonReply("/Torvboard/inter/gateway/routes",
                       Json{{"result", 1}, {"data", {{"servers", Json::array({route})}, {"tokenid", "t-1"}}}}.dump());
  net::HttpRequester::Options options;
  options.apiBase = gateway.BaseUrl() + "Torvboard/inter/";
  nm->ConfigureHttp(nullptr, options);

  nm->GetServers();
  ASSERT_TRUE(PumpUntil([&] { return nm->Http().PendingCount() == 0; }));
  EXPECT_EQ(Count("disconnect"), 1);
  EXPECT_TRUE(nm->ServerList().empty());
  EXPECT_FALSE(nm->Socket());
  // Nothing usable is kept, so the next round and the next start ask the gateway again.
  EXPECT_FALSE(prefs.HasKey(Cache::kServerNodes));

  // Whoever waits for the connection hears of it as of a server that never answers: the
  // gateway is asked once a round, and the fifth failure is announced.
  ASSERT_TRUE(PumpUntil([&] { return Count("failed") == 1; }));
  EXPECT_EQ(Count("disconnect"), 4);
  EXPECT_EQ(gateway.Requests().size(), 5u);
  EXPECT_EQ(sockets.Attempts(), 0);
  EXPECT_TRUE(server->Sessions().empty());
}

TEST_F(SessionTest, UnreachableGatewayWithNoStoredListFailsAfterFiveRounds) {
  net::HttpRequester::Options options;
  options.apiBase = "http://127.0.0.1:1/Torvboard/inter/";  // nothing listens on port 1
  nm->ConfigureHttp(nullptr, options);
  ServerConnectionService& service = ServerConnectionService::Instance();
  int failed = 0;
  rx::CompositeDisposable subs;
  service.OnConnectedFailed.Subscribe([&](const rx::Unit&) { ++failed; }).AddTo(subs);

  service.ConnectToServer();
  ASSERT_TRUE(PumpUntil([&] { return failed == 1; }));
  EXPECT_EQ(Count("disconnect"), 4);
  EXPECT_EQ(sockets.Attempts(), 0);
}

TEST_F(SessionTest, FailedGatewayMovesOnToTheNextRouteOfTheListInUse) {
  test::HttpTestServer gateway;
  auto route = [&](const char* tag) {
    return Json{{"port", server->SocketPort()}, {"status", 0}, {"tag", tag},         {"name", tag},
                {"ip", "127.0.0.1"},          {"group", "JP"}, {"authCode", ""}};
  };
  gateway.SetJsonReply(
      "/Torvboard/inter/gateway/routes",
      Json{{"result", 1}, {"data", {{"servers", Json::array({route("route02"), route("route03")})}, {"tokenid", "t-1"}}}}
          .dump());
  net::HttpRequester::Options options;
  options.apiBase = gateway.BaseUrl() + "Torvboard/inter/";
  nm->ConfigureHttp(nullptr, options);
  ASSERT_TRUE(Connect());
  EXPECT_EQ(nm->ServerIndex(), 0);
  EXPECT_EQ(nm->ServerTag(), "route02");

  // The list is due for a refresh and the gateway is gone: the next route of the list in use.
  prefs.SetString(Cache::kLastGetServerNodeTime,
                  net::FormatLocalDateTime(std::chrono::system_clock::now() - std::chrono::hours(2)));
  options.apiBase = "http://127.0.0.1:" + std::to_string(test::HttpTestServer::UnusedLoopbackPort()) + "/";
  options.timeoutSeconds = 3.0;
  nm->ConfigureHttp(nullptr, options);
  ASSERT_TRUE(Connect());
  EXPECT_EQ(sockets.Attempts(), 2);
  EXPECT_EQ(nm->ServerIndex(), 1);
  EXPECT_EQ(nm->ServerTag(), "route03");
  EXPECT_EQ(gateway.Requests().size(), 1u);

  // With no route left after it, a failed gateway changes nothing.
  nm->GetServers();
  ASSERT_TRUE(PumpUntil([&] { return nm->Http().PendingCount() == 0; }));
  ASSERT_TRUE(PassTime(1.0));
  EXPECT_EQ(sockets.Attempts(), 2);
  EXPECT_EQ(nm->ServerIndex(), 1);
}

TEST_F(SessionTest, SignInOverTheSocketComesBackThroughLogin) {
  const std::string mail = "ann@example.com";
  const std::string password = "correct horse 7";
  const auto ids = server->CreateAccount(mail, password);
  ASSERT_TRUE(Connect());
  const std::string connectToken = nm->ServerList().at(0).tokenId;

  const Json reply = SignIn(mail, password);
  ASSERT_TRUE(reply.is_object());
  ASSERT_TRUE(nm->Socket());
  const std::string sessionToken = SessionToken();
  ASSERT_FALSE(sessionToken.empty());
  EXPECT_EQ(reply["ret"], 1);
  EXPECT_EQ(JsonText(reply["data"]["player"]["playerId"]), std::to_string(ids.playerId));
  // The session keeps the account record and remembers the sign-in.
  EXPECT_EQ(PavoFramework::GM::DBM().Account.torvId, reply["data"]["player"]["torvId"].get<std::string>());
  EXPECT_TRUE(prefs.GetBool(NativeNetManager::kAutoLogin));
  EXPECT_TRUE(net::ParseLocalDateTime(prefs.GetString(NativeNetManager::kLastLoginTime)).has_value());

  // Neither the password nor the connection's tokens reach the log.
  for (const auto& line : logs.Lines()) {
    EXPECT_EQ(line.text.find(password), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find(connectToken), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find(sessionToken), std::string::npos) << line.text;
  }
  EXPECT_TRUE(logs.Has(LogLevel::Info, "'user.login'"));
}

TEST_F(SessionTest, RejectedSignInReachesTheFailureEventAndNotLogin) {
  server->CreateAccount("bo@example.com", "right-one");
  ASSERT_TRUE(Connect());
  bool replied = false;
  auto subscription = nm->Login("bo@example.com", "wrong-one", "English").Subscribe([&](const Json&) { replied = true; });
  ASSERT_TRUE(PumpUntil([&] { return Count("fail:The mail address or the password is not correct.") == 1; }));
  EXPECT_FALSE(replied);
  subscription.Dispose();
}

// Stops and restarts the devserver's socket listener to make real failure notices.
TEST_F(SessionTest, FiveFailuresInARowEndInTheFinalFailureAndAnAcceptedConnectionResetsTheCount) {
  RecordingPushSubscriptions push;
  ServerConnectionService& service = ServerConnectionService::Instance();
  service.SetPushSubscriptions(&push);
  int connected = 0;
  int failed = 0;
  rx::CompositeDisposable subs;
  service.OnConnected.Subscribe([&](const rx::Unit&) { ++connected; }).AddTo(subs);
  service.OnConnectedFailed.Subscribe([&](const rx::Unit&) { ++failed; }).AddTo(subs);

  service.ConnectToServer();
  ASSERT_TRUE(PumpUntil([&] { return Count("connected") == 1; }));

  server->StopSocketListener();
  ASSERT_TRUE(PumpUntil([&] { return Count("disconnect") == 3; }));
  EXPECT_EQ(nm->ConnectionTryCount(), 3);
  EXPECT_TRUE(nm->IsReconnecting.Value());
  server->StartSocketListener();
  ASSERT_TRUE(PumpUntil([&] { return Count("connected") == 2; }));
  EXPECT_EQ(nm->ConnectionTryCount(), 0);
  EXPECT_FALSE(nm->IsReconnecting.Value());

  server->StopSocketListener();
  ASSERT_TRUE(PumpUntil([&] { return Count("failed") == 1; }));
  const std::vector<std::string> expected{"connected",  "disconnect", "disconnect", "disconnect", "connected",
                                          "disconnect", "disconnect", "disconnect", "disconnect", "failed"};
  EXPECT_EQ(events, expected);
  EXPECT_EQ(connected, 2);
  EXPECT_EQ(failed, 1);
  std::vector<std::string> calls = kSubscribeAll;
  calls.insert(calls.end(), kSubscribeAll.begin(), kSubscribeAll.end());
  calls.insert(calls.end(), kCancelAll.begin(), kCancelAll.end());
  EXPECT_EQ(push.calls, calls);
  // A broken connection does not clear the service's flag; the loop itself keeps trying.
  EXPECT_TRUE(service.IsConnectionEstablished());
  EXPECT_TRUE(nm->IsReconnecting.Value());
}

TEST_F(SessionTest, AcceptedReconnectAnnouncesTheSessionWithZeappInitFirst) {
  const auto ids = server->CreateAccount("cy@example.com", "pw-cy-123");
  ASSERT_TRUE(Connect());
  ASSERT_TRUE(SignIn("cy@example.com", "pw-cy-123").is_object());

  auto& listener = rt->CreateObject("Listener");
  Json initReply;
  nm->Reg_Callback("zeapp.init", listener, [&](const Json& tree) { initReply = tree; });
  rx::CompositeDisposable subs;
  // What each attempt had sent when the session said it was connected.
  std::vector<std::vector<std::string>> sentWhenConnected;
  nm->onSuccessConnectServer.Add([&] { sentWhenConnected.push_back(RequestsSentOn(sockets.Attempts())); }).AddTo(subs);
  // A first connection announces nothing.
  EXPECT_EQ(RequestsSentOn(1), std::vector<std::string>{"user.login"});

  server->StopSocketListener();
  ASSERT_TRUE(PumpUntil([&] { return Count("disconnect") == 1; }));
  server->StartSocketListener();
  ASSERT_TRUE(PumpUntil([&] { return Count("connected") == 2 && !initReply.is_null(); }));
  // The announcement goes out on the new connection before anyone hears of the connection.
  ASSERT_EQ(sentWhenConnected.size(), 1u);
  EXPECT_EQ(sentWhenConnected[0], std::vector<std::string>{"zeapp.init"});
  int announcements = 0;
  for (int attempt = 1; attempt <= sockets.Attempts(); ++attempt) {
    for (const auto& name : RequestsSentOn(attempt)) announcements += name == "zeapp.init";
  }
  EXPECT_EQ(announcements, 1);
  // The server took the announcement: the new connection speaks for the signed-in player.
  EXPECT_EQ(initReply["ret"], 1);
  const auto sessions = server->Sessions();
  ASSERT_EQ(sessions.size(), 1u);
  EXPECT_EQ(sessions[0].accountId, ids.accountId);
}

// An outage long enough for the final failure, the server back on the same port, Retry: the
// session signs in again before its requests go out, whether the server lets the connection
// resume the sign-in, wants the stored sign-in again, or refuses that too.
TEST_F(SessionTest, RetryAfterAnOutageSignsTheSessionInAgainBeforeItsRequests) {
  enum class Then { Resumed, SignedInWithStored, Refused };
  struct Case {
    const char* name;
    bool serverForgetsTheDevice;
    const char* storedPassword;
    Then then;
  };
  const std::vector<Case> cases{
      {"resumed", false, "pw-re-123", Then::Resumed},
      {"stored sign-in", true, "pw-re-123", Then::SignedInWithStored},
      {"stored sign-in refused", true, "changed-elsewhere", Then::Refused},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string mail = "re" + std::to_string(++n) + "@example.com";
    const auto ids = server->CreateAccount(mail, "pw-re-123");
    RestartManager();
    common->SetUser(nullptr);
    int signInsAgain = 0;
    int storedSignIns = 0;
    std::vector<std::string> refusals;
    // Signs in again with the case's stored password, as the account service would.
    struct StoredSignIn final : torv::net::ISignInAgain {
      std::function<bool()> signedIn;
      std::function<bool()> signIn;
      bool IsSignedIn() const override { return signedIn(); }
      bool SignInAgain() override { return signIn(); }
    } stored;
    stored.signedIn = [&] { return common->User() != nullptr; };
    stored.signIn = [&, password = std::string(c.storedPassword)] {
      ++storedSignIns;
      (void)nm->Login(mail, password, "English");
      return true;
    };
    nm->SetSignInAgain(&stored);
    rx::CompositeDisposable subs;
    nm->onSignedInAgain.Add([&] { ++signInsAgain; }).AddTo(subs);
    nm->onSignInAgainRefused.Add([&](const std::string& msg) { refusals.push_back(msg); }).AddTo(subs);
    ServerConnectionService& service = ServerConnectionService::Instance();
    int failed = 0;
    service.OnConnectedFailed.Subscribe([&](const rx::Unit&) { ++failed; }).AddTo(subs);

    service.ConnectToServer();
    ASSERT_TRUE(PumpUntil([&] { return Count("connected") == 1; }));
    ASSERT_TRUE(SignIn(mail, "pw-re-123").is_object());

    server->StopSocketListener();
    ASSERT_TRUE(PumpUntil([&] { return failed == 1; }));
    EXPECT_EQ(Count("disconnect"), 4);
    if (c.serverForgetsTheDevice) server->Storage().UnbindDevices(ids.accountId);
    server->StartSocketListener();

    // A request made the moment the connection is back waits for the sign-in.
    auto& listener = rt->CreateObject("Listener");
    std::vector<Json> playerLists;
    nm->Reg_Callback("player.list", listener, [&](const Json& tree) { playerLists.push_back(tree); });
    std::size_t waitingWhenConnected = 0;
    nm->onSuccessConnectServer.Add([&] {
      nm->GetPlayerList();
      waitingWhenConnected = nm->WaitingRequestCount();
    }).AddTo(subs);
    service.ConnectToServer();  // Retry
    ASSERT_TRUE(PumpUntil([&] { return signInsAgain + static_cast<int>(refusals.size()) == 1; }));
    EXPECT_EQ(waitingWhenConnected, 1u);
    EXPECT_FALSE(nm->AwaitingSignInAgain());
    EXPECT_EQ(storedSignIns, c.then == Then::Resumed ? 0 : 1);
    EXPECT_EQ(Count("fail:Please sign in first."), 0);

    if (c.then == Then::Refused) {
      EXPECT_EQ(refusals, std::vector<std::string>{"The mail address or the password is not correct."});
      // The waiting request was dropped, never handed to the connection to be refused.
      const auto sent = RequestsSentOn(sockets.Attempts());
      EXPECT_EQ(std::count(sent.begin(), sent.end(), "player.list"), 0);
      EXPECT_TRUE(playerLists.empty());
      EXPECT_EQ(server->PlayGame(ids.playerId), 0);
    } else {
      ASSERT_TRUE(PumpUntil([&] { return playerLists.size() == 1; }));
      EXPECT_EQ(playerLists[0]["ret"], 1);
      // The server knows whom the connection speaks for: a push reaches the app.
      const std::size_t before = sockets.Deliveries().size();
      EXPECT_EQ(server->PlayGame(ids.playerId), 1);
      ASSERT_TRUE(PumpUntil([&] {
        const auto deliveries = sockets.Deliveries();
        return std::any_of(deliveries.begin() + static_cast<std::ptrdiff_t>(before), deliveries.end(),
                           [](const auto& d) { return d.action == "playerdata.changed.push"; });
      }));
    }
    runtime::Destroy(listener);
    subs.Dispose();
    nm->SetSignInAgain(nullptr);
    ServerConnectionService::ResetForTesting();
  }
}

TEST_F(SessionTest, AfterSignInElsewhereAFailureNoticeStartsNoReconnect) {
  const auto ids = server->CreateAccount("di@example.com", "pw-di-123");
  ASSERT_TRUE(Connect());
  ASSERT_TRUE(SignIn("di@example.com", "pw-di-123").is_object());

  EXPECT_EQ(server->SendOtherLogin(ids.accountId), 1);
  ASSERT_TRUE(PumpUntil([&] { return Count("other.login") == 1; }));
  EXPECT_TRUE(nm->IsLoginOther.Value());
  EXPECT_FALSE(nm->Socket());
  EXPECT_FALSE(nm->IsSocketConnected.Value());

  // A late notice, handed over as the socket worker hands over its own. (The server's close
  // may have made one already, which must not have started the loop either.)
  ASSERT_TRUE(PassTime(0.5));
  EXPECT_FALSE(nm->IsReconnecting.Value());
  const int attempts = sockets.Attempts();
  const int disconnects = Count("disconnect");
  nm->SocketDataCallback("notify", R"({"ret":1,"data":{"code":"timeout","msg":"heartbeat lost"}})");
  ASSERT_TRUE(PumpUntil([&] { return Count("disconnect") == disconnects + 1; }));
  EXPECT_TRUE(logs.Has(LogLevel::Info, "已經異地登陸，不予理會"));
  EXPECT_FALSE(nm->IsReconnecting.Value());
  ASSERT_TRUE(PassTime(10.0));
  EXPECT_EQ(sockets.Attempts(), attempts);
  EXPECT_FALSE(nm->Socket());
}

TEST_F(SessionTest, ConnectionServiceConnectsAgainAfterDisconnecting) {
  RecordingPushSubscriptions push;
  ServerConnectionService& service = ServerConnectionService::Instance();
  service.SetPushSubscriptions(&push);
  int connected = 0;
  rx::CompositeDisposable subs;
  service.OnConnected.Subscribe([&](const rx::Unit&) { ++connected; }).AddTo(subs);
  EXPECT_FALSE(service.IsConnectionEstablished());

  service.ConnectToServer();
  ASSERT_TRUE(PumpUntil([&] { return connected == 1; }));
  EXPECT_TRUE(service.IsConnectionEstablished());
  EXPECT_EQ(push.calls, kSubscribeAll);

  service.DisconnectServer();
  EXPECT_FALSE(service.IsConnectionEstablished());
  EXPECT_FALSE(nm->Socket());
  EXPECT_FALSE(nm->IsSocketConnected.Value());

  service.ConnectToServer();
  ASSERT_TRUE(PumpUntil([&] { return connected == 2; }));
  EXPECT_TRUE(service.IsConnectionEstablished());
  EXPECT_EQ(push.calls.size(), 2 * kSubscribeAll.size());
  // Each accepted connection counts once, for the service as for the session manager.
  EXPECT_EQ(Count("connected"), 2);
}

}  // namespace
}  // namespace torv::integration
