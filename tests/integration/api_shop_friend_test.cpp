// The shop, machine, board, QR, coupon, friend and chat actions of the request queue and
// their pushes against the devserver: each request reaches the server with its data, the
// reply lands in its record, the server's state changes, and the callback runs.

#include <gtest/gtest.h>

#include <optional>

#include "api_actions_fixture.h"
#include "api/push_streams.h"
#include "records/friend_records.h"
#include "records/shop_records.h"
#include "devserver/store.h"
#include "model/account/friend.h"
#include "support/shop_check_in_stub.h"

namespace torv::integration {
namespace {

// Plays one signed-in client, Ann, against a small world that SetUp builds afresh for each test:
// two accounts, a shop with its beacon, machine, message and coupon, and a board. Ask turns a
// callback action into a return value by pumping frames until the record arrives, so a test reads
// as a plain sequence; actions with separate success and failure callbacks wait on two flags
// instead. Bob has no client here: his moves are direct calls on the server, and they reach Ann as
// pushes. Steps within a test share server state, so moving one can break those after it.
class ApiShopFriendTest : public ApiActionsFixture {
 protected:
  // The base SetUp comes first because api is null until it has run. The world is then built on
  // the server before Ann connects and signs in.
  void SetUp() override {
    ApiActionsFixture::SetUp();
    ann = server->CreateAccount("ann@example.com", "pw-ann-123");
    bob = server->CreateAccount("bob@example.com", "pw-bob-123");
    // Read back from the server's storage, to serve both as an argument and as the expected value
    // in the sent parameters.
    annTorvId = server->Storage().GetPlayer(ann.playerId)->torvId;
    shop = server->AddShop("Bullseye Bar", "SHOP-BULLSEYE", "shop/bullseye.png");
    beacon = server->AddShopBeacon(shop, "E2C56DB5-DFFB-48D2-B060-D0F5A71096E0", 1, 10);
    machine = server->AddMachine(shop, "Pro 1", "P-001", "MACHINE-P001");
    // The board shares its UUID with the shop's beacon, so the two numbers tell it apart. The
    // client names it by one number: 21 * 100000 + 345 = 2100345.
    board = server->AddBoard("E2C56DB5-DFFB-48D2-B060-D0F5A71096E0", 345, 21, "Living room", "BOARD-HOME");
    server->AddShopMessage(shop, "Welcome", "First drink is on us.");
    coupon = server->AddCoupon(shop, "100 yen off", 1, 1, "2099-12-31 23:59:59");
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test here runs without a
    // connection and a signed-in user.
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(SignInUser("ann@example.com", "pw-ann-123"));
  }

  // Runs one action and waits for its record.
  template <class R, class F>
  std::optional<R> Ask(F call) {
    // R appears only in the result, so the caller must name it; F is a generic lambda that passes
    // the callback on to its action. If no reply comes before PumpUntil gives up, got stays empty,
    // and callers assert on it before reading the record.
    std::optional<R> got;
    call([&](const R& r) { got = r; });
    PumpUntil([&] { return got.has_value(); });
    return got;
  }

