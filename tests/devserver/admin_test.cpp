// The admin endpoint: nothing without the token from the data folder; with it, a simulated
// game changes the stored play data and reaches the player's app as a push.

#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>

#include <fstream>

#include "devserver/admin_server.h"
#include "server_fixture.h"

namespace torv::devserver::test {
namespace {

// Drives the admin HTTP endpoint with a plain HTTP client while, in two of the tests, a simulated
// app is signed in over the socket of the same in-process server. A command can so be checked from
// both ends: in the storage and in what the app receives. The tests read the token from the data
// folder, send it as a Bearer header and seed the demo data before they name a player. An app has
// to be signed in before a command that is expected to reach it.
class AdminTest : public DevServerTest {
  void Configure(DevServerOptions& options) override { options.admin = true; }
};

TEST_F(AdminTest, CommandsNeedTheTokenAndPlayPushesToTheApp) {
  const auto tokenFile = AdminServer::TokenFile(mServer->DataDir());
  struct stat info {};
  ASSERT_EQ(::stat(tokenFile.c_str(), &info), 0);
  // The mask 077 keeps the group and other bits: mode 0600 gives 0, while 0640 would give 040 and
  // fail.
  EXPECT_EQ(info.st_mode & 077, 0u) << "only the owner may read the token";
  std::string token;
  std::ifstream(tokenFile) >> token;
  ASSERT_FALSE(token.empty());

  httplib::Client admin("127.0.0.1", mServer->AdminPort());
  admin.set_read_timeout(5, 0);
  // No header at all, a wrong token of the right length, so that a length check alone would not
  // refuse it, and the right token without the Bearer scheme.
  for (const httplib::Headers& headers :
       {httplib::Headers{}, httplib::Headers{{"Authorization", "Bearer " + std::string(token.size(), '0')}},
        httplib::Headers{{"Authorization", token}}}) {
    auto res = admin.Get("/admin/sessions", headers);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 401);
  }

  auto demo = mServer->SeedDemo();
  auto app = Connect();
  const auto player = SignIn(*app, demo.mail, demo.password);
  const httplib::Headers auth{{"Authorization", "Bearer " + token}};
  // Copied before the command runs, as the comparison below needs the old value.
  const auto before = mServer->Storage().GetPlayData(player)->at("cricket");

  auto res = admin.Post("/admin/play", auth, json{{"playerId", player}, {"game", "cricket"}}.dump(), "application/json");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  // The player is signed in on one connection, hence one push.
  EXPECT_EQ(json::parse(res->body)["pushed"], 1);
  EXPECT_TRUE(app->WaitFor("playerdata.changed.push"));
  EXPECT_NE(mServer->Storage().GetPlayData(player)->at("cricket"), before);

  res = admin.Get("/admin/sessions", auth);
  ASSERT_TRUE(res);
  auto sessions = json::parse(res->body)["sessions"];
  ASSERT_EQ(sessions.size(), 1u);
  EXPECT_EQ(sessions[0]["playerId"], player);

