// Shops, boards, machines, QR entry, shop messages, coupons, friends and chat over a real
// connection: the records the app maps, the pushes and who gets them, and bad input that
// must be refused without changing anything.

#include <gtest/gtest.h>

#include <thread>

#include "record_shape.h"
#include "server_fixture.h"

namespace torv::devserver::test {
namespace {

// One shape for four sources: friend.invite.push, friend.invite.list, friend.list and the reply to
// friend.qrcode.invite. The key "unreaadCount" is spelled this way on the wire and is read again
// by the paging test, so correcting the spelling here alone would make these checks fail.
void ExpectFriendResponse(const json& f) {
  ExpectShape(f, {{"torvId", T::Str}, {"playerId", T::Int}, {"imagePass", T::Str}, {"nickname", T::Str},
                  {"onlineTag", T::Int}, {"chatStatus", T::Int}, {"msgCount", T::Int}, {"stampCount", T::Int},
                  {"rank", T::Str}, {"rating", T::Num}, {"dataType", T::Int}, {"countryCode", T::Int},
                  {"unreaadCount", T::Int}});
}

// Two accounts (Ann with a second player, Bob) and a small world: a shop with a beacon, a QR
// code, two machines (one offline), two messages and coupons; a home board.
class WorldTest : public DevServerTest {
 protected:
  // The base SetUp must run first, because everything below goes through mServer. Ann signs in
  // last, when the world already exists; if that ASSERT fails, GoogleTest skips the test body.
  void SetUp() override {
    DevServerTest::SetUp();
    ann = mServer->CreateAccount("ann@torvcard.test", "secret-1");
    annSecond = mServer->AddPlayer(ann.accountId, "ANNSECOND", "Annie");
    bob = mServer->CreateAccount("bob@torvcard.test", "secret-2");
    // The public ids are read back from the store, since requests name a player by torvId while
    // the store and the tests' comparisons use the numeric playerId.
    annTorvId = mServer->Storage().GetPlayer(ann.playerId)->torvId;
    bobTorvId = mServer->Storage().GetPlayer(bob.playerId)->torvId;
    shop = mServer->AddShop("Bullseye Bar", "SHOP-BULLSEYE", "shop/bullseye.png");
    // The returned id is text made of the minor, then the major padded to five digits: major 1 and
    // minor 10 give "10" + "00001", that is "1000001".
    shopBeacon = mServer->AddShopBeacon(shop, "E2C56DB5-DFFB-48D2-B060-D0F5A71096E0", 1, 10);
    machine = mServer->AddMachine(shop, "Pro 1", "P-001", "MACHINE-P001");
    // The trailing false makes this machine offline. It stays in the shop's list but takes nobody.
    offline = mServer->AddMachine(shop, "Pro 2", "P-002", "MACHINE-P002", false);
    // A board is addressed by the same rule as a shop beacon: major 345 and minor 21 give 2100345,
    // the number the board requests below send. It has the same UUID as the shop's beacon, so
    // major and minor alone tell the two apart.
    board = mServer->AddBoard("E2C56DB5-DFFB-48D2-B060-D0F5A71096E0", 345, 21, "Living room", "BOARD-HOME");
    mServer->AddShopMessage(shop, "Welcome", "First drink is on us.");
    mServer->AddShopMessage(shop, "Tournament", "Saturday, 7 pm.");
    // The number before the expiry date is how many times the coupon can be used: one here, two
    // for the next, one for the expired one. The redemption table below depends on these counts.
    coupon = mServer->AddCoupon(shop, "100 yen off", 1, 1, "2099-12-31 23:59:59", "coupon/100.png");
    twice = mServer->AddCoupon(shop, "Free soft drink", 11, 2, "2099-12-31 23:59:59");
    expired = mServer->AddCoupon(shop, "Old offer", 6, 1, "2001-01-01 00:00:00");
    annApp = Connect("install-ann");
    ASSERT_EQ(SignIn(*annApp, "ann@torvcard.test", "secret-1"), ann.playerId);
  }

  // Whether `to` got this from what `from` last asked: `from`'s next request runs only once
  // the last one has queued its pushes, and `to`'s round trip then comes back after them.
  bool PushedBy(AppClient& from, AppClient& to, const std::string& action) {
    auto next = from.Call("player.list", 0);
    EXPECT_TRUE(next && next->action == "player.list.back");
    EXPECT_TRUE(to.RoundTrip());
    // Both round trips are over, so a push from the earlier request would already have arrived.
    // That makes false a real answer and not an early look, which is why the tests for absence use
    // this and the tests for arrival use WaitFor.
    return to.Holds(action);
  }

  // The caller must keep the returned client for as long as Bob should receive pushes. The check
  // is an EXPECT because GoogleTest's ASSERT macros cannot be used in a function that returns a
  // value.
  std::unique_ptr<AppClient> SignedInBob() {
    auto app = Connect("install-bob");
    EXPECT_EQ(SignIn(*app, "bob@torvcard.test", "secret-2"), bob.playerId);
    return app;
  }

  // The whole reply ("ret" and "data") of a request that must be answered, not refused.
  json Reply(AppClient& app, const std::string& name, const ordered_json& data, std::int64_t id = 0) {
    // A refusal arrives as the action "notify", so checking for name + ".back" separates it from
    // an answer whose "ret" merely says no. After a lost reply the null json returned here turns
    // into an object when indexed by key, so a comparison such as ["ret"] == 1 fails without
    // crashing.
    auto reply = app.Call(name, id, data);
    EXPECT_TRUE(reply) << name;
    if (!reply) return nullptr;
    EXPECT_EQ(reply->action, name + ".back") << reply->message.dump();
    return reply->message;
  }
  // Demands an outer "ret" of 1 and hands back the inner "data", which may hold a "ret" of its
  // own. A refused coupon, for example, is outer 1 and inner 3, so it is read through Data; a full
  // machine is outer 0 and has to be read through Reply.
  json Data(AppClient& app, const std::string& name, const ordered_json& data, std::int64_t id = 0) {
    json r = Reply(app, name, data, id);
    EXPECT_EQ(r["ret"], 1) << name << " " << r.dump();
    return r["data"];
  }

