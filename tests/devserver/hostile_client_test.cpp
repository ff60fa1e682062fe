// What a hostile client tries against the socket side: piling up data before it has answered
// the challenge, deeply nested JSON, resuming a sign-in it lost, telling known addresses
// from unknown ones by the time a sign-in takes, and guessing passwords quickly.

#include <gtest/gtest.h>

#include <algorithm>

#include "devserver/secrets.h"
#include "net/transport/byte_util.h"
#include "net/transport/protocol_data.h"
#include "server_fixture.h"

namespace torv::devserver::test {
namespace {

std::string Nested(int levels) { return std::string(static_cast<std::size_t>(levels), '[') + std::string(static_cast<std::size_t>(levels), ']'); }

class HostileClientTest : public DevServerTest {
 protected:
  void SetUp() override {
    DevServerTest::SetUp();
    mAnn = mServer->CreateAccount("ann@torvcard.test", "secret-1");
  }
  AccountIds mAnn;
  std::unique_ptr<AppClient> mKeep;
};

// Each case sends, before answering the challenge, more than the server holds for a peer
// that has proved nothing; gzip makes every frame small on the wire.
TEST_F(HostileClientTest, DataPiledUpBeforeTheChallengeClosesTheConnection) {
  struct Case {
    const char* what;
    int frames;
    std::size_t messageBytes;
  };
  const Case cases[] = {
      {"one frame inflating far beyond a sign-in", 1, 200u << 10},
      {"frames each of fair size, too much together", 4, 40u << 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AppClient client(mServer->SocketPort());
    ASSERT_TRUE(client.WaitFor("sync"));
    for (int i = 0; i < c.frames && !client.PeerClosed(); ++i) {
      client.SendInstruction("heart", std::string(c.messageBytes, 'a'));
    }
    EXPECT_TRUE(client.WaitClosed());
  }
  // A sign-in queued before the answer, as the app sends it, still runs.
  AppClient app(mServer->SocketPort(), "install-A");
  app.Request("user.login", 0, {{"userNo", "ann@torvcard.test"}, {"password", "secret-1"}});
  ASSERT_TRUE(app.Handshake());
  auto login = app.WaitFor("user.login.back");
  ASSERT_TRUE(login);
  EXPECT_EQ(login->message["ret"], 1);
}

// A frame length announced before the challenge is answered buys no buffer beyond what
// one early frame may carry, however slowly the rest would trickle in.
TEST_F(HostileClientTest, LargeFrameAnnouncedBeforeTheChallengeClosesAtOnce) {
  AppClient client(mServer->SocketPort());
  ASSERT_TRUE(client.WaitFor("sync"));
  client.SendBytes({0x00, 0x08, 0x00, 0x00});  // 512 KiB to follow
  EXPECT_TRUE(client.WaitClosed());
  EXPECT_EQ(mServer->HeldBeforeChallengeBytes(), 0u);
}

class EarlyDataCapTest : public HostileClientTest {
 protected:
  static constexpr std::size_t kCap = 1u << 20;
  void Configure(DevServerOptions& options) override { options.maxEarlyTotalBytes = kCap; }

  // Sends one early frame and waits until the server has either taken it (what it holds
  // grew by it; the frame's own buffer is held only for a moment) or closed the connection;
  // true when taken.
  bool Offer(AppClient& client, std::size_t bytes) {
    const auto before = mServer->HeldBeforeChallengeBytes();
    client.SendInstruction("heart", std::string(bytes, 'a'));
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    while (std::chrono::steady_clock::now() < deadline) {
      if (mServer->HeldBeforeChallengeBytes() >= before + bytes) return true;
      if (client.WaitClosed(std::chrono::milliseconds(5))) return false;
    }
    ADD_FAILURE() << "the server neither took the data nor closed the connection";
    return false;
  }
};

// Each connection stays under its own cap; together they would not. The newest ones past
// the server-wide cap are closed, the older ones keep what they sent and go on as apps.
TEST_F(EarlyDataCapTest, DataHeldBeforeTheChallengeIsCappedOverAllConnections) {
  constexpr int kClients = 200;
  constexpr std::size_t kEach = 20u << 10;
  std::vector<std::unique_ptr<AppClient>> clients;
  std::vector<bool> kept;
  for (int i = 0; i < kClients; ++i) {
    clients.push_back(std::make_unique<AppClient>(mServer->SocketPort()));
    ASSERT_TRUE(clients.back()->WaitFor("sync")) << i;
    kept.push_back(Offer(*clients.back(), kEach));
    ASSERT_LE(mServer->HeldBeforeChallengeBytes(), kCap);
  }
  const auto firstRefused = std::find(kept.begin(), kept.end(), false);
  const auto keptCount = static_cast<std::size_t>(firstRefused - kept.begin());
  EXPECT_GE(keptCount, kCap / (kEach + 1024)) << "the cap is the allowance, not far less";
  EXPECT_LT(keptCount, static_cast<std::size_t>(kClients));
  EXPECT_EQ(std::find(firstRefused, kept.end(), true), kept.end()) << "once full, every newer offer is refused";

  // The connections kept are apps: they answer the challenge, and the allowance comes back.
  for (std::size_t i = 0; i < keptCount; ++i) ASSERT_TRUE(clients[i]->Handshake()) << i;
  EXPECT_EQ(mServer->HeldBeforeChallengeBytes(), 0u);
  AppClient next(mServer->SocketPort());
  ASSERT_TRUE(next.WaitFor("sync"));
  EXPECT_TRUE(Offer(next, kEach));
}

TEST_F(HostileClientTest, MessagesNestedDeeperThanTheAppReadsAreRefusedAndTheConnectionServes) {
  auto client = Connect();
  const auto player = SignIn(*client, "ann@torvcard.test", "secret-1");
  ASSERT_NE(player, 0);
  auto envelope = [&](const std::string& data, const std::string& extra = "") {
    ordered_json e;
    e["name"] = "player.list";
    e["id"] = player;
    e["data"] = data;
    std::string text = e.dump();
    if (!extra.empty()) text.insert(text.size() - 1, ",\"pad\":" + extra);
    return text;
  };
  struct Case {
    const char* what;
    std::string message;
    bool served;
  };
  const Case cases[] = {
      {"data as deep as the app allows", envelope("{\"x\":" + Nested(255) + "}"), true},
      {"data one level deeper", envelope("{\"x\":" + Nested(256) + "}"), false},
      {"data nested a hundred thousand levels", envelope("{\"x\":" + Nested(100000) + "}"), false},
      {"envelope nested too deep", envelope("", Nested(300)), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    client->SendInstruction("zentra.app.action", c.message);
    auto reply = client->WaitForAny({"player.list.back", "notify"});
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->action, c.served ? "player.list.back" : "notify") << reply->message.dump().substr(0, 200);
  }
  auto list = client->Call("player.list", player);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->action, "player.list.back");

  // A challenge answer nested too deep is a wrong answer.
  AppClient deep(mServer->SocketPort());
  ASSERT_TRUE(deep.WaitFor("sync"));
  deep.SendInstruction("sync", "{\"sign\":\"x\",\"pad\":" + Nested(300) + "}");
  EXPECT_TRUE(deep.WaitClosed());
}

// The device signed out must not come back with its old connect token and sign out, in
// turn, the device that signed in last.
TEST_F(HostileClientTest, SignedOutDeviceCannotResumeWithItsOldConnectToken) {
  struct Case {
    const char* what;
    std::function<void()> signOutA;
  };
  const Case cases[] = {
      {"signed in on another device",
       [this] {
         // B stays signed in while A tries to come back.
         mKeep = Connect("install-B");
         ASSERT_NE(SignIn(*mKeep, "ann@torvcard.test", "secret-1"), 0);
       }},
      {"signed out everywhere by the server", [this] { mServer->SendOtherLogin(mAnn.accountId); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    {
      auto a = Connect("install-A");
      ASSERT_NE(SignIn(*a, "ann@torvcard.test", "secret-1"), 0);
      c.signOutA();
      EXPECT_TRUE(a->WaitFor("other.login"));
    }
    auto again = Connect("install-A");
    auto resumed = again->Call("zeapp.init", mAnn.playerId);
    ASSERT_TRUE(resumed);
    EXPECT_EQ(resumed->action, "notify");
    if (mKeep) {
      // A's refused claim was answered after anything it would have sent B.
      auto list = mKeep->Call("player.list", mAnn.playerId);
      ASSERT_TRUE(list);
      EXPECT_EQ(list->action, "player.list.back");
      EXPECT_FALSE(mKeep->Holds("other.login"));
    }
    mKeep.reset();
  }
}

TEST_F(HostileClientTest, PasswordChangeAndSignOutEndOtherResumableSignIns) {
  auto b = Connect("install-B");
  ASSERT_NE(SignIn(*b, "ann@torvcard.test", "secret-1"), 0);
  // A binding from an earlier sign-in of another install, as an older database may hold.
  mServer->Storage().BindDevice(TokenDigest("install-A"), mAnn.accountId);
  auto changed = b->Call("account.user.update", mAnn.playerId, {{"email", "ann@torvcard.test"}, {"password", "new-2"}});
  ASSERT_TRUE(changed);
  ASSERT_EQ(changed->action, "account.user.update.back");
  EXPECT_FALSE(mServer->Storage().BoundAccount(TokenDigest("install-A")));
  EXPECT_TRUE(mServer->Storage().BoundAccount(TokenDigest("install-B"))) << "the device that changed it stays";

  auto out = b->Call("logout", mAnn.playerId);
  ASSERT_TRUE(out);
  ASSERT_EQ(out->action, "logout.back");
  EXPECT_EQ(b->Call("player.list", mAnn.playerId)->action, "notify") << "signed out";
  b.reset();
  auto again = Connect("install-B");
  EXPECT_EQ(again->Call("zeapp.init", mAnn.playerId)->action, "notify");
}

TEST_F(HostileClientTest, SignInCostsTheSameHashingWhetherOrNotTheAddressHasAnAccount) {
  auto client = Connect();
  auto work = [&](const char* mail) {
    const auto before = PasswordIterationsRun();
    client->Request("user.login", 0, {{"userNo", mail}, {"password", "guess-1"}});
    EXPECT_TRUE(client->WaitFor("user.login.back"));
    EXPECT_TRUE(client->WaitFor("notify"));
    return PasswordIterationsRun() - before;
  };
  const auto known = work("ann@torvcard.test");
  const auto unknown = work("nobody@torvcard.test");
  EXPECT_GT(known, 0u);
  EXPECT_EQ(unknown, known);
}

TEST_F(HostileClientTest, SignInsAreLimitedPerConnectionWithAClearRefusal) {
  auto client = Connect();
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(SignIn(*client, "ann@torvcard.test", i == 4 ? "secret-1" : "wrong"), i == 4 ? mAnn.playerId : 0);
  }
  const auto before = PasswordIterationsRun();
  client->Request("user.login", 0, {{"userNo", "ann@torvcard.test"}, {"password", "secret-1"}});
  auto notice = client->WaitFor("notify");
  ASSERT_TRUE(notice);
  EXPECT_NE(notice->message["data"]["msg"].get<std::string>().find("Too many"), std::string::npos);
  auto back = client->WaitFor("user.login.back");
  ASSERT_TRUE(back) << "the app's wait for the reply ends";
  EXPECT_EQ(back->message["ret"], 0);
  EXPECT_EQ(PasswordIterationsRun(), before) << "a refused attempt hashes nothing";

  Advance(12000);  // one attempt back
  EXPECT_EQ(SignIn(*client, "ann@torvcard.test", "secret-1"), mAnn.playerId);
  EXPECT_EQ(SignIn(*client, "ann@torvcard.test", "secret-1"), 0);
}

TEST_F(HostileClientTest, FailedSignInsAreLimitedPerAddressAcrossConnections) {
  std::vector<std::unique_ptr<AppClient>> guessers;
  for (int c = 0; c < 4; ++c) {
    guessers.push_back(Connect("g", "127.0.0.2"));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(SignIn(*guessers.back(), "ann@torvcard.test", "guess"), 0);
  }
  auto fresh = Connect("g", "127.0.0.2");
  EXPECT_EQ(SignIn(*fresh, "ann@torvcard.test", "secret-1"), 0) << "even the right password waits";
  auto elsewhere = Connect("h", "127.0.0.3");
  EXPECT_EQ(SignIn(*elsewhere, "ann@torvcard.test", "secret-1"), mAnn.playerId) << "other addresses are not held up";
  Advance(60000);
  auto later = Connect("g", "127.0.0.2");
  EXPECT_EQ(SignIn(*later, "ann@torvcard.test", "secret-1"), mAnn.playerId);
}

}  // namespace
}  // namespace torv::devserver::test
