// The account, player and play-data actions of the request queue against the devserver:
// each request reaches the server with its data, the reply lands in the records and the
// domain objects, and the callback runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "api_actions_fixture.h"
#include "model/account/player.h"
#include "model/account/player_card.h"
#include "model/account/temporary_player.h"
#include "model/playdata/game_kind.h"
#include "model/playdata/play_data.h"
#include "support/account_keeping_stub.h"

namespace torv::integration {
namespace {

// Runs the account-side actions one after another and checks three places: the request as sent,
// the devserver's storage and the client's own objects. A test connects, signs in with a seeded
// account where it needs one, then calls actions and pumps frames until their callbacks have set
// local variables or, where there are none, until the queue is empty. The keeping stub records the
// logins and play-data saves the queue asks for, and takes part only after SetAccountKeeping.
// Later steps build on the state left by earlier ones, so their order matters.
class ApiAccountTest : public ApiActionsFixture {
 protected:
  torv::test::AccountKeepingStub keeping;
};

// Reads the whole file as raw bytes; binary mode keeps line-end bytes unchanged on platforms that
// would translate them. A file that cannot be opened gives an empty vector, not an error, so the
// caller checks the size.
std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(ApiAccountTest, PlayerActionsChangeThePlayersOnTheServerAndHere) {
  const auto demo = server->SeedDemo();
  ASSERT_TRUE(Connect());
  auto user = SignInUser(demo.mail, demo.password);
  ASSERT_TRUE(user);
  const int current = user->CurrentPlayerId();

  // The list, in the server's order.
  std::vector<std::shared_ptr<Player>> list;
  bool listed = false;
  api->GetPlayerList([&](std::vector<std::shared_ptr<Player>> players) {
    list = std::move(players);
    listed = true;
  });
  ASSERT_TRUE(Until(listed));
  // A copy taken before anything changes, so the entry picked from it below keeps its id even
  // after that player is deleted on the server.
  const auto stored = server->Storage().Players(demo.ids.accountId);
  ASSERT_EQ(list.size(), stored.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i]->Id, stored[i].id);
    EXPECT_EQ(list[i]->Name, stored[i].nickname);
    EXPECT_EQ(list[i]->TorvId, stored[i].torvId);
  }

  // The card of another player of the account.
  const auto other = stored.back();
  std::shared_ptr<PlayerCard> card;
  bool carded = false;
  api->GetPlayerCard(static_cast<int>(other.id), [&](std::shared_ptr<PlayerCard> c) {
    card = std::move(c);
    carded = true;
  });
  ASSERT_TRUE(Until(carded));
  // The extra parentheses are needed: the preprocessor splits macro arguments at commas that only
  // braces enclose.
  EXPECT_EQ(LastSent("player.card").params, (Json{{"playerId", other.id}, {"dataType", 2}}));
  EXPECT_EQ(card->ColorIndex, other.color);
  // The store keeps the index as text and the card as a number, hence to_string. The comparison
  // applies to background type 1 only.
  if (other.backgroundType == 1) {
    EXPECT_EQ(std::to_string(card->BackgroundIndex), other.backgroundIndex);
  }

  // A new player gets the server's id.
  auto temp = std::make_shared<TemporaryPlayer>();
  std::shared_ptr<Player> created;
  bool made = false;
  api->CreatePlayer("NEWBIE01", "Newbie", temp, [&](std::shared_ptr<Player> p) {
    created = std::move(p);
    made = true;
  });
  ASSERT_TRUE(Until(made));
  EXPECT_EQ(LastSent("player.create").params, (Json{{"torvId", "NEWBIE01"}, {"nickname", "Newbie"}}));
  // The queue fills the object it was given and passes the same one back, so temp carries the
  // server's id from here on.
  ASSERT_EQ(created, temp);
  ASSERT_GT(temp->Id, 0);
  auto onServer = server->Storage().GetPlayer(temp->Id);
  ASSERT_TRUE(onServer);
  EXPECT_EQ(onServer->nickname, "Newbie");