 public:
  // What the tables of bad requests refer to.
  AccountIds ann, bob;
  // A second player of Ann's own account, so Ann's connection may switch to it. These fields are
  // public because the lambdas in the bad-request tables are not members and reach them through a
  // WorldTest reference.
  std::int64_t annSecond = 0;
  std::string annTorvId, bobTorvId;
  std::int64_t shop = 0, machine = 0, offline = 0, board = 0, coupon = 0, twice = 0, expired = 0;
  // Kept as text because the shop requests take the beacon id as a string and refuse the same
  // digits sent as a number. The board requests take a number.
  std::string shopBeacon;
  std::unique_ptr<AppClient> annApp;
};

TEST_F(WorldTest, ShopIsFoundByItsBeaconAndByItsCode) {
  EXPECT_EQ(shopBeacon, "1000001") << "two-digit minor, then five-digit major";
  for (const ordered_json& ask : {ordered_json{{"torvId", annTorvId}, {"beaconId", shopBeacon}},
                                  ordered_json{{"torvId", annTorvId}, {"qrcode", "SHOP-BULLSEYE"}}}) {
    SCOPED_TRACE(ask.dump());
    json found = Data(*annApp, "beacon.shop", ask);
    ExpectShape(found, {{"shopId", T::Int}, {"shopIcon", T::Str}, {"shopName", T::Str}});
    EXPECT_EQ(found["shopId"], shop);
    EXPECT_EQ(found["shopName"], "Bullseye Bar");
  }
  // A failed look-up is refused under the look-up's own code, which checks the app out.
  auto unknown = annApp->Call("beacon.shop", 0, {{"torvId", annTorvId}, {"beaconId", "1099999"}});
  // "1099999" is well formed, minor 10 with major 99999, but no such beacon was added, so it is
  // the look-up that fails and not the parsing.
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->action, "notify");
  EXPECT_EQ(unknown->message["data"]["code"], "beacon.shop");
}

TEST_F(WorldTest, MachinesOfAShopAreEnteredAndLeftWithinTheirLimit) {
  // 2100345 is the board's minor 21 followed by its major 345 as five digits. The "beaconId" that
  // comes back is the board's own id in the store, not the number asked for.
  json home = Data(*annApp, "torvboard.beacon.main", {{"beaconId", 2100345}});
  ExpectShape(home, {{"beaconId", T::Int}, {"machineName", T::Str}});
  EXPECT_EQ(home["beaconId"], board);

  // Asks the server anew on each call, so the checks after an entry see the current state and not
  // a copy taken earlier.
  auto list = [&] { return Data(*annApp, "beacon.main", {{"torvId", annTorvId}, {"beaconId", shopBeacon}})["machines"]; };
  json machines = list();
  // Fatal, because the lines below index both entries. The machines come in the order they were
  // added: the online one first, then the offline one.
  ASSERT_EQ(machines.size(), 2u);
  for (const auto& m : machines) {
    ExpectShape(m, {{"id", T::Int}, {"name", T::Str}, {"code", T::Str}, {"logined", T::Int}, {"count", T::Int},
                    {"onlineTag", T::Str}});
  }
  EXPECT_EQ(machines[0]["onlineTag"], "online");
  EXPECT_EQ(machines[1]["onlineTag"], "offline");

  json entered = Reply(*annApp, "beacon.login", {{"torvId", annTorvId}, {"machineId", machine}});
  EXPECT_EQ(entered["ret"], 1);
  ExpectShape(entered["data"], {{"ret", T::Int}, {"msg", T::Str}});
  // "logined" tells whether the asking player is in the machine, and "count" how many players are.
  EXPECT_EQ(list()[0]["logined"], 1);
  EXPECT_EQ(list()[0]["count"], 1);
  EXPECT_EQ(Reply(*annApp, "beacon.login", {{"torvId", annTorvId}, {"machineId", offline}})["ret"], 0)
      << "an offline machine takes nobody";

  // Four players fill a machine.
  for (int i = 0; i < 3; ++i) {
    // Ann is already in, so three more make four and Bob would be the fifth. They are entered
    // straight through the store, which saves opening three more connections.
    auto other = mServer->CreateAccount("p" + std::to_string(i) + "@torvcard.test", "pw");
    mServer->Storage().Enter(MachineKind::ShopMachine, machine, other.playerId, "guest", 4);
  }
  auto bobApp = SignedInBob();
  // A full machine is a normal answer with "ret" 0 and a text to show, not a "notify" refusal.
  json full = Reply(*bobApp, "beacon.login", {{"torvId", bobTorvId}, {"machineId", machine}});
  EXPECT_EQ(full["ret"], 0);
  EXPECT_FALSE(full["data"]["msg"].get<std::string>().empty());

  // Leaving frees one place, four down to three, which Bob takes two lines below. Leaving again
  // answers "ret" 0 because the machine exists but Ann is not in it; an unknown machine id is
  // refused with "notify" instead.
  EXPECT_EQ(Reply(*annApp, "beacon.logout", {{"machineId", machine}})["ret"], 1);
  EXPECT_EQ(Reply(*annApp, "beacon.logout", {{"machineId", machine}})["ret"], 0) << "no longer entered";
  EXPECT_EQ(Reply(*bobApp, "beacon.login", {{"torvId", bobTorvId}, {"machineId", machine}})["ret"], 1);

  // The second pass logs in to a board the player has already entered, this time with the other
  // login type, and must still be answered "ok".
  for (const char* type : {"guest", "team"}) {
    json r = Data(*annApp, "torvboard.beacon.login", {{"beaconId", 2100345}, {"loginType", type}});
    EXPECT_EQ(r["msg"], "ok");
  }
  EXPECT_TRUE(mServer->Storage().IsEntered(MachineKind::Board, board, ann.playerId));
}

TEST_F(WorldTest, QrEntryConfirmsAShopMachineWithItsShopCodeAndABoardWithout) {
  // A code that names no machine is answered with "ret" 0, as any printed QR code may be scanned
  // by mistake. An oversized code, or another account's public id, is refused with "notify" in the
  // bad-input test.
  json scan = Reply(*annApp, "qrcode.scanning", {{"torvId", annTorvId}, {"qrcode", "MACHINE-P001"}});
  EXPECT_EQ(scan["ret"], 1);
  ExpectShape(scan["data"], {{"ret", T::Int}, {"msg", T::Str}});
  EXPECT_EQ(Reply(*annApp, "qrcode.scanning", {{"torvId", annTorvId}, {"qrcode", "a menu's web address"}})["ret"], 0);

  json confirm = Data(*annApp, "qrcode.confirm", {{"qrcode", "MACHINE-P001"}, {"torvId", annTorvId}});
  ExpectShape(confirm, {{"ret", T::Int}, {"msg", T::Str}, {"shopQrcode", T::Str}});
  EXPECT_EQ(confirm["shopQrcode"], "SHOP-BULLSEYE");
  // Confirming is itself the entry: no beacon.login was sent, yet the store has Ann in the
  // machine.
  EXPECT_TRUE(mServer->Storage().IsEntered(MachineKind::ShopMachine, machine, ann.playerId));
  // The app then checks in to the shop by that code.
  EXPECT_EQ(Data(*annApp, "beacon.shop", {{"torvId", annTorvId}, {"qrcode", confirm["shopQrcode"]}})["shopId"], shop);

  json home = Data(*annApp, "qrcode.confirm", {{"qrcode", "BOARD-HOME"}, {"torvId", annTorvId}});
  EXPECT_EQ(home["shopQrcode"], "");
  EXPECT_TRUE(mServer->Storage().IsEntered(MachineKind::Board, board, ann.playerId));
  EXPECT_EQ(Reply(*annApp, "qrcode.confirm", {{"qrcode", "MACHINE-P002"}, {"torvId", annTorvId}})["ret"], 0)
      << "offline";
}

// A QR check-in has no beacon: the app asks for the shop's machines with an empty beacon id,
// and the connection that checked in by the shop's code gets that shop's list, showing the
// machine the code entered. Nobody else's empty beacon id names a shop.
TEST_F(WorldTest, AfterAQrCheckInTheShopsMachinesAreListedWithoutABeacon) {
  const ordered_json noBeacon{{"torvId", annTorvId}, {"beaconId", ""}};
  // Gives false when no reply came at all, so a dropped connection cannot pass for a refusal. The
  // code must match too, since a notice about some other action would prove nothing.
  auto refused = [](AppClient& app, const ordered_json& ask) {
    auto reply = app.Call("beacon.main", 0, ask);
    return reply && reply->action == "notify" && reply->message["data"]["code"] == "beacon.main";
  };
  EXPECT_TRUE(refused(*annApp, noBeacon)) << "not checked in by a code yet";

  // Two separate steps: the confirm enters the machine, which later shows as "logined" 1, and the
  // beacon.shop request with the shop's code is the check-in that gives the connection its shop.
  Data(*annApp, "qrcode.confirm", {{"qrcode", "MACHINE-P001"}, {"torvId", annTorvId}});
  Data(*annApp, "beacon.shop", {{"torvId", annTorvId}, {"qrcode", "SHOP-BULLSEYE"}});
  json machines = Data(*annApp, "beacon.main", noBeacon)["machines"];
  ASSERT_EQ(machines.size(), 2u);
  EXPECT_EQ(machines[0]["id"], machine);
  EXPECT_EQ(machines[0]["logined"], 1);
  EXPECT_EQ(machines[1]["logined"], 0);
  EXPECT_EQ(machines, Data(*annApp, "beacon.main", {{"torvId", annTorvId}, {"beaconId", shopBeacon}})["machines"])
      << "the same list as by the shop's beacon";
  // Still only for one's own players, and not for another connection.
  EXPECT_TRUE(refused(*annApp, {{"torvId", bobTorvId}, {"beaconId", ""}}));
  // Bob asks with his own public id, so the id is in order and what he lacks is a check-in on his
  // own connection.
  auto bobApp = SignedInBob();
  EXPECT_TRUE(refused(*bobApp, {{"torvId", bobTorvId}, {"beaconId", ""}}));

  // A later check-in by beacon takes the place of the QR one.
  Data(*annApp, "beacon.shop", {{"torvId", annTorvId}, {"beaconId", shopBeacon}});
  EXPECT_TRUE(refused(*annApp, noBeacon));
}

TEST_F(WorldTest, ShopMessagesReachVisitorsAndCanBeHiddenAndReleased) {
  // A null "data" is a valid request here, as the action needs nothing beyond the signed-in
  // player.
  auto shops = [&] { return Data(*annApp, "shopmsg.main", nullptr)["datas"]; };
  EXPECT_TRUE(shops().empty()) << "nothing before the first visit";
  Data(*annApp, "beacon.shop", {{"torvId", annTorvId}, {"beaconId", shopBeacon}});
  json list = shops();
  ASSERT_EQ(list.size(), 1u);
  ExpectShape(list[0], {{"sysId", T::Int}, {"shopIcon", T::Str}, {"shopname", T::Str}, {"title", T::Str}, {"msgCount", T::Int}});
  // The shop is listed once, under the title of its newest message. Both messages count as unread
  // although they were written before Ann's first visit.
  EXPECT_EQ(list[0]["title"], "Tournament");
  EXPECT_EQ(list[0]["msgCount"], 2);

  json detail = Data(*annApp, "shopmsg.detail", {{"shopId", shop}});
  ExpectShape(detail, {{"shopIcon", T::Str}, {"shopName", T::Str}, {"msg", T::Arr}});
  ASSERT_EQ(detail["msg"].size(), 2u);
  ExpectShape(detail["msg"][0], {{"msgTitle", T::Str}, {"content", T::Str}});
  // Asking for the detail is what marks messages as read, so the count falls from 2 to 0 without a
  // separate request. A message added afterwards counts alone, giving 1 and not 3.
  EXPECT_EQ(shops()[0]["msgCount"], 0) << "read once shown";
  mServer->AddShopMessage(shop, "Happy hour", "Half price darts.");
  EXPECT_EQ(shops()[0]["msgCount"], 1);

  auto muted = [&] { return Data(*annApp, "shopmsg.noreceive.list", nullptr)["datas"]; };
  EXPECT_TRUE(muted().empty());
  // Status 2 hides a shop and status 1 releases it. A hidden shop moves from the main list to the
  // noreceive list, so each step checks both lists.
  json hide = Reply(*annApp, "shopmsg.show", {{"shopId", shop}, {"status", 2}});
  EXPECT_EQ(hide["ret"], 1);
  ExpectShape(hide["data"], {{"ret", T::Int}});
  EXPECT_TRUE(shops().empty());
  ASSERT_EQ(muted().size(), 1u);
  ExpectShape(muted()[0], {{"sysId", T::Int}, {"shopIcon", T::Str}, {"shopname", T::Str}});
  Data(*annApp, "shopmsg.show", {{"shopId", shop}, {"status", 1}});
  EXPECT_EQ(shops().size(), 1u);
  EXPECT_TRUE(muted().empty());
}

TEST_F(WorldTest, CouponsAreGivenByPushAndRedeemedUntilNoUseIsLeft) {
  auto held = [&] { return Data(*annApp, "coupon.main", {{"shopId", shop}})["coupons"]; };
  EXPECT_TRUE(held().empty());
  EXPECT_EQ(mServer->GiveCoupon(coupon, ann.playerId), 1);
  // The push has to be taken before its record can be compared. It carries the same fields as an
  // entry of coupon.main, hence the one shape for both.
  auto push = annApp->WaitFor("coupon.push");
  ASSERT_TRUE(push);
  // Keeping an initializer_list in a variable is sound here because its backing array lives as
  // long as the variable it initialises.
  const std::initializer_list<std::pair<const char*, T>> shape = {{"sysId", T::Int}, {"imageUrl", T::Str}, {"content", T::Str}, {"itype", T::Int},
                      {"num", T::Int}, {"expiryDate", T::Str}};
  ExpectShape(push->message["data"]["coupon"], shape);
  EXPECT_EQ(push->message["data"]["coupon"]["sysId"], coupon);
  ASSERT_EQ(held().size(), 1u);
  ExpectShape(held()[0], shape);
  mServer->GiveCoupon(twice, ann.playerId);
  mServer->GiveCoupon(expired, ann.playerId);

  // One row is one redemption, and the rows run in order on shared state. The single-use coupon
  // gives 1 with 0 left, then 3. The two-use coupon gives 2 with 1 left, 1 with 0 left, then 3.
  // The expired coupon gives 3 and keeps its one use.
  struct Use {
    std::int64_t* id;
    int ret;
    int num;
  };
  // 1 used (none left), 2 used with uses left, 3 refused.
  for (const auto& use : {Use{&coupon, 1, 0}, Use{&coupon, 3, 0}, Use{&twice, 2, 1}, Use{&twice, 1, 0},
                          Use{&twice, 3, 0}, Use{&expired, 3, 1}}) {
    SCOPED_TRACE(*use.id);
    json r = Data(*annApp, "coupon.used", {{"couponId", *use.id}});
    ExpectShape(r, {{"ret", T::Int}, {"num", T::Int}});
    EXPECT_EQ(r["ret"], use.ret);
    EXPECT_EQ(r["num"], use.num);
  }
  // GiveCoupon returns 1 for a repeat as well, so the return value does not tell a new gift from
  // an old one. The redemption after it shows that a spent coupon is not filled up again.
  EXPECT_EQ(mServer->GiveCoupon(coupon, ann.playerId), 1) << "giving it again changes nothing";
  EXPECT_EQ(Data(*annApp, "coupon.used", {{"couponId", coupon}})["ret"], 3);
}

// Two servers' stores on one database file, several threads each, all redeeming the last use
// of one coupon at the same moment: the check and the use are one transaction.
TEST_F(WorldTest, CouponIsRedeemedOnceEvenByRequestsAtTheSameMoment) {
  mServer->Storage().GiveCoupon(coupon, bob.playerId);
  // A second Store on the same database file has its own object state, so a lock inside one Store
  // could not keep these threads apart; the exclusion has to come from the database.
  Store other((mServer->DataDir() / "devserver.sqlite").string());
  std::atomic<int> used{0}, refused{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) {
    // i is captured by value because the loop goes on changing it while threads start. The rest
    // may be captured by reference, since the joins below come before those locals go out of
    // scope.
    threads.emplace_back([&, i] {
      // Odd threads use the second store and even ones the server's, so four calls go through
      // each.
      Store& store = i % 2 ? other : mServer->Storage();
      // Starts at a value the store would not report, so the check for 0 also proves that
      // UseCoupon fills it in on a refusal as well as on a success.
      int left = -1;
      const auto result = store.UseCoupon(coupon, bob.playerId, &left);
      (result == StoreResult::Ok ? used : refused)++;
      EXPECT_EQ(left, 0);
    });
  }
  // The counters are final only after the joins, and `other` must outlive the threads that use it.
  for (auto& t : threads) t.join();
  EXPECT_EQ(used, 1);
  EXPECT_EQ(refused, 7);
  // One success and seven refusals account for the eight threads. Exactly 0 left also rules out a
  // count driven below zero.
  EXPECT_EQ(mServer->Storage().HeldCoupons(bob.playerId, shop)[0].remaining, 0);
}

TEST_F(WorldTest, FriendRequestAcceptedOrRejectedReachesTheRightPlayers) {
  auto bobApp = SignedInBob();
  EXPECT_EQ(Data(*annApp, "friend.invite", {{"invitePlayerId", bob.playerId}})["ret"], 1);
  auto invite = bobApp->WaitFor("friend.invite.push");
  ASSERT_TRUE(invite);
  ExpectFriendResponse(invite->message["data"]["data"]);
  EXPECT_EQ(invite->message["data"]["data"]["playerId"], ann.playerId);
  // The same client is both sender and receiver here: it checks that Ann's own app did not get a
  // copy of her invitation.
  EXPECT_FALSE(PushedBy(*annApp, *annApp, "friend.invite.push"));

  json waiting = Data(*bobApp, "friend.invite.list", nullptr)["datas"];
  ASSERT_EQ(waiting.size(), 1u);
  ExpectFriendResponse(waiting[0]);
  EXPECT_TRUE(Data(*annApp, "friend.invite.list", nullptr)["datas"].empty()) << "the list is of requests received";

  // Status 1 accepts and 2 rejects. The push that follows names Bob, the one who answered, and has
  // a shorter record than the other friend messages, so its shape is written out here.
  json reply = Data(*bobApp, "friend.reply", {{"replyPlayerId", ann.playerId}, {"status", 1}});
  ExpectShape(reply, {{"ret", T::Int}});
  EXPECT_EQ(reply["ret"], 1);
  auto accepted = annApp->WaitFor("friend.reply.push");
  ASSERT_TRUE(accepted);
  ExpectShape(accepted->message["data"]["data"], {{"torvId", T::Str}, {"playerId", T::Int}, {"nickname", T::Str},
                                                  {"imagePass", T::Str}, {"countryCode", T::Int}, {"rank", T::Str},
                                                  {"rating", T::Num}});
  EXPECT_EQ(accepted->message["data"]["data"]["playerId"], bob.playerId);
  json annFriends = Data(*annApp, "friend.list", {{"page", 1}});
  ExpectShape(annFriends, {{"friendList", T::Arr}, {"hasNext", T::Int}});
  ASSERT_EQ(annFriends["friendList"].size(), 1u);
  ExpectFriendResponse(annFriends["friendList"][0]);
  // Accepting makes the friendship in both directions, so it is read from Bob's side as well as
  // from Ann's.
  EXPECT_EQ(Data(*bobApp, "friend.list", {{"page", 1}})["friendList"][0]["playerId"], ann.playerId);
  // With no request waiting any more, the answer is an inner "ret" of 0 and not a "notify"
  // refusal.
  EXPECT_EQ(Data(*bobApp, "friend.reply", {{"replyPlayerId", ann.playerId}, {"status", 1}})["ret"], 0)
      << "answered already";

  // A request from Ann's other player, rejected: no friendship, no push.
  ASSERT_EQ(annApp->Call("player.switch", ann.playerId, {{"switchPlayerId", annSecond}})->action, "player.switch.back");
  // The envelope id is left at 0, so the request acts for the session's current player, now
  // annSecond. That is the id Bob answers below.
  Data(*annApp, "friend.invite", {{"invitePlayerId", bob.playerId}});
  ASSERT_TRUE(bobApp->WaitFor("friend.invite.push"));
  Data(*bobApp, "friend.reply", {{"replyPlayerId", annSecond}, {"status", 2}});
  // Ann's connection has annSecond as its current player, so a push meant for her would be
  // delivered here; its absence is due to the rejection. The check relies on WaitFor above having
  // taken the earlier friend.reply.push out of Ann's client.
  EXPECT_FALSE(PushedBy(*bobApp, *annApp, "friend.reply.push"));
  EXPECT_FALSE(mServer->Storage().AreFriends(annSecond, bob.playerId));
  EXPECT_TRUE(Data(*bobApp, "friend.invite.list", nullptr)["datas"].empty());
}

TEST_F(WorldTest, FriendsByCodeAreRemovedAndTheirChatBlocked) {
  auto bobApp = SignedInBob();
  // A scanned code makes the friendship at once, with no request to answer. Bob is told through
  // friend.reply.push, the same action that reports an accepted request.
  json added = Data(*annApp, "friend.qrcode.invite", {{"invitePlayerId", bob.playerId}});
  ExpectShape(added, {{"ret", T::Int}, {"data", T::Obj}});
  ExpectFriendResponse(added["data"]);
  EXPECT_TRUE(bobApp->WaitFor("friend.reply.push")) << "the scanned player learns of its new friend";
  EXPECT_TRUE(mServer->Storage().AreFriends(bob.playerId, ann.playerId));

  // Status 1 blocks and 2 releases. The arguments of IsChatBlocked have a direction: Ann is the
  // one who blocks, Bob the one blocked.
  for (int status : {1, 2}) {
    json set = Reply(*annApp, "friend.chat.set", {{"playerId", bob.playerId}, {"status", status}});
    EXPECT_EQ(set["ret"], 1);
    ExpectShape(set["data"], {{"ret", T::Int}, {"data", T::Obj}});
    EXPECT_EQ(mServer->Storage().IsChatBlocked(ann.playerId, bob.playerId), status == 1);
  }
  json removed = Reply(*annApp, "friend.delete", {{"playerId", bob.playerId}});
  EXPECT_EQ(removed["ret"], 1);
  ExpectShape(removed["data"], {{"ret", T::Int}, {"data", T::Obj}});
  EXPECT_FALSE(mServer->Storage().AreFriends(bob.playerId, ann.playerId)) << "both ways";
  // Acting on somebody who is no longer a friend answers an outer "ret" of 2, so these lines use
  // Reply; Data would report a failure.
  EXPECT_EQ(Reply(*annApp, "friend.delete", {{"playerId", bob.playerId}})["ret"], 2);
  EXPECT_EQ(Reply(*annApp, "friend.chat.set", {{"playerId", bob.playerId}, {"status", 1}})["ret"], 2);
}

TEST_F(WorldTest, FriendListComesInPagesWithUnreadCounts) {
  // Asked before the friends come: the reply the server keeps must follow the new count.
  EXPECT_EQ(Data(*annApp, "playerdata.all", nullptr)["friendCount"], 0);
  std::vector<std::int64_t> friends;
  // A page holds 20 friends, so 21 is the smallest number that needs a second page: 20 with
  // "hasNext" 1, then 1 with "hasNext" 0.
  for (int i = 0; i < 21; ++i) {
    auto f = mServer->CreateAccount("f" + std::to_string(i) + "@torvcard.test", "pw");
    mServer->MakeFriends(ann.playerId, f.playerId);
    friends.push_back(f.playerId);
  }
  // Two unread lines from the first friend only, so the counts of 2 and 0 also show that unread
  // lines are counted per sender.
  mServer->AddChatLine(friends[0], ann.playerId, "hi", 60);
  mServer->AddChatLine(friends[0], ann.playerId, "there", 30);
  json first = Data(*annApp, "friend.list", {{"page", 1}});
  ASSERT_EQ(first["friendList"].size(), 20u);
  EXPECT_EQ(first["hasNext"], 1);
  // Friends are listed in the order they were made: friends[0] opens page 1 and friends[20] is
  // alone on page 2. A change of sort order breaks these checks.
  EXPECT_EQ(first["friendList"][0]["playerId"], friends[0]);
  EXPECT_EQ(first["friendList"][0]["unreaadCount"], 2);
  EXPECT_EQ(first["friendList"][1]["unreaadCount"], 0);
  json second = Data(*annApp, "friend.list", {{"page", 2}});
  ASSERT_EQ(second["friendList"].size(), 1u);
  EXPECT_EQ(second["hasNext"], 0);
  EXPECT_EQ(second["friendList"][0]["playerId"], friends[20]);
  EXPECT_EQ(Data(*annApp, "playerdata.all", nullptr)["friendCount"], 21);

  // One read request covers all the lines from that sender, so the count goes from 2 to 0.
  Data(*annApp, "chat.msg.read", {{"sendPlayerId", friends[0]}});
  EXPECT_EQ(Data(*annApp, "friend.list", {{"page", 1}})["friendList"][0]["unreaadCount"], 0);
}

TEST_F(WorldTest, SearchFindsPlayersByPartOfTheirIdTakenLiterally) {
  const auto cy = mServer->CreateAccount("cy@torvcard.test", "pw");
  mServer->Storage().UpdatePlayer(cy.playerId, "DART_100%", "Cy");
  const auto dee = mServer->CreateAccount("dee@torvcard.test", "pw");
  // Chosen to be caught by a careless SQL LIKE: with '_' as any one character and '%' as any run,
  // "_100%" would match the "X1000" in DARTX1000. Taken literally, it is found only in DART_100%.
  mServer->Storage().UpdatePlayer(dee.playerId, "DARTX1000", "Dee");
  json found = Data(*annApp, "friend.search", {{"rank", ""}, {"country", 0}, {"torvId", "_100%"}, {"page", 1}});
  ExpectShape(found, {{"datas", T::Arr}, {"hasNext", T::Int}});
  ASSERT_EQ(found["datas"].size(), 1u) << "'_' and '%' match only themselves";
  ExpectShape(found["datas"][0], {{"playerId", T::Int}, {"nickname", T::Str}, {"imagePass", T::Str}, {"countryCode", T::Int}});
  EXPECT_EQ(found["datas"][0]["playerId"], cy.playerId);
  // Country 0 in the search above sets no filter, while 1392 finds both new accounts and 1840
  // neither. The last two searches differ in the country alone, so the empty result comes from
  // that filter.
  EXPECT_EQ(Data(*annApp, "friend.search", {{"rank", ""}, {"country", 1392}, {"torvId", "DART"}, {"page", 1}})["datas"].size(), 2u);
  EXPECT_TRUE(Data(*annApp, "friend.search", {{"rank", ""}, {"country", 1840}, {"torvId", "DART"}, {"page", 1}})["datas"].empty());
}

TEST_F(WorldTest, ChatGoesOnlyBetweenFriendsAndNeverToOneWhoBlockedIt) {
  mServer->MakeFriends(ann.playerId, bob.playerId);
  mServer->AddChatLine(bob.playerId, ann.playerId, "older", 120);
  auto bobApp = SignedInBob();
  json sent = Data(*annApp, "chat.msg.send", {{"receiveId", bob.playerId}, {"content", "Game tonight?"}, {"type", 1}});
  ExpectShape(sent, {{"ret", T::Int}});
  EXPECT_EQ(sent["ret"], 1);
  auto push = bobApp->WaitFor("chat.msg.receive");
  ASSERT_TRUE(push);
  ExpectShape(push->message["data"], {{"sendId", T::Int}, {"content", T::Str}, {"type", T::Int}, {"addTime", T::Str},
                                      {"nickname", T::Str}, {"imagePass", T::Str}});
  EXPECT_EQ(push->message["data"]["content"], "Game tonight?");
  // The length follows from the format: ten characters of date, one space and eight of time make
  // 19.
  EXPECT_EQ(push->message["data"]["addTime"].get<std::string>().size(), 19u) << "YYYY-MM-DD hh:mm:ss";

  // The history holds both directions, Bob's earlier line and the one Ann just sent, whichever of
  // the two asks for it.
  json history = Data(*bobApp, "chat.msg.list", {{"playerId", ann.playerId}})["datas"];
  ASSERT_EQ(history.size(), 2u);
  for (const auto& m : history) {
    ExpectShape(m, {{"chatId", T::Int}, {"sendId", T::Int}, {"receiveId", T::Int}, {"content", T::Str}, {"type", T::Int},
                    {"status", T::Int}, {"addTime", T::Str}});
  }
  EXPECT_EQ(history[0]["content"], "older") << "oldest first";
  EXPECT_EQ(history[1]["sendId"], ann.playerId);

  // Bob blocks Ann: her message is refused, kept nowhere and pushed to no one.
  Reply(*bobApp, "friend.chat.set", {{"playerId", ann.playerId}, {"status", 1}});
  // A blocked message is answered with an inner "ret" of 0. Writing to a player who is no friend
  // is refused with "notify" instead, as the bad-input test shows.
  EXPECT_EQ(Data(*annApp, "chat.msg.send", {{"receiveId", bob.playerId}, {"content", "Hello?"}, {"type", 1}})["ret"], 0);
  EXPECT_FALSE(PushedBy(*annApp, *bobApp, "chat.msg.receive"));
  // Still the two lines from before, so the refused one was not stored for Bob to find after he
  // lifts the block.
  EXPECT_EQ(mServer->Storage().Conversation(ann.playerId, bob.playerId, 10).size(), 2u);
  // Bob may still write to Ann.
  EXPECT_EQ(Data(*bobApp, "chat.msg.send", {{"receiveId", ann.playerId}, {"content", "Busy."}, {"type", 1}})["ret"], 1);
  EXPECT_TRUE(annApp->WaitFor("chat.msg.receive"));
  Reply(*bobApp, "friend.chat.set", {{"playerId", ann.playerId}, {"status", 2}});
  EXPECT_EQ(Data(*annApp, "chat.msg.send", {{"receiveId", bob.playerId}, {"content", "Ok!"}, {"type", 1}})["ret"], 1);

  // A push for one player does not reach the account's session while another player is current.
  ASSERT_EQ(annApp->Call("player.switch", ann.playerId, {{"switchPlayerId", annSecond}})->action, "player.switch.back");
  // The message itself is accepted, because the friendship belongs to Ann's first player whichever
  // player is current; only the push is held back. As above, the check relies on WaitFor having
  // taken Bob's earlier message.
  Data(*bobApp, "chat.msg.send", {{"receiveId", ann.playerId}, {"content", "You there?"}, {"type", 1}});
  EXPECT_FALSE(PushedBy(*bobApp, *annApp, "chat.msg.receive"));
}

// Bad input for every action of this family: a refusal notice under the action's code,
// nothing changed, and the connection still serving.
struct BadRequest {
  // Shown in the failure trace beside the action, as many rows share an action and differ only in
  // this reason.
  const char* why;
  const char* action;
  // A function and not a ready value, so that a row can use ids that exist only once SetUp has
  // filled the fixture.
  std::function<ordered_json(WorldTest&)> data;
  bool actAsBob = false;  // the envelope names another account's player
};

// Each test supplies a table, and RunCases sends its rows one after another over Ann's single
// connection. The state is checked after the last row, so a failure there means that some row
// changed something, not which one.
class WorldBadInputTest : public WorldTest {
 protected:
  void RunCases(const std::vector<BadRequest>& cases) {
    // Gives Ann one real friend. Rows that send a bad message or a bad status to annSecond can
    // then fail only for that fault and not for want of a friendship. It also accounts for the
    // friend count of 1 checked below.
    mServer->MakeFriends(ann.playerId, annSecond);
    auto bobApp = SignedInBob();
    // Bob holds a usable coupon and Ann does not, so a row that redeems it, under her own id or
    // under Bob's, can be refused only over whose coupon it is.
    mServer->Storage().GiveCoupon(coupon, bob.playerId);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.action) + ": " + c.why);
      auto reply = annApp->Call(c.action, c.actAsBob ? bob.playerId : ann.playerId, c.data(*this));
      // Without a reply there is nothing to dereference, so the ASSERT leaves RunCases at once and
      // the remaining rows and state checks do not run.
      ASSERT_TRUE(reply);
      EXPECT_EQ(reply->action, "notify") << reply->message.dump();
      EXPECT_EQ(reply->message["data"]["code"], c.action);
    }
    // Nothing changed.
    auto& store = mServer->Storage();
    // Neither player is in a machine or on a board, so no refused login or confirm took effect
    // first.
    EXPECT_FALSE(store.EntryKindOf(ann.playerId));
    EXPECT_FALSE(store.EntryKindOf(bob.playerId));
    // Ann's list of shops fills on a first visit, so an empty one shows that no refused
    // beacon.shop was recorded as a visit.
    EXPECT_TRUE(store.ShopsWithMessages(ann.playerId).empty());
    EXPECT_TRUE(store.MutedShops(ann.playerId).empty());
    EXPECT_TRUE(store.HeldCoupons(ann.playerId, shop).empty());
    // Bob's single use is intact, although one row tries to spend it under his id from Ann's
    // connection.
    EXPECT_EQ(store.HeldCoupons(bob.playerId, shop)[0].remaining, 1);
    EXPECT_EQ(store.FriendCount(ann.playerId), 1);
    EXPECT_EQ(store.FriendCount(bob.playerId), 0);
    EXPECT_TRUE(store.FriendRequestsTo(bob.playerId).empty());
    EXPECT_TRUE(store.Conversation(ann.playerId, annSecond, 10).empty());
    // An ordinary request on the same connection shows that refusals do not close it or leave it
    // out of step.
    auto still = annApp->Call("player.list", ann.playerId);
    ASSERT_TRUE(still);
    EXPECT_EQ(still->action, "player.list.back");
    EXPECT_FALSE(annApp->PeerClosed());
  }
};