  devserver::AccountIds ann, bob;
  std::string annTorvId, beacon;
  // These ids are 64-bit while many queue actions take an int, hence the casts in the tests.
  std::int64_t shop = 0, machine = 0, board = 0, coupon = 0;
  test::ShopCheckInStub shopCheckIn;
};

using namespace records;

TEST_F(ApiShopFriendTest, AtTheShopMachinesMessagesAndCoupons) {
  auto found = Ask<ShopResponse>([&](auto cb) { api->GetShopByBeacon(annTorvId, beacon, cb); });
  ASSERT_TRUE(found);
  EXPECT_EQ(LastSent("beacon.shop").params, (Json{{"torvId", annTorvId}, {"beaconId", beacon}}));
  EXPECT_EQ(found->data.shopId, shop);
  EXPECT_EQ(found->data.shopName, "Bullseye Bar");
  // Sends the same request name as the beacon lookup, with qrcode in place of beaconId. LastSent
  // returns only the latest of a name, so the first request had to be checked before this call.
  auto byCode = Ask<ShopResponse>([&](auto cb) { api->ShopCheckInByShopId(annTorvId, "SHOP-BULLSEYE", cb); });
  ASSERT_TRUE(byCode);
  EXPECT_EQ(LastSent("beacon.shop").params, (Json{{"torvId", annTorvId}, {"qrcode", "SHOP-BULLSEYE"}}));
  EXPECT_EQ(byCode->data.shopId, shop);

  // The machine list goes out only while checking in, for the signed-in account.
  shopCheckIn.checkingIn = true;
  nm->SetShopCheckIn(&shopCheckIn);
  auto machines = Ask<MachineResponse>([&](auto cb) { api->GetTorvProListByBeaconId(beacon, cb); });
  ASSERT_TRUE(machines);
  // The call passed only the beacon; the torvId was filled in from the signed-in user.
  EXPECT_EQ(LastSent("beacon.main").params, (Json{{"torvId", annTorvId}, {"beaconId", beacon}}));
  ASSERT_EQ(machines->data.machines.size(), 1u);
  EXPECT_EQ(machines->data.machines[0].id, machine);

  // Entering and leaving are each checked twice, in the reply and in the store, so a reply of 1
  // without a change on the server fails. Leaving needs the entry made here.
  auto entered = Ask<MachineEntryResponse>([&](auto cb) { api->LoginToTorvPro(annTorvId, static_cast<int>(machine), cb); });
  ASSERT_TRUE(entered);
  EXPECT_EQ(LastSent("beacon.login").params, (Json{{"torvId", annTorvId}, {"machineId", machine}}));
  EXPECT_EQ(entered->ret, 1);
  EXPECT_TRUE(server->Storage().IsEntered(devserver::MachineKind::ShopMachine, machine, ann.playerId));
  auto left = Ask<MachineLogoutResponse>([&](auto cb) { api->LogoutFromTorvPro(static_cast<int>(machine), cb); });
  ASSERT_TRUE(left);
  EXPECT_EQ(left->ret, 1);
  EXPECT_FALSE(server->Storage().IsEntered(devserver::MachineKind::ShopMachine, machine, ann.playerId));

  // Messages: listed, read, muted and released.
  auto shops = Ask<GetShopMessageListResponse>([&](auto cb) { api->GetShopsWithMessage(cb); });
  ASSERT_TRUE(shops);
  ASSERT_EQ(shops->data.datas.size(), 1u);
  EXPECT_EQ(shops->data.datas[0].sysId, shop);
  auto detail = Ask<GetShopMessageDetailResponse>([&](auto cb) { api->GetShopMessageDetails(static_cast<int>(shop), cb); });
  ASSERT_TRUE(detail);
  EXPECT_EQ(LastSent("shopmsg.detail").params, (Json{{"shopId", shop}}));
  ASSERT_EQ(detail->data.msg.size(), 1u);
  EXPECT_EQ(detail->data.msg[0].msgTitle, "Welcome");
  // Status 2 is what puts the shop on the disabled list fetched next.
  auto muted = Ask<ChangeShopReceiveStatusResponse>([&](auto cb) { api->ChangeShopStatus(static_cast<int>(shop), 2, cb); });
  ASSERT_TRUE(muted);
  EXPECT_EQ(LastSent("shopmsg.show").params, (Json{{"shopId", shop}, {"status", 2}}));
  auto disabled = Ask<GetDisableShopsResponse>([&](auto cb) { api->GetDisableShops(cb); });
  ASSERT_TRUE(disabled);
  ASSERT_EQ(disabled->data.datas.size(), 1u);
  EXPECT_EQ(disabled->data.datas[0].sysId, shop);

  // A coupon arrives by push, is listed and used; a second use is the owner's failure case.
  std::optional<CouponPushResponse> pushed;
  auto sub = api->Pushes().OnCouponReceive.Subscribe([&](const CouponPushResponse& r) { pushed = r; });
  // The push is subscribed before the coupon is given, so it cannot arrive with nobody listening.
  api->Pushes().SubscribeToCouponReceive();
  ASSERT_EQ(server->GiveCoupon(coupon, ann.playerId), 1);
  ASSERT_TRUE(PumpUntil([&] { return pushed.has_value(); }));
  auto held = Ask<CouponResponse>([&](auto cb) { api->GetCoupons(static_cast<int>(shop), cb); });
  ASSERT_TRUE(held);
  ASSERT_EQ(held->data.coupons.size(), 1u);
  EXPECT_EQ(held->data.coupons[0].sysId, coupon);
  auto used = Ask<CouponUseResponse>([&](auto cb) { api->UseCoupon(static_cast<int>(coupon), cb); });
  ASSERT_TRUE(used);
  EXPECT_EQ(LastSent("coupon.used").params, (Json{{"couponId", coupon}}));
  // The result sits in data here, while the machine entry and logout records above carry ret at
  // the top level.
  EXPECT_EQ(used->data.ret, 1);
  // The refused second use still comes back as an ordinary record, with 3 instead of 1, so Ask
  // gets a value and no dialog opens.
  auto again = Ask<CouponUseResponse>([&](auto cb) { api->UseCoupon(static_cast<int>(coupon), cb); });
  ASSERT_TRUE(again);
  EXPECT_EQ(again->data.ret, 3);
  // The handler writes to the local pushed, so it is detached before that variable goes out of
  // scope.
  sub.Dispose();
  EXPECT_TRUE(reactions.dialogs.empty());
}

TEST_F(ApiShopFriendTest, BoardsAndQrEntry) {
  auto home = Ask<TorvBoardResponse>([&](auto cb) { api->DetectTorvBoardBeacon(2100345, cb); });
  ASSERT_TRUE(home);
  EXPECT_EQ(LastSent("torvboard.beacon.main").params, (Json{{"beaconId", 2100345}}));
  // Despite its name, this field holds the server's id of the board, not the 2100345 that was
  // sent.
  EXPECT_EQ(home->data.beaconId, board);
  // Waiting for either flag ends the wait as soon as the server refuses, instead of running into
  // the time limit; the check after it tells which callback ran.
  bool logined = false, failed = false;
  api->LoginbyTorvBoardBeacon(2100345, "guest", [&] { logined = true; }, [&] { failed = true; });
  ASSERT_TRUE(PumpUntil([&] { return logined || failed; }));
  EXPECT_TRUE(logined);
  EXPECT_EQ(LastSent("torvboard.beacon.login").params, (Json{{"beaconId", 2100345}, {"loginType", "guest"}}));
  EXPECT_TRUE(server->Storage().IsEntered(devserver::MachineKind::Board, board, ann.playerId));

  auto scan = Ask<QRCodeScanningResponse>([&](auto cb) { api->EntryByQRCode("MACHINE-P001", cb); });
  ASSERT_TRUE(scan);
  // The scan speaks for the current player.
  EXPECT_EQ(LastSent("qrcode.scanning").params, (Json{{"torvId", annTorvId}, {"qrcode", "MACHINE-P001"}}));
  EXPECT_EQ(scan->ret, 1);
  // Confirming by code enters the player on the machine, as the store shows below.
  auto confirm = Ask<QRCodeConfirmResponse>([&](auto cb) { api->ConfirmQRCode("MACHINE-P001", annTorvId, cb); });
  ASSERT_TRUE(confirm);
  EXPECT_TRUE(confirm->IsTorvPro());
  EXPECT_TRUE(server->Storage().IsEntered(devserver::MachineKind::ShopMachine, machine, ann.playerId));
  // The same action takes a board's code; the record tells the two kinds apart through IsTorvPro
  // and IsTorvboard.
  auto boardConfirm = Ask<QRCodeConfirmResponse>([&](auto cb) { api->ConfirmQRCode("BOARD-HOME", annTorvId, cb); });
  ASSERT_TRUE(boardConfirm);
  EXPECT_TRUE(boardConfirm->IsTorvboard());
}

TEST_F(ApiShopFriendTest, AnUnknownBeaconIsRejectedWithOneDialogAndTheShopHandler) {
  int shopFails = 0, failAPI = 0;
  auto a = api->OnFailBeaconShopRequest.Add([&] { ++shopFails; });
  auto b = api->onFailAPI.Add([&] { ++failAPI; });
  bool called = false;
  // This beacon id was never added in SetUp. A rejected request does not run its callback, so the
  // dialog is the sign to wait for.
  api->GetShopByBeacon(annTorvId, "1099999", [&](const ShopResponse&) { called = true; });
  ASSERT_TRUE(PumpUntil([&] { return !reactions.dialogs.empty(); }));
  EXPECT_EQ(shopFails, 1);
  EXPECT_EQ(reactions.dialogs.size(), 1u);
  EXPECT_FALSE(reactions.loading);
  // In-flight requests are counted under the reply's name, with .back at the end. Zero means that
  // the rejection also cleared the waiting entry.
  EXPECT_EQ(api->InFlight("beacon.shop.back"), 0u);
  // Lets more frames pass, so that a late callback would still be caught by the next check.
  PassTime(1.0);
  EXPECT_FALSE(called);
  a.Dispose();
  b.Dispose();
}

TEST_F(ApiShopFriendTest, FriendsRequestsAndChat) {
  std::vector<std::shared_ptr<Friend>> invites;
  std::vector<FriendReplyPushResponse> replies;
  std::vector<ChatMessageReceiveResponse> chats;
  auto s1 = api->Pushes().OnFriendRequestedSent.Subscribe([&](const std::shared_ptr<Friend>& f) { invites.push_back(f); });
  auto s2 = api->Pushes().OnFriendReply.Subscribe([&](const FriendReplyPushResponse& r) { replies.push_back(r); });
  auto s3 = api->Pushes().OnChatMessageReceive.Subscribe([&](const ChatMessageReceiveResponse& r) { chats.push_back(r); });
  // The pushes are subscribed before Bob acts, since his calls on the server send them.
  api->Pushes().SubscribeToFriendRequestedSent();
  api->Pushes().SubscribeToFriendReply();
  api->Pushes().SubscribeToChatMessageReceive();

  // Bob asks; Ann sees the push and the waiting request, and accepts.
  ASSERT_EQ(server->SendFriendRequest(bob.playerId, ann.playerId), 1);
  ASSERT_TRUE(PumpUntil([&] { return !invites.empty(); }));
  EXPECT_EQ(invites[0]->Id, bob.playerId);
  // Bob never signs in during this test, so he is shown as offline.
  EXPECT_EQ(invites[0]->Status, FriendStatus::Offline);
  // Despite its name, this lists the requests waiting for Ann's answer, here the one Bob sent.
  auto waiting = Ask<FetchFriendRequestSentResponse>([&](auto cb) { api->FetchFriendRequestSent(cb); });
  ASSERT_TRUE(waiting);
  ASSERT_EQ(waiting->data.datas.size(), 1u);
  // Status 1 accepts the request; the store then counts the two as friends, which the list below
  // relies on.
  auto accepted = Ask<ReplyFriendResponse>([&](auto cb) { api->ReplyFriendRequest(static_cast<int>(bob.playerId), 1, cb); });
  ASSERT_TRUE(accepted);
  EXPECT_EQ(LastSent("friend.reply").params, (Json{{"replyPlayerId", bob.playerId}, {"status", 1}}));
  EXPECT_EQ(accepted->data.ret, 1);
  EXPECT_TRUE(server->Storage().AreFriends(ann.playerId, bob.playerId));
  auto list = Ask<FriendListResponse>([&](auto cb) { api->FetchFriendList(1, cb); });
  ASSERT_TRUE(list);
  EXPECT_EQ(LastSent("friend.list").params, (Json{{"page", 1}}));
  ASSERT_EQ(list->data.friendList.size(), 1u);
  EXPECT_EQ(list->data.friendList[0].playerId, bob.playerId);

  // Chat both ways, then read.
  bool sent = false, notSent = false;
  api->SendChatMessage(static_cast<int>(bob.playerId), "hello bob", 1, [&] { sent = true; }, [&] { notSent = true; });
  ASSERT_TRUE(PumpUntil([&] { return sent || notSent; }));
  EXPECT_TRUE(sent);
  EXPECT_EQ(LastSent("chat.msg.send").params, (Json{{"receiveId", bob.playerId}, {"content", "hello bob"}, {"type", 1}}));
  ASSERT_EQ(server->SendChat(bob.playerId, ann.playerId, "hi ann"), 1);
  ASSERT_TRUE(PumpUntil([&] { return !chats.empty(); }));
  EXPECT_EQ(chats[0].data.content, "hi ann");
  auto history = Ask<GetChatMessageListResponse>([&](auto cb) { api->FetchChatMessages(static_cast<int>(bob.playerId), cb); });
  ASSERT_TRUE(history);
  // At least the two messages just exchanged, one in each direction.
  EXPECT_GE(history->data.datas.size(), 2u);
  bool read = false, unread = false;
  api->ChatMessageReadAll(static_cast<int>(bob.playerId), [&] { read = true; }, [&] { unread = true; });
  ASSERT_TRUE(PumpUntil([&] { return read || unread; }));
  EXPECT_TRUE(read);

  // Block and release the chat, then remove the friend.
  auto blocked = Ask<FriendChatSettingResponse>([&](auto cb) { api->ModifyFriendChatSetting(static_cast<int>(bob.playerId), 1, cb); });
  ASSERT_TRUE(blocked);
  EXPECT_EQ(LastSent("friend.chat.set").params, (Json{{"playerId", bob.playerId}, {"status", 1}}));
  // Ann is given first: she set the block, with status 1, against Bob.
  EXPECT_TRUE(server->Storage().IsChatBlocked(ann.playerId, bob.playerId));
  auto removed = Ask<FriendRemoveResponse>([&](auto cb) { api->RemoveFriend(static_cast<int>(bob.playerId), cb); });
  ASSERT_TRUE(removed);
  EXPECT_EQ(removed->ret, 1);
  EXPECT_FALSE(server->Storage().AreFriends(ann.playerId, bob.playerId));

  // Ann asks Bob by id, and adds him back by his code; he answers by push.
  auto asked = Ask<FriendRequestResponse>([&](auto cb) { api->RequestToBeFriend(static_cast<int>(bob.playerId), cb); });
  ASSERT_TRUE(asked);
  EXPECT_EQ(LastSent("friend.invite").params, (Json{{"invitePlayerId", bob.playerId}}));
  EXPECT_EQ(asked->data.ret, 1);
  auto byCode = Ask<AddFriendByQrCodeResponse>([&](auto cb) { api->AddFriendByQrCode(static_cast<int>(bob.playerId), cb); });
  ASSERT_TRUE(byCode);
  EXPECT_EQ(LastSent("friend.qrcode.invite").params, (Json{{"invitePlayerId", bob.playerId}}));
  // Adding by code makes them friends at once, before Bob has answered anything.
  EXPECT_TRUE(server->Storage().AreFriends(ann.playerId, bob.playerId));
  // Bob's answer still returns 1 although the two are already friends, and it sends the reply push
  // that the test waits for.
  ASSERT_EQ(server->AcceptFriendRequest(bob.playerId, ann.playerId), 1);
  ASSERT_TRUE(PumpUntil([&] { return !replies.empty(); }));
  EXPECT_EQ(replies[0].data.data.playerId, bob.playerId);

  const std::string bobTorvId = server->Storage().GetPlayer(bob.playerId)->torvId;
  auto search = Ask<FriendSearchResponse>([&](auto cb) { api->SearchFriend("", 0, bobTorvId, 1, cb); });
  ASSERT_TRUE(search);
  EXPECT_EQ(LastSent("friend.search").params, (Json{{"rank", ""}, {"country", 0}, {"torvId", bobTorvId}, {"page", 1}}));
  bool foundBob = false;
  // Other players may appear in the result too; Bob only has to be among them.
  for (const auto& item : search->data.datas) foundBob = foundBob || item.playerId == bob.playerId;
  EXPECT_TRUE(foundBob);
  EXPECT_TRUE(reactions.dialogs.empty());
  // Goes over pointers because a braced list of the subscriptions themselves would hold copies.
  // The handlers refer to the local vectors, so they are detached before the test body ends.
  for (auto* s : {&s1, &s2, &s3}) s->Dispose();
}

}  // namespace
}  // namespace torv::integration