  bool updated = false;
  api->UpdatePlayer(temp->Id, "NEWBIE01", "Renamed", [&] { updated = true; });
  ASSERT_TRUE(Until(updated));
  EXPECT_EQ(LastSent("player.update").params,
            (Json{{"playerId", temp->Id}, {"torvId", "NEWBIE01"}, {"nickname", "Renamed"}}));
  EXPECT_EQ(server->Storage().GetPlayer(temp->Id)->nickname, "Renamed");

  // Zero stands for no answer yet; this works because the expected id was checked above to be
  // greater than zero.
  int newMaster = 0;
  api->SwitchMasterPlayer(temp->Id, [&](int id) { newMaster = id; });
  ASSERT_TRUE(PumpUntil([&] { return newMaster != 0; }));
  EXPECT_EQ(newMaster, temp->Id);
  EXPECT_EQ(server->Storage().GetAccount(demo.ids.accountId)->masterPlayerId, temp->Id);

  bool switched = false;
  api->SwitchPlayer(current, temp->Id, [&] { switched = true; });
  ASSERT_TRUE(Until(switched));
  // The envelope's id names the player being left, and the parameters hold only the target player.
  EXPECT_EQ(LastSent("player.switch").id, current);
  EXPECT_EQ(LastSent("player.switch").params, (Json{{"switchPlayerId", temp->Id}}));

  std::string deleted;
  bool gone = false;
  api->DeletePlayer(static_cast<int>(other.id), current, [&](std::string msg) {
    deleted = std::move(msg);
    gone = true;
  });
  ASSERT_TRUE(Until(gone));
  EXPECT_EQ(LastSent("player.delete").params, (Json{{"delPlayerId", other.id}, {"switchPlayerId", current}}));
  EXPECT_FALSE(server->Storage().GetPlayer(other.id));
  EXPECT_TRUE(reactions.dialogs.empty());
  EXPECT_FALSE(reactions.loading);
}

TEST_F(ApiAccountTest, PlayDataFillsTheCurrentPlayerAndIsStored) {
  const auto demo = server->SeedDemo();
  ASSERT_TRUE(Connect());
  auto user = SignInUser(demo.mail, demo.password);
  ASSERT_TRUE(user);
  auto player = user->CurrentPlayer();
  ASSERT_TRUE(player);
  std::vector<int> cached;
  // The hook notes whose play data is saved. One save per reply is expected, so the list holds one
  // id after the first request and two after the second.
  keeping.storePlayDataCache = [&](int id, const PlayData&) { cached.push_back(id); };
  api->SetAccountKeeping(&keeping);
  int changed = 0;
  auto sub = api->OnPlayerDataChanged.Subscribe([&](rx::Unit) { ++changed; });

  // A fresh bundle, so what the reply brings shows.
  player->PlayData = std::make_shared<PlayData>();
  bool done = false;
  api->GetPlayerDataAll(player, [&] { done = true; });
  ASSERT_TRUE(Until(done));
  // An empty object is expected, not null: LastSent leaves params null if no such request was
  // sent, so this also proves that one went out.
  EXPECT_EQ(LastSent("playerdata.all").params, Json::object());
  EXPECT_GT(player->PlayData->ZeroOne80PPR + player->PlayData->CR80MPR, 0.0);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(cached, std::vector<int>{player->Id});

  // Must be cleared, or Until would return at once on the flag left by the first request.
  done = false;
  api->GetPlayerDataScoreHistory(player, GameKind::CountUp, [&] { done = true; });
  ASSERT_TRUE(Until(done));
  EXPECT_EQ(LastSent("playerdata.score.history").params, (Json{{"scoreType", 201}}));
  EXPECT_EQ(cached, (std::vector<int>{player->Id, player->Id}));
  const auto& history = player->PlayData->GetGameScoreHistory(GameKind::CountUp).LatestHistory();
  EXPECT_NE(std::count_if(history.begin(), history.end(), [](float v) { return v > 0; }), 0);
  // The handler refers to the local counter, so it is detached before that variable goes out of
  // scope; api outlives the test body.
  sub.Dispose();
}

