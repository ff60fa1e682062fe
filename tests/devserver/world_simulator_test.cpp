// The living demo world under the server's clock: friend bots, coupons at check-in and
// machines that finish games, stepped by the test; and the demo seed a person walks through.

#include <gtest/gtest.h>

#include "devserver/demo_qr_codes.h"
#include "server_fixture.h"

namespace torv::devserver::test {
namespace {

// Signs in one app as Ann and registers a second account as a friend bot. The world moves on only
// when a test calls Pass, so a delay can be checked to the millisecond: one step that ends just
// short of it, then one more of 1 ms.
class WorldSimulatorTest : public DevServerTest {
 protected:
  void Configure(DevServerOptions& options) override { options.simulate = true; }
  void SetUp() override {
    DevServerTest::SetUp();
    ann = mServer->CreateAccount("ann@torvcard.test", "secret-1");
    annTorvId = mServer->Storage().GetPlayer(ann.playerId)->torvId;
    bot = mServer->CreateAccount("bot@bots.torvcard.test", "unused").playerId;
    mServer->AddFriendBot(bot);
    app = Connect();
    ASSERT_EQ(SignIn(*app, "ann@torvcard.test", "secret-1"), ann.playerId);
  }
  // Moves the server's clock on and lets the world do what has come due.
  void Pass(std::int64_t ms) {
    // The clock moves first, because the step acts on what is due at the new time. In the other
    // order the Pass(1) after Pass(2999) would still step at 2999, and the bot's reply would come
    // one call late.
    Advance(ms);
    mServer->StepWorld();
  }
  // Whether the world has pushed this to the app: the step queued its pushes before the
  // round trip's heartbeat was read, so they are in by the time it is back.
  bool Pushed(const std::string& action) {
    // A dead connection would hold no push either and let an EXPECT_FALSE on this method pass, so
    // a failed round trip fails the test by itself.
    EXPECT_TRUE(app->RoundTrip());
    return app->Holds(action);
  }
  bool Answered(const std::string& name, const ordered_json& data) {
    // No reply at all leaves r empty and gives false, so callers can wrap this in ASSERT_TRUE
    // without a null check.
    auto r = app->Call(name, 0, data);
    return r && r->action == name + ".back" && r->message["ret"] == 1;
  }

