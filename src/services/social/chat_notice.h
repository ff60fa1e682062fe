#pragma once
// Chat lines that arrive while no conversation with their sender is open: the short notice
// that names the sender (tapping it opens the conversation), and the unread count of the
// sender on the friend list, which rises by one per line while the watcher lives (the
// dashboard keeps one while it is open).

#include <functional>
#include <memory>
#include <string>

#include "records/friend_records.h"
#include "services/social/friend_view_models.h"
#include "runtime/rx/disposable.h"
#include "runtime/rx/lifetime.h"
#include "runtime/rx/subject.h"

class NotificationMessageReceivedViewModel {
 public:
  // The sender as the push names it, not looked up among the friends: a line may come from
  // a player whose friend entry is not loaded yet.
  explicit NotificationMessageReceivedViewModel(const torv::records::ChatMessageReceiveResponseData& push);

  const FriendPtr& Sender() const { return mSender; }
  int SenderId() const { return mSender->Id; }
  // The sender's name joined with the "NotificationMessage" text in the current language's
  // order.
  std::string NameLine() const;
  // The sender's icon, downloaded once and kept on the notice's sender.
  void LoadIcon(std::function<void(torv::platform::ImagePtr)> callback);

 private:
  FriendPtr mSender;
};

class ChatNoticeWatcher {
 public:
  ChatNoticeWatcher();
  ~ChatNoticeWatcher();
  ChatNoticeWatcher(const ChatNoticeWatcher&) = delete;
  ChatNoticeWatcher& operator=(const ChatNoticeWatcher&) = delete;

  // One per pushed line, after the sender's unread count (when it is a loaded friend) rose.
  torv::rx::Subject<std::shared_ptr<NotificationMessageReceivedViewModel>> OnNotice;

 private:
  torv::rx::Disposable mPushes;
  torv::rx::Lifetime mLifetime;
};