TEST_F(ApiAccountTest, GuestStartUpgradeAndCleanUp) {
  ASSERT_TRUE(Connect());
  struct Login {
    std::string mail, password;
    bool guest;
  };
  std::vector<Login> saved;
  // Entries are kept in call order: saved[0] is from the guest start, saved[1] from the upgrade.
  keeping.saveLogin = [&](const std::string& m, const std::string& p, bool g) { saved.push_back({m, p, g}); };
  api->SetAccountKeeping(&keeping);

  std::shared_ptr<::User> guest;
  api->GuestLogin("device-0001", [&](std::shared_ptr<::User> u) { guest = std::move(u); });
  ASSERT_TRUE(PumpUntil([&] { return guest != nullptr; }));
  EXPECT_EQ(LastSent("account.guest.register").params, (Json{{"deviceToken", "device-0001"}}));
  EXPECT_EQ(common->User(), guest);
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_TRUE(saved[0].guest);
  EXPECT_EQ(saved[0].mail, guest->MailAddress());
  auto account = server->Storage().FindAccountByMail(guest->MailAddress());
  ASSERT_TRUE(account);
  EXPECT_TRUE(account->isGuest);
  // Only one reply is taken per guest start.
  EXPECT_TRUE(nm->ListenersOf("account.guest.register.back").empty());

  std::shared_ptr<::User> upgraded;
  api->RegisterGuestAccount("kept@example.com", "pw-kept-123", [&](std::shared_ptr<::User> u) { upgraded = std::move(u); });
  ASSERT_TRUE(PumpUntil([&] { return upgraded != nullptr; }));
  EXPECT_EQ(LastSent("account.user.update").params, (Json{{"email", "kept@example.com"}, {"password", "pw-kept-123"}}));
  // The upgrade changes the existing user object instead of making a new one, so holders of the
  // guest pointer see the new address.
  EXPECT_EQ(upgraded, guest);
  EXPECT_EQ(guest->MailAddress(), "kept@example.com");
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_FALSE(saved[1].guest);
  // Looked up afresh by id, since account was fetched before the upgrade; the id stays the same
  // while the guest flag is cleared.
  EXPECT_FALSE(server->Storage().GetAccount(account->id)->isGuest);

  bool cleaned = false;
  api->ClearAccount([&] { cleaned = true; });
  ASSERT_TRUE(Until(cleaned));
  EXPECT_FALSE(server->Storage().GetAccount(account->id));
}

TEST_F(ApiAccountTest, NewAccountBecomesTheSessionsUser) {
  ASSERT_TRUE(Connect());
  // Starts as true so that the false expected later can only come from the hook having run.
  bool savedGuest = true;
  keeping.saveLogin = [&](const std::string&, const std::string&, bool g) { savedGuest = g; };
  api->SetAccountKeeping(&keeping);
  std::shared_ptr<::User> user;
  api->CreateUser("English", "device-0001", "new@example.com", "pw-new-123",
                  [&](std::shared_ptr<::User> u) { user = std::move(u); });
  ASSERT_TRUE(PumpUntil([&] { return user != nullptr; }));
  EXPECT_EQ(LastSent("account.user.register").params, (Json{{"language", "English"}, {"deviceToken", "device-0001"},
                                                             {"email", "new@example.com"}, {"password", "pw-new-123"}}));
  EXPECT_EQ(common->User(), user);
  EXPECT_FALSE(savedGuest);
  EXPECT_TRUE(server->Storage().FindAccountByMail("new@example.com"));
  // The new account already has a current player, without a CreatePlayer call.
  EXPECT_GT(user->CurrentPlayerId(), 0);
}