// Returns its argument unchanged; the parameter type does the work. A lambda cannot deduce a
// return type from a bare braced list, and here the list becomes an ordered_json object. Empty
// braces would make a null, so the rows with no fields pass ordered_json::object().
ordered_json Params(ordered_json j) { return j; }

TEST_F(WorldBadInputTest, ShopBoardMachineAndQrRequestsAreRefused) {
  const std::string longText(300, 'x');
  // Most rows spoil one thing in a request that would otherwise be valid. 1000001 is the real
  // beacon id sent as a number; 2199999 is well formed, minor 21 with major 99999, but no such
  // board exists; 1e20 is beyond a 64-bit integer, whose largest value is about 9.2e18. The row
  // ending in true names Bob in both the envelope and the public id, so the two agree and only the
  // session's account can give it away.
  RunCases({
      {"no public id", "beacon.shop", [](WorldTest& t) { return Params({{"beaconId", t.shopBeacon}}); }},
      {"another account's public id", "beacon.shop",
       [](WorldTest& t) { return Params({{"torvId", t.bobTorvId}, {"beaconId", t.shopBeacon}}); }},
      {"beacon id as a number", "beacon.shop", [](WorldTest& t) { return Params({{"torvId", t.annTorvId}, {"beaconId", 1000001}}); }},
      {"oversize beacon id", "beacon.shop",
       [longText](WorldTest& t) { return Params({{"torvId", t.annTorvId}, {"beaconId", longText}}); }},
      {"neither beacon nor code", "beacon.shop", [](WorldTest& t) { return Params({{"torvId", t.annTorvId}}); }},
      {"acting for another account", "beacon.shop",
       [](WorldTest& t) { return Params({{"torvId", t.bobTorvId}, {"beaconId", t.shopBeacon}}); }, true},
      {"board id as text", "torvboard.beacon.main", [](WorldTest&) { return Params({{"beaconId", "abc"}}); }},
      {"negative board id", "torvboard.beacon.main", [](WorldTest&) { return Params({{"beaconId", -5}}); }},
      {"board id out of range", "torvboard.beacon.main", [](WorldTest&) { return Params({{"beaconId", 1e20}}); }},
      {"unknown board", "torvboard.beacon.main", [](WorldTest&) { return Params({{"beaconId", 2199999}}); }},
      {"no beacon id", "beacon.main", [](WorldTest& t) { return Params({{"torvId", t.annTorvId}}); }},
      {"empty beacon id, not checked in by a code", "beacon.main",
       [](WorldTest& t) { return Params({{"torvId", t.annTorvId}, {"beaconId", ""}}); }},
      {"another account's public id", "beacon.main",
       [](WorldTest& t) { return Params({{"torvId", t.bobTorvId}, {"beaconId", t.shopBeacon}}); }},
      {"no machine", "beacon.login", [](WorldTest& t) { return Params({{"torvId", t.annTorvId}}); }},
      {"machine id as words", "beacon.login", [](WorldTest& t) { return Params({{"torvId", t.annTorvId}, {"machineId", "one"}}); }},
      {"unknown machine", "beacon.login", [](WorldTest& t) { return Params({{"torvId", t.annTorvId}, {"machineId", 99999}}); }},
      {"entering another account's player", "beacon.login",
       [](WorldTest& t) { return Params({{"torvId", t.bobTorvId}, {"machineId", t.machine}}); }},
      {"unknown machine", "beacon.logout", [](WorldTest&) { return Params({{"machineId", 99999}}); }},
      {"no login type", "torvboard.beacon.login", [](WorldTest&) { return Params({{"beaconId", 2100345}}); }},
      {"unknown login type", "torvboard.beacon.login",
       [](WorldTest&) { return Params({{"beaconId", 2100345}, {"loginType", "admin"}}); }},
      {"unknown board", "torvboard.beacon.login",
       [](WorldTest&) { return Params({{"beaconId", 2199999}, {"loginType", "guest"}}); }},
      {"oversize code", "qrcode.scanning", [longText](WorldTest& t) { return Params({{"torvId", t.annTorvId}, {"qrcode", longText}}); }},
      {"another account's public id", "qrcode.scanning",
       [](WorldTest& t) { return Params({{"torvId", t.bobTorvId}, {"qrcode", "MACHINE-P001"}}); }},
      {"no code", "qrcode.confirm", [](WorldTest& t) { return Params({{"torvId", t.annTorvId}}); }},
      {"another account's public id", "qrcode.confirm",
       [](WorldTest& t) { return Params({{"torvId", t.bobTorvId}, {"qrcode", "MACHINE-P001"}}); }},
  });
}

