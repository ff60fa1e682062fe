#pragma once
// The request queue's subscriptions to the server's pushes, as the connection service needs
// them: every accepted connection subscribes to all five, and a final reconnect failure
// cancels them. The request queue implements it.

class IPushSubscriptions {
 public:
  virtual ~IPushSubscriptions() = default;

  virtual void SubscribeToFriendRequestedSent() = 0;  // "friend.invite.push"
  virtual void SubscribeToFriendReply() = 0;          // "friend.reply.push"
  virtual void SubscribeToChatMessageReceive() = 0;   // "chat.msg.receive"
  virtual void SubscribeToCouponReceive() = 0;        // "coupon.push"
  virtual void SubscribePlayerDataChanged() = 0;      // "playerdata.changed.push"

  virtual void CancelSubscribeToFriendRequestedSent() = 0;
  virtual void CancelSubscribeToFriendReply() = 0;
  virtual void CancelSubscribeToChatMessageReceive() = 0;
  virtual void CancelSubscribeToCouponReceive() = 0;
  virtual void CancelSubscrivePlayerDataChanged() = 0;
};