TEST_F(ApiAccountTest, UploadsAndPasswordResetGoOverHttpAtOnce) {
  const auto demo = server->SeedDemo();
  ASSERT_TRUE(Connect());
  auto user = SignInUser(demo.mail, demo.password);
  ASSERT_TRUE(user);
  const int id = user->CurrentPlayerId();
  const auto png = ReadFile(std::filesystem::path(TORV_SOURCE_DIR) / "tests/unit/platform/png_fixtures/grey_2x2.png");
  // Catches a missing fixture, which ReadFile reports as an empty vector.
  ASSERT_GT(png.size(), 4u);

  bool icon = false, background = false, reset = false;
  api->UploadPlayerIconImage(id, png, [&] { icon = true; });
  api->UploadPlayerCardBakGroundImage(id, 3, 2, {}, [&] { background = true; });
  api->ForgetPassword(demo.mail, [&] { reset = true; });
  // Checked before any frame runs, because these three calls do not wait in the queue. Later, zero
  // could also mean that the queue had drained.
  EXPECT_EQ(api->QueuedCount(), 0u);
  ASSERT_TRUE(PumpUntil([&] { return icon && background && reset; }));
  const auto player = server->Storage().GetPlayer(id);
  EXPECT_FALSE(player->imagePass.empty());
  // From the call with 3, 2 and no picture bytes: 3 is stored as the color and 2 as the text
  // index, with background type 1.
  EXPECT_EQ(player->color, 3);
  EXPECT_EQ(player->backgroundType, 1);
  EXPECT_EQ(player->backgroundIndex, "2");
  // The uploaded icon comes back from the file server; a path it does not have still ends
  // the download, without a picture.
  struct Load {
    // Needed beside image, because a null image is also a valid end of a download.
    bool done = false;
    std::shared_ptr<const platform::Image> image;
  } icon2, missing;
  api->LoadTexture(player->imagePass, [&](std::shared_ptr<const platform::Image> img) { icon2 = {true, std::move(img)}; });
  api->LoadTexture("no/such/picture.png", [&](std::shared_ptr<const platform::Image> img) { missing = {true, std::move(img)}; });
  ASSERT_TRUE(PumpUntil([&] { return icon2.done && missing.done; }));
  ASSERT_TRUE(icon2.image);
  EXPECT_EQ(icon2.image->width, 2);
  EXPECT_FALSE(missing.image);

  bool mailed = false;
  for (const auto& mail : server->Outbox()) mailed = mailed || mail.recipient == demo.mail;
  EXPECT_TRUE(mailed);
  EXPECT_FALSE(reactions.loading);
}

TEST_F(ApiAccountTest, PushTokenAndTestPushNeedNoCallback) {
  const auto demo = server->SeedDemo();
  ASSERT_TRUE(Connect());
  ASSERT_TRUE(SignInUser(demo.mail, demo.password));
  api->RegisterNotification("push-token-1");
  api->PushTest();
  // With no callback to wait for, the queue itself is watched. LastSent gives id -1 until gc.test
  // goes out, so the last condition keeps the wait from ending before that.
  ASSERT_TRUE(PumpUntil([&] { return api->QueuedCount() == 0 && api->InFlight("gc.test.back") == 0 &&
                                     LastSent("gc.test").id >= 0; }));
  EXPECT_EQ(LastSent("user.devicetoken.sync").params, (Json{{"deviceToken", "push-token-1"}, {"device", "android"}}));
  EXPECT_FALSE(reactions.loading);
  EXPECT_TRUE(reactions.dialogs.empty());
}

TEST_F(ApiAccountTest, RetryAfterTheFinalReconnectFailureConnectsAgainAndResubscribesThePushes) {
  ASSERT_TRUE(Connect());
  // The final failure is raised by hand instead of waiting for reconnect attempts to run out;
  // dropping the connection first leaves the retry a new one to make.
  ServerConnectionService::Instance().DisconnectServer();
  nm->onFailedReconnectServerServer.Raise();
  ASSERT_EQ(reactions.shown.size(), 1u);
  // Taken before the retry, so an earlier connection cannot satisfy the wait below.
  const int connectedBefore = Count("connected");
  ASSERT_TRUE(reactions.shown[0].onPositive);
  reactions.shown[0].onPositive();
  ASSERT_TRUE(PumpUntil([&] { return Count("connected") > connectedBefore; }));
  EXPECT_EQ(reactions.quits, 0);
  // The new connection subscribed this queue to the pushes again.
  for (const char* push : {"friend.invite.push", "friend.reply.push", "chat.msg.receive", "coupon.push",
                           "playerdata.changed.push"}) {
    // Exactly one listener: none would lose the push, two would handle it twice.
    EXPECT_EQ(nm->ListenersOf(push).size(), 1u) << push;
  }
}

}  // namespace
}  // namespace torv::integration
