#pragma once
// The server's pushes as streams. What the server sends unasked (a friend request, a
// friend's answer, a chat message, a coupon, word that the play data changed) is read into
// its record and handed to whoever subscribed to its stream. A push is not a reply: it leaves
// the request queue's pacing, its reply matching and its loading indicator alone.
//
// Every accepted connection subscribes to the five pushes and a final reconnect failure
// cancels them: the connection service drives that through IPushSubscriptions. The request
// queue owns the streams and hands them out (APICaller::Pushes()); the registrations are
// filed under the queue's scene object and end with it.

#include <functional>
#include <memory>

#include "net/session/push_subscriptions.h"
#include "records/friend_records.h"
#include "records/shop_records.h"
#include "runtime/rx/subject.h"
#include "runtime/rx/unit.h"

class Friend;
class NativeNetManager;

namespace torv::runtime {
class Component;
}

namespace torv::api {

class PushStreams : public IPushSubscriptions {
 public:
  // Registers with the session manager `session` gives at the moment (none: nothing is
  // registered), under `owner`'s scene object; a push that arrives after `owner` is gone
  // reaches nobody. `owner` outlives this.
  PushStreams(runtime::Component& owner, std::function<NativeNetManager*()> session);

  rx::Subject<std::shared_ptr<Friend>> OnFriendRequestedSent;            // friend.invite.push
  rx::Subject<records::FriendReplyPushResponse> OnFriendReply;           // friend.reply.push
  rx::Subject<records::ChatMessageReceiveResponse> OnChatMessageReceive;  // chat.msg.receive
  rx::Subject<records::CouponPushResponse> OnCouponReceive;              // coupon.push
  rx::Subject<rx::Unit> NeedPlayerzDataRequest;                           // playerdata.changed.push

  void SubscribeToFriendRequestedSent() override;
  void SubscribeToFriendReply() override;
  void SubscribeToChatMessageReceive() override;
  void SubscribeToCouponReceive() override;
  void SubscribePlayerDataChanged() override;

  void CancelSubscribeToFriendRequestedSent() override;
  void CancelSubscribeToFriendReply() override;
  void CancelSubscribeToChatMessageReceive() override;
  void CancelSubscribeToCouponReceive() override;
  void CancelSubscrivePlayerDataChanged() override;

 private:
  // Registers `name` so that each push is read into R and handed to `emit` while the owner
  // lives.
  template <class R>
  void Subscribe(const char* name, std::function<void(PushStreams&, const R&)> emit);
  void Cancel(const char* name);

  runtime::Component& mOwner;
  std::function<NativeNetManager*()> mSession;
};

}  // namespace torv::api
