// The socket side on real loopback TCP: the challenge, heartbeats, keep-alive and silence
// rules, the envelope checks, sign-in elsewhere, and bad frames that must end only the
// connection that sent them.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <thread>

#include "devserver/secrets.h"
#include "net/transport/byte_util.h"
#include "net/transport/protocol_data.h"
#include "server_fixture.h"

namespace torv::devserver::test {
namespace {

class SocketServerTest : public DevServerTest {
 protected:
  void SetUp() override {
    DevServerTest::SetUp();
    mServer->CreateAccount("ann@torvcard.test", "secret-1");
  }
};

TEST_F(SocketServerTest, ChallengeAnsweredGivesAFreshSessionTokenAndHeartbeatsAreAnswered) {
  AppClient first(mServer->SocketPort());
  auto sync = first.WaitFor("sync");
  ASSERT_TRUE(sync);
  ASSERT_TRUE(sync->message["sign"].is_string());
  EXPECT_GE(sync->message["sign"].get<std::string>().size(), 16u);

  json answer{{"sign", TBNetCore::ByteUtil::GetFromString(sync->message["sign"].get<std::string>() +
                                                          TBNetCore::ByteUtil::KEY)}};
  first.SendInstruction("sync", answer.dump());
  auto success = first.WaitFor("connect.success");
  ASSERT_TRUE(success);
  EXPECT_EQ(success->message["ret"], 1);
  const std::string token = success->message["token"];
  EXPECT_EQ(success->message["data"]["token"], token);

  auto second = Connect();
  EXPECT_NE(second->Token(), token) << "every connection gets its own token";

  first.SendInstruction("heart", R"({"t":0,"r":0})");
  auto back = first.WaitFor("heart.back");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->message["ret"], 1);
}

// The server takes whatever has arrived in one receive and cuts frames from it: frames that
// arrive together, a frame in pieces as small as a byte, and one far longer than a receive.
TEST_F(SocketServerTest, FramesAreReadHoweverTheStreamCutsThem) {
  auto client = Connect();
  const auto player = SignIn(*client, "ann@torvcard.test", "secret-1");
  ASSERT_NE(player, 0);
  auto request = [&](const std::string& name, const ordered_json& data) {
    return *ClientFrame("zentra.app.action", EnvelopeMessage(name, player, data), client->Token());
  };
  std::string pad;
  for (int i = 0; pad.size() < 60000; ++i) pad += "round " + std::to_string(i * 7919 % 1000) + " bull ";
  std::vector<std::uint8_t> stream;
  for (const auto& frame : {request("player.list", nullptr), *ClientFrame("heart", R"({"t":0,"r":0})", client->Token()),
                            request("zeapp.version", {{"version", 1300}, {"note", pad}})}) {
    stream.insert(stream.end(), frame.begin(), frame.end());
  }
  for (const std::size_t piece : {stream.size(), std::size_t{1}, std::size_t{7}, std::size_t{4093}}) {
    SCOPED_TRACE(testing::Message() << "pieces of " << piece << " bytes");
    for (std::size_t at = 0; at < stream.size(); at += piece) {
      const auto end = stream.begin() + static_cast<std::ptrdiff_t>(std::min(stream.size(), at + piece));
      client->SendBytes(std::vector<std::uint8_t>(stream.begin() + static_cast<std::ptrdiff_t>(at), end));
    }
    auto list = client->WaitFor("player.list.back");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->message["data"]["players"].size(), 1u);
    EXPECT_TRUE(client->WaitFor("heart.back"));
    auto version = client->WaitFor("zeapp.version.back");
    ASSERT_TRUE(version);
    EXPECT_EQ(version->message["ret"], 1);
  }
  EXPECT_FALSE(client->WaitFor("notify", std::chrono::milliseconds(50)));
}

TEST_F(SocketServerTest, WrongChallengeAnswerClosesTheConnection) {
  AppClient client(mServer->SocketPort());
  ASSERT_TRUE(client.WaitFor("sync"));
  client.SendInstruction("sync", R"({"sign":"00000000000000000000000000000000"})");
  EXPECT_TRUE(client.WaitClosed());
  EXPECT_FALSE(client.WaitFor("connect.success", std::chrono::milliseconds(50)));
}

