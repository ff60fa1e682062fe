// The push streams apart from the request queue: a component of its own owns them and hands
// them the session. A push reaches the subscribers of its stream (and only of its stream),
// nothing is registered without a session, and a push that arrives after the owner is gone
// touches nothing. The queue's own streams (APICaller::Pushes()) are in api_caller_test.cpp.

#include "api/push_streams.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/account/friend.h"
#include "net/session/native_net_manager.h"
#include "records/friend_records.h"
#include "records/shop_records.h"
#include "runtime/component.h"
#include "runtime/runtime.h"
#include "support/connected_queue_test.h"
#include "support/fake_socket_worker.h"

namespace {

// Owns its streams as the queue does, with whatever session the test gives it.
class PushStreamsOwner : public torv::runtime::Component {
 public:
  NativeNetManager* session = nullptr;
  torv::api::PushStreams streams{*this, [this] { return session; }};
};

class PushStreamsTest : public torv::test::ConnectedQueueTest {
 protected:
  void SetUp() override {
    ConnectedQueueTest::SetUp();
    owner = &rt->CreateObject("PushStreamsOwner").AddComponent<PushStreamsOwner>();
    owner->session = nm;
  }

  // A friend request, a coupon and a chat message, as the server pushes them.
  void PushThree() {
    worker->Push("friend.invite.push", R"({"ret":1,"data":{"data":{"torvId":"T7","playerId":77,"nickname":"Cyd",)"
                                       R"("imagePass":"","rank":"A"}}})");
    worker->Push("coupon.push", R"({"ret":1,"data":{}})");
    worker->Push("chat.msg.receive", R"({"ret":1,"data":{"sendId":77,"content":"hello","type":1}})");
    rt->Advance(0.1);
  }

  PushStreamsOwner* owner = nullptr;
};

TEST_F(PushStreamsTest, APushReachesTheSubscribersOfItsStreamOnly) {
  std::vector<std::string> seen;
  auto& streams = owner->streams;
  auto invites = streams.OnFriendRequestedSent.Subscribe(
      [&](const std::shared_ptr<Friend>& f) { seen.push_back("invite:" + f->Name + ":" + std::to_string(f->Id)); });
  auto chats = streams.OnChatMessageReceive.Subscribe(
      [&](const torv::records::ChatMessageReceiveResponse& r) { seen.push_back("chat:" + r.data.content); });
  auto coupons = streams.OnCouponReceive.Subscribe(
      [&](const torv::records::CouponPushResponse& r) { seen.push_back("coupon:" + std::to_string(r.ret)); });
  // Only two of the three are subscribed: the coupon push finds no listener of these streams.
  streams.SubscribeToFriendRequestedSent();
  streams.SubscribeToChatMessageReceive();
  PushThree();
  EXPECT_EQ(seen, (std::vector<std::string>{"invite:Cyd:77", "chat:hello"}));

  seen.clear();
  streams.CancelSubscribeToChatMessageReceive();
  streams.SubscribeToCouponReceive();
  PushThree();
  EXPECT_EQ(seen, (std::vector<std::string>{"invite:Cyd:77", "coupon:1"}));
  for (auto* s : {&invites, &chats, &coupons}) s->Dispose();
}

TEST_F(PushStreamsTest, WithoutASessionNothingIsRegistered) {
  owner->session = nullptr;
  int pushes = 0;
  auto sub = owner->streams.NeedPlayerzDataRequest.Subscribe([&](torv::rx::Unit) { ++pushes; });
  owner->streams.SubscribePlayerDataChanged();
  owner->streams.SubscribeToCouponReceive();
  owner->streams.CancelSubscribeToCouponReceive();  // nothing to cancel, and no session to ask
  worker->Push("playerdata.changed.push", R"({"ret":1,"data":{}})");
  rt->Advance(0.1);
  EXPECT_EQ(pushes, 0);

  // Once there is one, the same call registers.
  owner->session = nm;
  owner->streams.SubscribePlayerDataChanged();
  worker->Push("playerdata.changed.push", R"({"ret":1,"data":{}})");
  rt->Advance(0.1);
  EXPECT_EQ(pushes, 1);
  sub.Dispose();
}

TEST_F(PushStreamsTest, APushAfterTheOwnerIsGoneTouchesNothing) {
  int chats = 0;
  auto sub = owner->streams.OnChatMessageReceive.Subscribe([&](const auto&) { ++chats; });
  owner->streams.SubscribeToChatMessageReceive();
  worker->Push("chat.msg.receive", R"({"ret":1,"data":{"sendId":77,"content":"one","type":1}})");
  rt->Advance(0.1);
  EXPECT_EQ(chats, 1);

  // The streams go with their owner: a later push must find no stream to feed (it would be
  // freed memory under AddressSanitizer).
  torv::runtime::Destroy(owner->Object());
  owner = nullptr;
  rt->Advance(0.1);
  worker->Push("chat.msg.receive", R"({"ret":1,"data":{"sendId":77,"content":"two","type":1}})");
  rt->Advance(0.1);
  EXPECT_EQ(chats, 1);
}

}  // namespace