  AccountIds ann;
  std::string annTorvId;
  std::int64_t bot = 0;
  std::unique_ptr<AppClient> app;
};

// Checks both sides of two delays: the request is accepted at 3000 ms but not at 2999, and the
// chat is answered 2000 ms after the message but not at 1999.
TEST_F(WorldSimulatorTest, FriendBotAcceptsARequestAndAnswersChatAFewSecondsLater) {
  ASSERT_TRUE(Answered("friend.invite", {{"invitePlayerId", bot}}));
  Pass(2999);
  EXPECT_FALSE(Pushed("friend.reply.push"));
  EXPECT_FALSE(mServer->Storage().AreFriends(ann.playerId, bot));
  Pass(1);
  auto accepted = app->WaitFor("friend.reply.push");
  ASSERT_TRUE(accepted);
  EXPECT_EQ(accepted->message["data"]["data"]["playerId"], bot);
  EXPECT_TRUE(mServer->Storage().AreFriends(ann.playerId, bot));

  ASSERT_TRUE(Answered("chat.msg.send", {{"receiveId", bot}, {"content", "Hi bot"}, {"type", 1}}));
  Pass(1999);
  EXPECT_FALSE(Pushed("chat.msg.receive"));
  Pass(1);
  auto answer = app->WaitFor("chat.msg.receive");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->message["data"]["sendId"], bot);
  EXPECT_EQ(mServer->Storage().Conversation(ann.playerId, bot, 10).size(), 2u);
}

TEST_F(WorldSimulatorTest, ShopGivesItsCouponsOnceWhenAPlayerChecksIn) {
  const auto shop = mServer->AddShop("Bar", "SHOP-BAR");
  const auto beacon = mServer->AddShopBeacon(shop, "UUID", 7, 15);
  const auto coupon = mServer->AddCoupon(shop, "100 yen off", 1, 1, "2099-01-01 00:00:00");
  const ordered_json checkIn{{"torvId", annTorvId}, {"beaconId", beacon}};
  ASSERT_TRUE(Answered("beacon.shop", checkIn));
  Pass(1000);
  auto push = app->WaitFor("coupon.push");
  ASSERT_TRUE(push);
  EXPECT_EQ(push->message["data"]["coupon"]["sysId"], coupon);
  // Using the coupon up first makes the second visit the harder case: nothing is left of it, yet
  // it still counts as given.
  ASSERT_TRUE(Answered("coupon.used", {{"couponId", coupon}}));

  ASSERT_TRUE(Answered("beacon.shop", checkIn));
  Pass(1000);
  // Relies on the WaitFor above having taken the first push; Holds would otherwise still find it.
  EXPECT_FALSE(Pushed("coupon.push")) << "given once, not again per visit";
  EXPECT_EQ(mServer->Storage().HeldCoupons(ann.playerId, shop)[0].remaining, 0);
}

TEST_F(WorldSimulatorTest, MachineFinishesGamesForThePlayersEnteredAtIt) {
  const auto shop = mServer->AddShop("Bar", "SHOP-BAR");
  const auto machine = mServer->AddMachine(shop, "Pro", "P1", "QR-P1");
  // A missing total counts as 0. The test compares with this start value, so it does not depend on
  // what a new player begins with.
  const int before = mServer->Storage().GetPlayData(ann.playerId)->value("totalOlgame", 0);
  Pass(20000);
  EXPECT_FALSE(Pushed("playerdata.changed.push")) << "nobody entered";
  ASSERT_TRUE(Answered("beacon.login", {{"torvId", annTorvId}, {"machineId", machine}}));
  Pass(20000);
  ASSERT_TRUE(app->WaitFor("playerdata.changed.push"));
  // The clock has moved 40 seconds by now but only one game counts, since the first 20 passed
  // before Ann entered.
  EXPECT_EQ(mServer->Storage().GetPlayData(ann.playerId)->value("totalOlgame", 0), before + 1);
  ASSERT_TRUE(Answered("beacon.logout", {{"machineId", machine}}));
  app->SendInstruction("heart", R"({"t":0,"r":0})");  // keeps the connection heard
  ASSERT_TRUE(app->WaitFor("heart.back"));
  Pass(20000);
  EXPECT_FALSE(Pushed("playerdata.changed.push"));
}

class StillWorldTest : public WorldSimulatorTest {
  void Configure(DevServerOptions& options) override { options.simulate = false; }
};

TEST_F(StillWorldTest, NothingHappensByItselfWhileTheSimulatorIsOff) {
  ASSERT_TRUE(Answered("friend.invite", {{"invitePlayerId", bot}}));
  // Ten times the 3000 ms after which the bot accepts when the simulator is on.
  Pass(30000);
  EXPECT_FALSE(Pushed("friend.reply.push"));
  EXPECT_FALSE(mServer->Storage().AreFriends(ann.playerId, bot));
  // The scenario calls still act at once.
  EXPECT_EQ(mServer->AcceptFriendRequest(bot, ann.playerId), 1);
  EXPECT_TRUE(app->WaitFor("friend.reply.push"));
}

class DemoSeedTest : public DevServerTest {};

TEST_F(DemoSeedTest, DemoWorldCanBeWalkedAndSeedingAgainAddsNothing) {
  const auto demo = mServer->SeedDemo();
  // Refers into demo, so it keeps the ids of the first seeding for the comparison with the second,
  // which goes into a separate result.
  const auto& w = demo.world;
  auto app = Connect();
  const auto main = SignIn(*app, demo.mail, demo.password);
  ASSERT_EQ(main, demo.ids.playerId);
  const std::string torvId = mServer->Storage().GetPlayer(main)->torvId;
  // Calls as the demo player and returns the reply's data. Without a reply it records a failure
  // and returns a null json, so the comparisons that follow fail too instead of the test crashing.
  auto data = [&](const std::string& name, const ordered_json& d) {
    auto r = app->Call(name, main, d);
    EXPECT_TRUE(r && r->action == name + ".back") << name << (r ? r->message.dump() : "");
    return r ? r->message["data"] : json();
  };
  for (const char* beacon : {"1000101", "1100101"}) {
    EXPECT_EQ(data("beacon.shop", {{"torvId", torvId}, {"beaconId", beacon}})["shopId"], w.barShopId);
  }
  EXPECT_EQ(data("beacon.shop", {{"torvId", torvId}, {"beaconId", "1200202"}})["shopId"], w.cafeShopId);
  EXPECT_EQ(data("beacon.main", {{"torvId", torvId}, {"beaconId", "1000101"}})["machines"].size(), 3u);
  // Here the id travels as a number and must come back as one; the text "2100303" would not
  // compare equal.
  EXPECT_EQ(data("torvboard.beacon.main", {{"beaconId", 2100303}})["beaconId"], 2100303);
  EXPECT_EQ(data("qrcode.confirm", {{"qrcode", "TVPRO-0001"}, {"torvId", torvId}})["shopQrcode"], "TVSHOP-BULLSEYE");
  json shops = data("shopmsg.main", nullptr)["datas"];
  ASSERT_EQ(shops.size(), 1u) << "the bar has messages, the cafe none";
  EXPECT_EQ(shops[0]["msgCount"], 3);
  json friends = data("friend.list", {{"page", 1}})["friendList"];
  ASSERT_EQ(friends.size(), 3u);
  for (const auto& f : friends) {
    EXPECT_FALSE(data("chat.msg.list", {{"playerId", f["playerId"]}})["datas"].empty()) << f.dump();
  }
  EXPECT_EQ(w.couponIds.size(), 4u);
  EXPECT_NE(w.strangerId, 0);

  const auto again = mServer->SeedDemo();
  EXPECT_EQ(again.world.barShopId, w.barShopId);
  EXPECT_EQ(again.world.friendIds, w.friendIds);
  // Comparing ids alone would miss extra rows, so the counts are checked too.
  EXPECT_EQ(mServer->Storage().FriendCount(main), 3);
  EXPECT_EQ(mServer->Storage().ShopMachines(w.barShopId).size(), 3u);
}

// torvcard-qr writes these as pictures for the app's camera file: each must be a code the
// seeded world knows, or a person "shows" the app a code that leads nowhere.
TEST_F(DemoSeedTest, EveryDemoQrPictureNamesACodeOfTheSeededWorld) {
  mServer->SeedDemo();
  auto& store = mServer->Storage();
  for (const auto& code : kDemoQrCodes) {
    const bool known = store.FindShopByQr(code.text) || store.FindMachineByQr(code.text) || store.FindBoardByQr(code.text);
    EXPECT_TRUE(known) << code.text;
  }
}


}  // namespace
}  // namespace torv::devserver::test