// An app may queue requests as soon as the socket opens, with the connect token it has.
TEST_F(SocketServerTest, RequestsSentBeforeTheConnectionIsLiveRunOnceItIs) {
  AppClient client(mServer->SocketPort(), "install-A");
  client.SendInstruction("heart", R"({"t":0,"r":0})");
  client.Request("user.login", 0, {{"userNo", "ann@torvcard.test"}, {"password", "secret-1"}});
  ASSERT_TRUE(client.Handshake());
  EXPECT_TRUE(client.WaitFor("heart.back"));
  auto login = client.WaitFor("user.login.back");
  ASSERT_TRUE(login);
  EXPECT_EQ(login->message["ret"], 1);
  EXPECT_FALSE(client.PeerClosed());

  // A frame that does not decode still ends a connection that is not live yet.
  AppClient garbage(mServer->SocketPort());
  ASSERT_TRUE(garbage.WaitFor("sync"));
  std::vector<std::uint8_t> bytes = {0x00, 0x00, 0x00, 0x20, 0x02, 0xde, 0xad, 0xbe, 0xef};
  bytes.resize(4 + 0x20, 0x5a);
  garbage.SendBytes(bytes);
  EXPECT_TRUE(garbage.WaitClosed());
}

// The request rides in the same packet as the challenge answer, before the app can have read
// "connect.success": it carries the connect token, which stands in only until the app uses
// its session token.
TEST_F(SocketServerTest, RequestRightBehindTheChallengeAnswerIsTakenWithTheConnectToken) {
  AppClient client(mServer->SocketPort(), "install-A");
  auto sync = client.WaitFor("sync");
  ASSERT_TRUE(sync);
  json answer{{"sign", TBNetCore::ByteUtil::GetFromString(sync->message["sign"].get<std::string>() +
                                                          TBNetCore::ByteUtil::KEY)}};
  TBNetCore::ProtocolData packet;
  packet.addInstructs(MakeInstruction("sync", answer.dump(), "install-A"));
  packet.addInstructs(MakeInstruction(
      "zentra.app.action",
      EnvelopeMessage("user.login", 0, {{"userNo", "ann@torvcard.test"}, {"password", "secret-1"}}), "install-A"));
  client.SendBytes(*packet.convert());
  auto success = client.WaitFor("connect.success");
  ASSERT_TRUE(success);
  auto login = client.WaitForAny({"user.login.back", "notify"});
  ASSERT_TRUE(login);
  ASSERT_EQ(login->action, "user.login.back") << login->message.dump();
  const auto player = std::stoll(login->message["data"]["player"]["playerId"].get<std::string>());

  auto frame = ClientFrame("zentra.app.action", EnvelopeMessage("player.list", player, nullptr),
                           success->message["token"].get<std::string>());
  client.SendBytes(*frame);
  auto list = client.WaitForAny({"player.list.back", "notify"});
  ASSERT_TRUE(list);
  EXPECT_EQ(list->action, "player.list.back");
  // From now on the connect token is no longer enough.
  client.SendInstruction("zentra.app.action", EnvelopeMessage("player.list", player, nullptr));
  auto refused = client.WaitForAny({"player.list.back", "notify"});
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->action, "notify");
}