  // Comes last because it ends the app's connection, which the checks above still need.
  res = admin.Post("/admin/other-login", auth, json{{"mail", demo.mail}}.dump(), "application/json");
  ASSERT_TRUE(res);
  EXPECT_TRUE(app->WaitFor("other.login"));
  EXPECT_TRUE(app->WaitClosed());
}

// Where a player is entered, as the app cannot be asked once it has signed out.
TEST_F(AdminTest, EntryTellsWhereAPlayerIsEntered) {
  std::string token;
  std::ifstream(AdminServer::TokenFile(mServer->DataDir())) >> token;
  httplib::Client admin("127.0.0.1", mServer->AdminPort());
  admin.set_read_timeout(5, 0);
  const httplib::Headers auth{{"Authorization", "Bearer " + token}};
  auto demo = mServer->SeedDemo();
  const auto player = demo.ids.playerId;
  // Folds every outcome into one string, so a refusal compares like an answer: status 400 becomes
  // "400". The check inside is an EXPECT because ASSERT cannot be used in a function that returns
  // a value.
  auto entered = [&](std::int64_t id) {
    auto res = admin.Post("/admin/entry", auth, json{{"playerId", id}}.dump(), "application/json");
    EXPECT_TRUE(res);
    if (!res) return std::string("no answer");
    return res->status == 200 ? json::parse(res->body)["entered"].get<std::string>() : std::to_string(res->status);
  };
  auto& store = mServer->Storage();
  EXPECT_EQ(entered(player), "none");
  store.Enter(MachineKind::Board, demo.world.boardId, player, "guest", 0);
  EXPECT_EQ(entered(player), "board");
  // Left before the machine is entered, so that one entry at most exists at each question.
  store.Leave(MachineKind::Board, demo.world.boardId, player);
  store.Enter(MachineKind::ShopMachine, demo.world.machineIds.front(), player, "guest", 4);
  EXPECT_EQ(entered(player), "machine");
  store.Leave(MachineKind::ShopMachine, demo.world.machineIds.front(), player);
  EXPECT_EQ(entered(player), "none");
  EXPECT_EQ(entered(987654321), "400");
}

// Each push the app subscribes to can be sent by hand.
TEST_F(AdminTest, EveryPushCanBeTriggeredByHand) {
  std::string token;
  std::ifstream(AdminServer::TokenFile(mServer->DataDir())) >> token;
  httplib::Client admin("127.0.0.1", mServer->AdminPort());
  admin.set_read_timeout(5, 0);
  const httplib::Headers auth{{"Authorization", "Bearer " + token}};
  // Parsing without exceptions turns a body that is not JSON into a discarded value. No answer
  // gives -1, which matches neither 200 nor 400.
  auto post = [&](const char* path, const json& body) {
    auto res = admin.Post(path, auth, body.dump(), "application/json");
    EXPECT_TRUE(res);
    return res ? std::pair{res->status, json::parse(res->body, nullptr, false)} : std::pair{-1, json()};
  };

  auto demo = mServer->SeedDemo();
  auto app = Connect();
  const auto player = SignIn(*app, demo.mail, demo.password);
  const auto friendBot = demo.world.friendIds[0];
  struct Case {
    const char* path;
    json body;
    const char* push;
  };
  const Case cases[] = {
      {"/admin/coupon", {{"playerId", player}, {"couponId", demo.world.couponIds[0]}}, "coupon.push"},
      {"/admin/friend-invite", {{"from", demo.world.strangerId}, {"to", player}}, "friend.invite.push"},
      {"/admin/friend-reply", {{"from", demo.world.strangerId}, {"to", player}}, "friend.reply.push"},
      {"/admin/chat", {{"from", friendBot}, {"to", player}, {"text", "Hello from the admin"}}, "chat.msg.receive"},
      {"/admin/play", {{"playerId", player}, {"game", "practice"}}, "playerdata.changed.push"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const auto [status, body] = post(c.path, c.body);
    EXPECT_EQ(status, 200) << body.dump();
    EXPECT_EQ(body["pushed"], 1);
    // Skips other instructions but keeps them in the inbox, so an additional push does not fail
    // the case.
    EXPECT_TRUE(app->WaitFor(c.push));
  }
  // Requests refused for their content although the token is right: a coupon id of 1, an
  // invitation to oneself and an empty chat text.
  for (const auto& [path, body] : {std::pair{"/admin/coupon", json{{"playerId", player}, {"couponId", 1}}},
                                   std::pair{"/admin/friend-invite", json{{"from", player}, {"to", player}}},
                                   std::pair{"/admin/chat", json{{"from", player}, {"to", friendBot}, {"text", ""}}}}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(post(path, body).first, 400);
  }
}

}  // namespace
}  // namespace torv::devserver::test
