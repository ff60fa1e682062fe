// The coupon, shop message, friend and chat services against the devserver's demo world on
// loopback: the demo player checks in at Bullseye Bar through the request queue, receives
// the bar's coupons by push, lists and redeems them; reads, hides and releases the bar's
// messages; befriends a bot by its player code and chats with it. The world's own moves
// (coupons after a check-in, a bot's answer) come when the test moves the server's clock.

#include <gtest/gtest.h>

#include <atomic>

#include "api_actions_fixture.h"
#include "api/push_streams.h"
#include "records/shop_records.h"
#include "devserver/store.h"
#include "services/shop/coupon_view_models.h"
#include "services/shop/shop_message_view_models.h"
#include "services/social/friend_message_view_model.h"
#include "services/social/friend_view_models.h"

namespace torv::integration {
namespace {

// Gives four tests a signed-in player and a server whose time stands still until a test moves it.
// SetUp seeds the demo world, connects, signs in and subscribes to the pushes, in that order,
// since each step uses the one before. A test then drives a view model, repository or api call,
// pumps until a callback, collection or event shows the answer, and checks the client's state, in
// places against the server's storage as well. ServerPasses is the way for a test to make the
// world act.
class ShopSocialServicesTest : public ApiActionsFixture {
 protected:
  void ConfigureServer(devserver::DevServerOptions& options) override {
    options.simulate = true;
    // Reads serverMs anew on each call, so raising that member is enough to move the server's
    // time.
    options.clock = [this] { return serverMs.load(); };
  }
  void SetUp() override {
    ApiActionsFixture::SetUp();
    demo = server->SeedDemo();
    // A fatal failure here makes gtest skip the test body, so the tests use akira without checking
    // it for null.
    ASSERT_TRUE(Connect());
    user = SignInUser(demo.mail, demo.password);
    ASSERT_TRUE(user);
    akira = user->CurrentPlayer();
    ASSERT_TRUE(akira);
    api->Pushes().SubscribeToCouponReceive();
    api->Pushes().SubscribeToFriendRequestedSent();
    api->Pushes().SubscribeToFriendReply();
    api->Pushes().SubscribeToChatMessageReceive();
  }
  // The server's clock moves on and the demo world does what has come due.
  void ServerPasses(std::int64_t ms) {
    // The time must move before the step, which acts on what is due by then: from 1,000,000, a
    // call with 1000 steps the world at 1,001,000.
    serverMs += ms;
    server->StepWorld();
  }
  bool CheckInAtTheBar() {
    bool done = false;
    api->GetShopByBeacon(akira->TorvId, "1000101", [&](const records::ShopResponse& r) {
      done = true;
      // Not fatal: a wrong shop fails the test, yet done is already set and the helper still
      // returns true.
      EXPECT_EQ(r.data.shopId, demo.world.barShopId);
    });
    return Until(done);
  }
  // Keeps the order of the collection, so comparing the result checks the sequence as well as the
  // texts.
  static std::vector<std::string> Contents(const rx::ReactiveCollection<CouponPtr>& coupons) {
    std::vector<std::string> texts;
    for (const auto& c : coupons) texts.push_back(c->Content);
    return texts;
  }