TEST_F(SocketServerTest, RefusedSignInAndVersionCheckEndTheAppsWait) {
  auto client = Connect();
  struct Case {
    const char* name;
    ordered_json data;
  };
  const Case cases[] = {
      {"user.login", {{"userNo", "ann@torvcard.test"}, {"password", "wrong"}}},
      {"user.login", {{"userNo", "nobody@torvcard.test"}, {"password", "secret-1"}}},
      {"zeapp.version", {{"version", "not a number"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data.dump());
    client->Request(c.name, 0, c.data);
    auto notify = client->WaitFor("notify");
    ASSERT_TRUE(notify) << "the user is shown the message";
    auto back = client->WaitFor(std::string(c.name) + ".back");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->message["ret"], 0);
    EXPECT_EQ(back->message["data"]["msg"], notify->message["data"]["msg"]);
  }
  // Other refusals stay a notice alone.
  client->Request("player.list", 0);
  ASSERT_TRUE(client->WaitFor("notify"));
  client->SendInstruction("heart", R"({"t":0,"r":0})");
  ASSERT_TRUE(client->WaitFor("heart.back"));
  EXPECT_FALSE(client->WaitFor("player.list.back", std::chrono::milliseconds(0)));
}

TEST_F(SocketServerTest, AppAnnouncedFromTheEntranceScreenClaimsNobody) {
  auto client = Connect();
  auto init = client->Call("zeapp.init", 0);
  ASSERT_TRUE(init);
  ASSERT_EQ(init->action, "zeapp.init.back");
  EXPECT_EQ(init->message["ret"], 1);
  EXPECT_EQ(init->message["data"], json::object());
  auto still = client->Call("player.list", 0);
  ASSERT_TRUE(still);
  EXPECT_EQ(still->action, "notify") << "announcing signs nobody in";
  // Claiming a player the connection may not resume is refused.
  const auto ann = mServer->Storage().FindAccountByMail("ann@torvcard.test");
  auto claim = client->Call("zeapp.init", ann->masterPlayerId);
  ASSERT_TRUE(claim);
  EXPECT_EQ(claim->action, "notify");
}

// A sign-in that is stuck in the store (here: another writer holds the database) must not
// hold up the heartbeat of its own connection, the timer sweep or the session list.
TEST_F(SocketServerTest, SlowRequestDoesNotBlockItsConnectionsHeartbeatOrTheSweep) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((mServer->DataDir() / "devserver.sqlite").string().c_str(), &db), SQLITE_OK);
  auto client = Connect();
  ASSERT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  client->Request("account.user.register",
                  0, {{"language", "Japan"}, {"deviceToken", "d"}, {"email", "slow@torvcard.test"}, {"password", "pw-1"}});
  client->SendInstruction("heart", R"({"t":0,"r":0})");
  EXPECT_TRUE(client->WaitFor("heart.back", std::chrono::milliseconds(2000)));
  EXPECT_FALSE(mServer->Sessions().empty());
  Advance(15000);
  EXPECT_TRUE(client->WaitFor("keep.alive", std::chrono::milliseconds(2000)));
  EXPECT_FALSE(client->WaitFor("account.user.register.back", std::chrono::milliseconds(0)))
      << "the request is still waiting for the store";
  ASSERT_EQ(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  auto reply = client->WaitForAny({"account.user.register.back", "notify"});
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->action, "account.user.register.back") << reply->message.dump();
}

class OneSignInThreadTest : public SocketServerTest {
  void Configure(DevServerOptions& options) override { options.signInThreads = 1; }
};

// Sign-ins queued behind a slow one, from apps that have gone meanwhile, are dropped without
// hashing: after a storm of closed connections the server neither works on for nobody nor
// takes long to stop.
TEST_F(OneSignInThreadTest, QueuedSignInsOfClosedConnectionsAreNotHashed) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((mServer->DataDir() / "devserver.sqlite").string().c_str(), &db), SQLITE_OK);
  auto slow = Connect();
  ASSERT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  // Hashes, then waits for the database, holding the only sign-in thread until the commit
  // below. Frames are read in order: once the heartbeat is answered, the sign-in is queued
  // ahead of any other, however slowly its hash gets going on a loaded machine.
  slow->Request("account.user.register",
                0, {{"language", "Japan"}, {"deviceToken", "d"}, {"email", "slow@torvcard.test"}, {"password", "pw-1"}});
  slow->SendInstruction("heart", R"({"t":0,"r":0})");
  ASSERT_TRUE(slow->WaitFor("heart.back"));
  {
    std::vector<std::unique_ptr<AppClient>> gone;
    for (int i = 0; i < 5; ++i) {
      gone.push_back(Connect());
      gone.back()->Request("user.login", 0, {{"userNo", "ann@torvcard.test"}, {"password", "secret-1"}});
      gone.back()->SendInstruction("heart", R"({"t":0,"r":0})");
      ASSERT_TRUE(gone.back()->WaitFor("heart.back")) << "the sign-in is queued";
    }
  }
  // Their connections are closed on the server's side too before the queue moves on.
  ASSERT_TRUE(mServer->WaitForSessionsAtMost(1, std::chrono::seconds(3)));
  ASSERT_EQ(mServer->Sessions().size(), 1u);
  ASSERT_EQ(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  ASSERT_TRUE(slow->WaitFor("account.user.register.back"));
  // The slow sign-in's hash is over once it is answered; a hash of a queued one would come
  // after this and be counted below.
  const auto afterSlow = PasswordIterationsRun();
  auto after = Connect();
  EXPECT_NE(SignIn(*after, "ann@torvcard.test", "secret-1"), 0) << "the queue moved on to this one";
  EXPECT_EQ(PasswordIterationsRun() - afterSlow, 1000u) << "only the last sign-in was hashed";
}