TEST_F(WorldBadInputTest, ShopMessageAndCouponRequestsAreRefused) {
  // The rows for an unknown shop use ids 1 and 424242, which must not be ids the fixture's world
  // hands out. 901.5 must be refused as it stands, not cut down to 901 and looked up.
  RunCases({
      {"no status", "shopmsg.show", [](WorldTest& t) { return Params({{"shopId", t.shop}}); }},
      {"unknown status", "shopmsg.show", [](WorldTest& t) { return Params({{"shopId", t.shop}, {"status", 3}}); }},
      {"unknown shop", "shopmsg.show", [](WorldTest&) { return Params({{"shopId", 1}, {"status", 2}}); }},
      {"shop id as an object", "shopmsg.show", [](WorldTest&) { return Params({{"shopId", {{"id", 1}}}, {"status", 2}}); }},
      {"unknown shop", "shopmsg.detail", [](WorldTest&) { return Params({{"shopId", 1}}); }},
      {"no shop", "shopmsg.detail", [](WorldTest&) { return Params(ordered_json::object()); }},
      {"unknown shop", "coupon.main", [](WorldTest&) { return Params({{"shopId", 424242}}); }},
      {"unknown coupon", "coupon.used", [](WorldTest&) { return Params({{"couponId", 424242}}); }},
      {"coupon given to another account's player", "coupon.used", [](WorldTest& t) { return Params({{"couponId", t.coupon}}); }},
      {"acting for another account", "coupon.used", [](WorldTest& t) { return Params({{"couponId", t.coupon}}); }, true},
      {"fractional coupon id", "coupon.used", [](WorldTest&) { return Params({{"couponId", 901.5}}); }},
  });
}

