/*
 * Turns messages the server sends unasked into Rx events: each subscription files a lambda with
 * the session manager, and that lambda calls OnNext on the matching subject. Four of the pushes go
 * through the Subscribe template, which first reads the JSON into a record; the play-data push
 * registers by hand and passes on a bare unit. Subscribing and cancelling both do nothing while
 * there is no session manager.
 */
#include "api/push_streams.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "base/conster.h"
#include "model/account/friend.h"
#include "model/social/friend_factory.h"
#include "net/session/native_net_manager.h"
#include "runtime/component.h"
#include "runtime/object_ref.h"

namespace torv::api {

namespace {

using Action = Conster::SocketAction;
using Json = nlohmann::ordered_json;

}  // namespace

PushStreams::PushStreams(runtime::Component& owner, std::function<NativeNetManager*()> session)
    : mOwner(owner), mSession(std::move(session)) {}

template <class R>
void PushStreams::Subscribe(const char* name, std::function<void(PushStreams&, const R&)> emit) {
  // Asked for at each call and not kept, so the registration goes to the manager that is current
  // now.
  NativeNetManager* nm = mSession ? mSession() : nullptr;
  if (!nm) return;
  // Lives as long as the owner: the dispatcher may hold the callback longer.
  runtime::Ref<PushStreams> self(this, mOwner.Life());
  nm->Reg_Callback(
      name, mOwner.Object(),
      [self, emit = std::move(emit)](const Json& reply) {
        // The reply is read first; the record is then dropped if the owner has gone in the
        // meantime.
        const R record = records::ReadReply<R>(reply);
        if (auto* streams = self.Get()) emit(*streams, record);
      },
      false);
}

void PushStreams::Cancel(const char* name) {
  // Must give the same name and scene object that Subscribe registered with, since these two are
  // all that identify the entry here.
  if (NativeNetManager* nm = mSession ? mSession() : nullptr) nm->UnReg_Callback(name, mOwner.Object());
}

void PushStreams::SubscribePlayerDataChanged() {
  NativeNetManager* nm = mSession ? mSession() : nullptr;
  if (!nm) return;
  runtime::Ref<PushStreams> self(this, mOwner.Life());
  // Only the word counts; the payload is not read.
  nm->Reg_Callback(
      Action::PushNotifications::PlayerDataChanged, mOwner.Object(),
      [self](const Json&) {
        if (auto* streams = self.Get()) streams->NeedPlayerzDataRequest.OnNext(rx::Unit{});
      },
      false);
}

void PushStreams::CancelSubscrivePlayerDataChanged() {
  // The entry stays without a callback: the dispatcher finds no receiver for it.
  if (NativeNetManager* nm = mSession ? mSession() : nullptr) {
    // An empty function takes the callback's place, where the other four cancels call
    // UnReg_Callback; subscribing again registers a working one under the same name and object.
    nm->Reg_Callback(Action::PushNotifications::PlayerDataChanged, mOwner.Object(), {}, false);
  }
}

void PushStreams::SubscribeToCouponReceive() {
  // The record type has to be spelled out: it cannot be deduced from a lambda that is still to be
  // converted to std::function.
  Subscribe<records::CouponPushResponse>(Action::PushNotifications::ReceiveCoupon,
                                         [](PushStreams& s, const auto& r) { s.OnCouponReceive.OnNext(r); });
}

void PushStreams::CancelSubscribeToCouponReceive() { Cancel(Action::PushNotifications::ReceiveCoupon); }

void PushStreams::SubscribeToFriendRequestedSent() {
  Subscribe<records::FriendInviteResponse>(Action::PushNotifications::FriendInvite, [](PushStreams& s, const auto& r) {
    // Unlike the other record pushes, this one hands on a Friend built from the inner data, so
    // subscribers do not see the reply around it.
    s.OnFriendRequestedSent.OnNext(FriendFactory::FromInvitePush(r.data.data));
  });
}

void PushStreams::CancelSubscribeToFriendRequestedSent() { Cancel(Action::PushNotifications::FriendInvite); }

void PushStreams::SubscribeToChatMessageReceive() {
  Subscribe<records::ChatMessageReceiveResponse>(
      Action::PushNotifications::ChatReceive, [](PushStreams& s, const auto& r) { s.OnChatMessageReceive.OnNext(r); });
}

void PushStreams::CancelSubscribeToChatMessageReceive() { Cancel(Action::PushNotifications::ChatReceive); }

void PushStreams::SubscribeToFriendReply() {
  Subscribe<records::FriendReplyPushResponse>(Action::PushNotifications::FriendReplyPush,
                                              [](PushStreams& s, const auto& r) { s.OnFriendReply.OnNext(r); });
}

void PushStreams::CancelSubscribeToFriendReply() { Cancel(Action::PushNotifications::FriendReplyPush); }

}  // namespace torv::api