TEST_F(SocketServerTest, UnansweredChallengeTimesOutUnderTheClock) {
  AppClient answering(mServer->SocketPort());
  AppClient client(mServer->SocketPort());
  ASSERT_TRUE(answering.WaitFor("sync"));
  ASSERT_TRUE(client.WaitFor("sync"));
  Advance(9999);
  // The check the clock ran is queued before the answer is read; had it closed the
  // connection, the answer would find it closed.
  EXPECT_TRUE(answering.Handshake()) << "still open just before the limit";
  Advance(1);
  EXPECT_TRUE(client.WaitClosed());
}

TEST_F(SocketServerTest, KeepAliveIsSentAndSilentSessionsAreClosed) {
  auto quiet = Connect();
  auto talking = Connect();

  Advance(15000);
  ASSERT_TRUE(quiet->WaitFor("keep.alive"));
  ASSERT_TRUE(talking->WaitFor("keep.alive"));
  talking->SendInstruction("alive", "");
  // The answer is read at the current clock time; a heartbeat round trip shows it was read.
  talking->SendInstruction("heart", R"({"t":1,"r":0})");
  ASSERT_TRUE(talking->WaitFor("heart.back"));

  Advance(30000);  // 45 s since the quiet one was last heard, 30 s for the other
  EXPECT_TRUE(quiet->WaitClosed());
  EXPECT_TRUE(talking->RoundTrip()) << "the check that closed the quiet one left it open";
  talking->SendInstruction("heart", R"({"t":1,"r":0})");
  EXPECT_TRUE(talking->WaitFor("heart.back"));
}

TEST_F(SocketServerTest, EnvelopeChecksRejectWithANotifyRecord) {
  auto client = Connect();
  struct Case {
    const char* what;
    std::function<void(AppClient&)> send;
    std::string action;
  };
  const Case cases[] = {
      {"unknown action", [](AppClient& c) { c.Request("no.such.action", 0); }, "no.such.action"},
      {"request before sign-in", [](AppClient& c) { c.Request("player.list", 0); }, "player.list"},
      {"unknown instruction", [](AppClient& c) { c.SendInstruction("forward", "{}"); }, "forward"},
      {"damaged digest",
       [](AppClient& c) {
         auto instruction = MakeInstruction("zentra.app.action", EnvelopeMessage("player.list", 0, nullptr), c.Token());
         instruction.md5 = std::string(32, '0');
         TBNetCore::ProtocolData packet;
         packet.addInstructs(instruction);
         c.SendBytes(*packet.convert());
       },
       "player.list"},
      {"wrong session token",
       [](AppClient& c) {
         auto frame = ClientFrame("zentra.app.action", EnvelopeMessage("player.list", 0, nullptr), "not-the-token");
         c.SendBytes(*frame);
       },
       "player.list"},
      {"data that is not JSON",
       [](AppClient& c) { c.SendInstruction("zentra.app.action", R"({"name":"user.login","id":0,"data":"{oops"})"); },
       "user.login"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.send(*client);
    if (c.action == "user.login") {
      // The app waits for this reply itself; the refusal ends that wait.
      auto back = client->WaitFor("user.login.back");
      ASSERT_TRUE(back);
      EXPECT_EQ(back->message["ret"], 0);
    }
    auto notify = client->WaitFor("notify");
    ASSERT_TRUE(notify);
    EXPECT_EQ(notify->message["ret"], 1);
    const auto& data = notify->message["data"];
    EXPECT_EQ(data["code"], c.action);
    EXPECT_EQ(data["action"], c.action);
    EXPECT_TRUE(data["msg"].is_string() && !data["msg"].get<std::string>().empty());
  }
  // The connection survives all of them.
  EXPECT_NE(SignIn(*client, "ann@torvcard.test", "secret-1"), 0);
}

TEST_F(SocketServerTest, ForeignPlayerIdIsRejected) {
  auto bob = mServer->CreateAccount("bob@torvcard.test", "secret-2");
  auto client = Connect();
  const auto annPlayer = SignIn(*client, "ann@torvcard.test", "secret-1");
  ASSERT_NE(annPlayer, 0);
  for (const char* action : {"playerdata.all", "player.list", "player.card"}) {
    SCOPED_TRACE(action);
    auto reply = client->Call(action, bob.playerId, {{"playerId", annPlayer}, {"dataType", 2}});
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->action, "notify");
  }
  // Naming another account's player inside the data is refused as well.
  auto reply = client->Call("player.update", annPlayer, {{"playerId", bob.playerId}, {"torvId", "HIJACK01"}, {"nickname", "x"}});
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->action, "notify");
  EXPECT_EQ(mServer->Storage().GetPlayer(bob.playerId)->nickname, "Player");
}