  std::atomic<std::int64_t> serverMs{1'000'000};
  devserver::DemoAccount demo;
  std::shared_ptr<::User> user;
  std::shared_ptr<Player> akira;
};

TEST_F(ShopSocialServicesTest, CouponsOfTheBarArriveAreListedAndRedeemed) {
  const int bar = static_cast<int>(demo.world.barShopId);
  // Created before the check-in and never loaded, so its coupons can come by push alone.
  CouponListViewModel pushed(bar);
  ASSERT_TRUE(CheckInAtTheBar());
  ServerPasses(1000);
  // Each coupon the bar gives arrives once; the expired one too, until the sweep.
  ASSERT_TRUE(PumpUntil([&] { return pushed.Coupons.Count() == 4; }));
  // Takes the expired coupon out of the client's list: four become three.
  pushed.CheckExpiration();
  EXPECT_EQ(pushed.Coupons.Count(), 3);

  // A second model asks the server instead; its answer already lacks the expired coupon.
  CouponListViewModel list(bar);
  list.Load();
  ASSERT_TRUE(PumpUntil([&] { return list.Coupons.Count() > 0; }));
  EXPECT_EQ(Contents(list.Coupons), (std::vector<std::string>{"100 yen off your next game", "A free soft drink, twice",
                                                              "10% off at the league night"}));

  CouponItemViewModel drink;
  // Index 1 is the soft drink, as the order compared above guarantees.
  drink.SetData(list.Coupons[1]);
  EXPECT_EQ(drink.ServiceText(), "無料");
  drink.actionType.SetValue(CouponItemViewModel::ActionType::Use);
  // The coupon is good for two uses, so the third round must fail. Both flags start false in each
  // round, and either callback ends the wait, so a refusal shows at once and not as a timeout.
  for (const bool expected : {true, true, false}) {
    bool succeeded = false, failed = false;
    drink.UseCoupon([&] { succeeded = true; }, [&] { failed = true; });
    ASSERT_TRUE(PumpUntil([&] { return succeeded || failed; }));
    EXPECT_EQ(succeeded, expected);
  }
  EXPECT_EQ(drink.GetActionType(), CouponItemViewModel::ActionType::Unusable);
  EXPECT_TRUE(drink.IsUnusableAction());
  // The refused third use did not push the server's count below zero.
  EXPECT_EQ(server->Storage().HeldCoupons(akira->Id, demo.world.barShopId)[1].remaining, 0);

  // The owner's failure case: the list still counts a use the server no longer has.
  bool usedElsewhere = false;
  // Goes straight to the api, past the repository, so list.Coupons[0] still counts one use after
  // the server has spent it.
  api->UseCoupon(list.Coupons[0]->Id, [&](const records::CouponUseResponse&) { usedElsewhere = true; });
  ASSERT_TRUE(Until(usedElsewhere));
  bool succeeded = false, failed = false;
  CouponRepository::Use(list.Coupons[0], [&] { succeeded = true; }, [&] { failed = true; });
  ASSERT_TRUE(PumpUntil([&] { return succeeded || failed; }));
  EXPECT_TRUE(failed);
  // A refused use leaves the local count as it was; only the callback tells of the failure.
  EXPECT_EQ(list.Coupons[0]->UsableRemainCount, 1);

  // What is left to offer after the check-in: the 10% coupon (the others are used up).
  CouponPtr offered;
  bool answered = false;
  // answered is kept apart from offered, so a null coupon ends the wait and fails on the check of
  // offered.
  CouponRepository::FetchRecommendation(bar, [&](CouponPtr c) {
    answered = true;
    offered = c;
  });
  ASSERT_TRUE(Until(answered));
  ASSERT_TRUE(offered);
  EXPECT_EQ(offered->Content, "10% off at the league night");
  // Two uses were refused above, yet neither opened a dialog.
  EXPECT_TRUE(reactions.dialogs.empty());
}

TEST_F(ShopSocialServicesTest, TheBarsMessagesAreReadHiddenAndReleased) {
  ASSERT_TRUE(CheckInAtTheBar());
  MessageSceneViewModel scene;
  scene.LoadData();
  ASSERT_TRUE(PumpUntil([&] { return scene.ShopItemViewModels.Count() > 0; }));
  // The scene has one entry per shop: the bar's three messages make a single item.
  ASSERT_EQ(scene.ShopItemViewModels.Count(), 1);
  auto bar = scene.ShopItemViewModels[0];
  EXPECT_EQ(bar->ShopName, "Bullseye Bar Shibuya");
  EXPECT_TRUE(bar->ExistNonReadMessage);
  EXPECT_FALSE(bar->MessageTitle.empty());

  auto messages = bar->CreateListViewModel();
  messages->Fetch();
  ASSERT_TRUE(PumpUntil([&] { return messages->DataCount() > 0; }));
  EXPECT_EQ(messages->DataCount(), 3);
  EXPECT_EQ(messages->MessageContentsViewModels[0]->ShopName, "Bullseye Bar Shibuya");

  // Read now: the list shows no unread mark any more.
  scene.ResetData();
  scene.LoadData();
  // The reset matters for this wait: an entry left from the first load would meet the condition at
  // once, with its old unread mark.
  ASSERT_TRUE(PumpUntil([&] { return scene.ShopItemViewModels.Count() > 0; }));
  EXPECT_FALSE(scene.ShopItemViewModels[0]->ExistNonReadMessage);

  bool hidden = false;
  scene.ShopItemViewModels[0]->OnDisableReceiveMessage = [&] { hidden = true; };
  scene.ShopItemViewModels[0]->ToDisableReceiveMessage();
  ASSERT_TRUE(Until(hidden));
  DisableShopListViewModel disabled;
  // Counts finished fetches, because the second one is expected to bring an empty list, which a
  // wait on DataCount could not tell from no answer.
  int fetched = 0;
  auto f = disabled.OnFetchData.Subscribe([&](auto) { ++fetched; });
  disabled.Fetch();
  ASSERT_TRUE(PumpUntil([&] { return fetched == 1; }));
  ASSERT_EQ(disabled.DataCount(), 1);
  auto item = disabled.ListItemViewModel(0);
  EXPECT_EQ(item->ShopName(), "Bullseye Bar Shibuya");
  bool released = false;
  auto e = item->OnToEnable.Subscribe([&](auto) { released = true; });
  item->ReleaseDisable();
  ASSERT_TRUE(Until(released));
  disabled.Fetch();
  ASSERT_TRUE(PumpUntil([&] { return fetched == 2; }));
  EXPECT_EQ(disabled.DataCount(), 0);
  EXPECT_TRUE(reactions.dialogs.empty());
  // The handlers hold references to fetched and released, so the subscriptions end before those
  // locals do.
  f.Dispose();
  e.Dispose();
}

TEST_F(ShopSocialServicesTest, ABotBecomesAFriendByItsCodeAndAnswersInTheChat) {
  FriendSceneModel scene;
  scene.Fetch();
  ASSERT_TRUE(PumpUntil([&] { return scene.FriendCount() == 3; }));
  std::vector<std::string> names;
  for (const auto& f : *akira->FriendList) names.push_back(f->Name);
  EXPECT_EQ(names, (std::vector<std::string>{"Yui", "Sora", "Ren"}));

  const int kai = static_cast<int>(demo.world.strangerId);
  QrCodeReaderToFriendInviteViewModel reader;
  bool scanned = false;
  // Taken before the scan, so the later check is on the growth by one and not on a fixed total.
  const int totalBefore = akira->TotalFriendCount;
  reader.DetectQRCode(std::to_string(kai), [&] { scanned = true; });
  ASSERT_TRUE(Until(scanned));
  ASSERT_TRUE(akira->GetFriend(kai));
  EXPECT_EQ(akira->GetFriend(kai)->Name, "Kai");
  EXPECT_EQ(akira->TotalFriendCount, totalBefore + 1);
  EXPECT_TRUE(server->Storage().AreFriends(akira->Id, kai));

  FriendMessageViewModel chat(kai);
  // Starts at -1 because 0 is a real answer: no messages exchanged with Kai yet.
  int completed = -1;
  chat.OnRequestComplete = [&](int n) { completed = n; };
  chat.Fetch();
  ASSERT_TRUE(PumpUntil([&] { return completed >= 0; }));
  EXPECT_EQ(completed, 0);
  bool sent = false;
  chat.OnSend = [&] { sent = true; };
  chat.SendMsg.SetValue("Hi Kai, a game tonight?");
  chat.SendMessage();
  ASSERT_TRUE(Until(sent));
  int received = 0;
  // Subscribing after the send misses nothing, since the bot answers only once the clock moves
  // below.
  auto sub = chat.ChatMessageReceived.Subscribe([&](auto) { ++received; });
  ServerPasses(2000);
  ASSERT_TRUE(PumpUntil([&] { return received == 1; }));
  // The player's own line is at 0 and the bot's answer at 1.
  ASSERT_EQ(chat.Messages.Count(), 2);
  EXPECT_FALSE(chat.Messages[0]->IsOpponent());
  EXPECT_TRUE(chat.Messages[1]->IsOpponent());
  EXPECT_EQ(chat.Messages[1]->SendPlayerId(), kai);
  EXPECT_FALSE(chat.Messages[1]->Content().empty());

  // A second look at the conversation shows both lines from the server, oldest first.
  FriendMessageViewModel again(kai);
  int count = -1;
  again.OnRequestComplete = [&](int n) { count = n; };
  again.Fetch();
  ASSERT_TRUE(PumpUntil([&] { return count >= 0; }));
  ASSERT_EQ(count, 2);
  EXPECT_EQ(again.Messages[0]->Content(), "Hi Kai, a game tonight?");
  EXPECT_TRUE(reactions.dialogs.empty());
  sub.Dispose();
}

TEST_F(ShopSocialServicesTest, AFriendsHistoryRemovalAndARequestAnswered) {
  FriendSceneModel scene;
  scene.Fetch();
  ASSERT_TRUE(PumpUntil([&] { return scene.FriendCount() == 3; }));
  // friendIds follows the order of the friend list: 0 is Yui, 2 is Ren.
  const int yui = static_cast<int>(demo.world.friendIds[0]);
  FriendMessageViewModel chat(yui);
  int count = -1;
  chat.OnRequestComplete = [&](int n) { count = n; };
  chat.Fetch();
  ASSERT_TRUE(PumpUntil([&] { return count >= 0; }));
  ASSERT_EQ(count, 3);
  EXPECT_EQ(chat.Messages[0]->Content(), "Hi Akira! Are you coming to the league on Saturday?");
  EXPECT_TRUE(chat.Messages[0]->IsOpponent());
  EXPECT_FALSE(chat.Messages[1]->IsOpponent());

  // Ren is removed; then asks again by a request, which Akira accepts.
  const int ren = static_cast<int>(demo.world.friendIds[2]);
  FriendDetailViewModel detail;
  detail.SetData(ren);
  bool removed = false;
  auto r = detail.onSuccessRemoveFriend.Subscribe([&](auto) { removed = true; });
  detail.RemoveFriend();
  ASSERT_TRUE(Until(removed));
  // The removal must show on both sides, in the player's own list and in the server's storage.
  EXPECT_FALSE(akira->GetFriend(ren));
  EXPECT_FALSE(server->Storage().AreFriends(akira->Id, ren));

  int requests = 0;
  auto q = scene.FriendRequestReceived.Subscribe([&](auto) { ++requests; });
  // Sent on the server in Ren's name, so the client learns of it by push; the handler is therefore
  // subscribed first.
  ASSERT_EQ(server->SendFriendRequest(ren, akira->Id), 1);
  ASSERT_TRUE(PumpUntil([&] { return requests == 1; }));
  EXPECT_EQ(scene.ApprovalPendingFriendsCount(), 1);
  AcceptFriendRequestDialogViewModel dialog(ren);
  bool accepted = false;
  dialog.Accept([&] { accepted = true; });
  ASSERT_TRUE(Until(accepted));
  EXPECT_TRUE(akira->GetFriend(ren));
  // Accepting moves Ren from the pending requests, one before and none now, back to the friends.
  EXPECT_EQ(scene.ApprovalPendingFriendsCount(), 0);
  EXPECT_TRUE(server->Storage().AreFriends(akira->Id, ren));
  EXPECT_TRUE(reactions.dialogs.empty());
  r.Dispose();
  q.Dispose();
}

}  // namespace
}  // namespace torv::integration