TEST_F(WorldBadInputTest, FriendAndChatRequestsAreRefused) {
  const std::string tooLong(1001, 'a');
  // Bob has sent no request to Ann, yet a friend.reply to him without a valid status is a "notify"
  // refusal, where a well-formed late reply gets "ret" 0. The row under Bob's id would make him
  // and Ann friends if accepted, which his friend count of 0 rules out. The blank message shows
  // that spaces alone count as empty.
  RunCases({
      {"page 0", "friend.list", [](WorldTest&) { return Params({{"page", 0}}); }},
      {"no page", "friend.list", [](WorldTest&) { return Params(ordered_json::object()); }},
      {"no status", "friend.reply", [](WorldTest& t) { return Params({{"replyPlayerId", t.bob.playerId}}); }},
      {"unknown status", "friend.reply", [](WorldTest& t) { return Params({{"replyPlayerId", t.bob.playerId}, {"status", 3}}); }},
      {"oneself", "friend.reply", [](WorldTest& t) { return Params({{"replyPlayerId", t.ann.playerId}, {"status", 1}}); }},
      {"unknown player", "friend.reply", [](WorldTest&) { return Params({{"replyPlayerId", 99}, {"status", 1}}); }},
      {"oneself", "friend.qrcode.invite", [](WorldTest& t) { return Params({{"invitePlayerId", t.ann.playerId}}); }},
      {"a code that is no id", "friend.qrcode.invite", [](WorldTest&) { return Params({{"invitePlayerId", "12a"}}); }},
      {"acting for another account", "friend.qrcode.invite",
       [](WorldTest& t) { return Params({{"invitePlayerId", t.ann.playerId}}); }, true},
      {"unknown player", "friend.delete", [](WorldTest&) { return Params({{"playerId", 99}}); }},
      {"unknown status", "friend.chat.set", [](WorldTest& t) { return Params({{"playerId", t.annSecond}, {"status", 0}}); }},
      {"page 0", "friend.search",
       [](WorldTest&) { return Params({{"rank", ""}, {"country", 0}, {"torvId", "x"}, {"page", 0}}); }},
      {"negative country", "friend.search",
       [](WorldTest&) { return Params({{"rank", ""}, {"country", -1}, {"torvId", "x"}, {"page", 1}}); }},
      {"oneself", "friend.invite", [](WorldTest& t) { return Params({{"invitePlayerId", t.ann.playerId}}); }},
      {"unknown player", "friend.invite", [](WorldTest&) { return Params({{"invitePlayerId", 99}}); }},
      {"empty message", "chat.msg.send",
       [](WorldTest& t) { return Params({{"receiveId", t.annSecond}, {"content", ""}, {"type", 1}}); }},
      {"blank message", "chat.msg.send",
       [](WorldTest& t) { return Params({{"receiveId", t.annSecond}, {"content", "   "}, {"type", 1}}); }},
      {"oversize message", "chat.msg.send",
       [tooLong](WorldTest& t) { return Params({{"receiveId", t.annSecond}, {"content", tooLong}, {"type", 1}}); }},
      {"no type", "chat.msg.send", [](WorldTest& t) { return Params({{"receiveId", t.annSecond}, {"content", "hi"}}); }},
      {"content as a number", "chat.msg.send",
       [](WorldTest& t) { return Params({{"receiveId", t.annSecond}, {"content", 5}, {"type", 1}}); }},
      {"to a player who is no friend", "chat.msg.send",
       [](WorldTest& t) { return Params({{"receiveId", t.bob.playerId}, {"content", "hi"}, {"type", 1}}); }},
      {"history with a player who is no friend", "chat.msg.list",
       [](WorldTest& t) { return Params({{"playerId", t.bob.playerId}}); }},
      {"unknown player", "chat.msg.read", [](WorldTest&) { return Params({{"sendPlayerId", 99}}); }},
  });
}

}  // namespace
}  // namespace torv::devserver::test