TEST_F(SocketServerTest, SecondSignInSendsOtherLoginToTheOlderSessionOnly) {
  auto older = Connect();
  auto other = Connect();
  ASSERT_NE(SignIn(*older, "ann@torvcard.test", "secret-1"), 0);
  mServer->CreateAccount("cy@torvcard.test", "secret-3");
  ASSERT_NE(SignIn(*other, "cy@torvcard.test", "secret-3"), 0);

  auto newer = Connect();
  const auto player = SignIn(*newer, "ann@torvcard.test", "secret-1");
  ASSERT_NE(player, 0);
  auto notice = older->WaitFor("other.login");
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->message["ret"], 1);
  EXPECT_TRUE(older->WaitClosed());

  // The new sign-in told every session it ends before its reply went out.
  ASSERT_TRUE(other->RoundTrip());
  EXPECT_FALSE(other->Holds("other.login"));
  auto list = newer->Call("player.list", player);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->action, "player.list.back");
}

// Bad input from one peer ends that connection only.
struct BadFrame {
  const char* name;
  std::vector<std::uint8_t> bytes;
  bool needsSilence;  // the server can only tell by the silence rule
};

void PrintTo(const BadFrame& frame, std::ostream* os) { *os << frame.name; }

class BadFrameTest : public DevServerTest, public ::testing::WithParamInterface<BadFrame> {};

std::vector<std::uint8_t> HalfFrame() {
  auto frame = ClientFrame("heart", R"({"t":0,"r":0})", "x");
  frame->resize(frame->size() / 2);
  return *frame;
}

INSTANTIATE_TEST_SUITE_P(
    Frames, BadFrameTest,
    ::testing::Values(BadFrame{"garbage", {0x00, 0x00, 0x00, 0x20, 0x02, 0xde, 0xad, 0xbe, 0xef, 0x01, 0x02, 0x03,
                                           0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f,
                                           0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x1b},
                               false},
                      BadFrame{"huge length", {0x7f, 0xff, 0xff, 0xff, 0x02, 0x00}, false},
                      BadFrame{"length too small", {0x00, 0x00, 0x00, 0x01, 0x02}, false},
                      BadFrame{"stops half-way", HalfFrame(), true}),
    [](const auto& info) {
      std::string n = info.param.name;
      for (auto& c : n) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return n;
    });

TEST_P(BadFrameTest, ClosesOnlyThatConnection) {
  mServer->CreateAccount("ann@torvcard.test", "secret-1");
  auto good = Connect();
  const auto player = SignIn(*good, "ann@torvcard.test", "secret-1");
  ASSERT_NE(player, 0);
  auto bad = Connect();
  bad->SendBytes(GetParam().bytes);
  if (GetParam().needsSilence) {
    EXPECT_FALSE(bad->WaitClosed(std::chrono::milliseconds(100)));
    good->SendInstruction("heart", R"({"t":1,"r":0})");
    ASSERT_TRUE(good->WaitFor("heart.back"));
    mNow += 30000;
    good->SendInstruction("heart", R"({"t":1,"r":0})");
    ASSERT_TRUE(good->WaitFor("heart.back"));
    Advance(15000);
  }
  EXPECT_TRUE(bad->WaitClosed());
  auto reply = good->Call("player.list", player);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->action, "player.list.back");
}

TEST_F(SocketServerTest, ReconnectedAppResumesItsSignInOnlyWithItsOwnConnectToken) {
  std::int64_t player = 0;
  {
    auto first = Connect("install-A");
    player = SignIn(*first, "ann@torvcard.test", "secret-1");
    ASSERT_NE(player, 0);
  }
  auto stranger = Connect("install-B");
  auto refused = stranger->Call("zeapp.init", player);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->action, "notify");
  auto still = stranger->Call("playerdata.all", player);
  ASSERT_TRUE(still);
  EXPECT_EQ(still->action, "notify");

  auto again = Connect("install-A");
  auto resumed = again->Call("zeapp.init", player);
  ASSERT_TRUE(resumed);
  EXPECT_EQ(resumed->action, "zeapp.init.back");
  auto data = again->Call("playerdata.all", player);
  ASSERT_TRUE(data);
  EXPECT_EQ(data->action, "playerdata.all.back");
}

TEST_F(SocketServerTest, StoppedListenerDropsSessionsAndComesBackOnTheSamePort) {
  auto client = Connect();
  const auto port = mServer->SocketPort();
  mServer->StopSocketListener();
  EXPECT_TRUE(client->WaitClosed());
  mServer->StartSocketListener();
  EXPECT_EQ(mServer->SocketPort(), port);
  auto back = Connect();
  EXPECT_NE(SignIn(*back, "ann@torvcard.test", "secret-1"), 0);
}

}  // namespace
}  // namespace torv::devserver::test

namespace torv::devserver::test {
namespace {

// Ordinary requests run on the I/O thread that read them (no worker pool, the default) or on
// a worker pool; either way a sign-in runs on its own pool and hands the connection back
// when it is done, and a peer that floods is dropped without holding up the others.
class RequestRunnersTest : public SocketServerTest, public ::testing::WithParamInterface<int> {
 protected:
  void Configure(DevServerOptions& options) override { options.workerThreads = GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(Workers, RequestRunnersTest, ::testing::Values(0, 4), [](const auto& info) {
  return info.param == 0 ? std::string("OnTheIoThreads") : "OnAPoolOf" + std::to_string(info.param);
});

TEST_P(RequestRunnersTest, RequestsSentBehindASignInAreAnsweredInOrderAndOthersAreServedMeanwhile) {
  auto first = Connect();
  const auto player = SignIn(*first, "ann@torvcard.test", "secret-1");
  auto client = Connect();
  // Sent back to back, without waiting: the sign-in on its pool, then three ordinary ones.
  client->Request("user.login", 0, {{"userNo", "ann@torvcard.test"}, {"password", "secret-1"}});
  const std::vector<std::string> after = {"player.list", "playerdata.all", "zeapp.version"};
  for (const auto& name : after) {
    client->Request(name, player, name == "zeapp.version" ? ordered_json{{"version", 1300}} : ordered_json(nullptr));
  }
  auto other = Connect();
  EXPECT_TRUE(other->RoundTrip());
  std::vector<std::string> order;
  const std::vector<std::string> backs = {"user.login.back", "player.list.back", "playerdata.all.back", "zeapp.version.back"};
  for (std::size_t i = 0; i < backs.size(); ++i) {
    auto reply = client->WaitForAny(backs);
    ASSERT_TRUE(reply) << "after " << order.size() << " replies";
    EXPECT_EQ(reply->message["ret"], 1) << reply->action;
    order.push_back(reply->action);
  }
  EXPECT_EQ(order, backs);
  EXPECT_FALSE(client->PeerClosed());
}

TEST_P(RequestRunnersTest, PeerThatFloodsRequestsWithoutReadingIsDroppedAlone) {
  auto demo = mServer->SeedDemo();
  auto flood = Connect();
  const auto player = SignIn(*flood, demo.mail, demo.password);
  auto calm = Connect();
  const auto annPlayer = SignIn(*calm, "ann@torvcard.test", "secret-1");

  // Large replies asked for by the thousand and never read: once the socket buffers are
  // full, either the request queue or the unsent replies outgrow what the server keeps for
  // one peer (requests answered on the I/O threads never queue, their replies do).
  for (int i = 0; i < 40000 && !flood->PeerClosed(); ++i) flood->Request("playerdata.all", player);
  EXPECT_TRUE(flood->WaitClosed(std::chrono::milliseconds(10000)));
  auto reply = calm->Call("player.list", annPlayer);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->action, "player.list.back");
}

}  // namespace
}  // namespace torv::devserver::test
