#pragma once
// A chat line that arrived while no conversation with its sender is open: what its short
// notice shows of the sender (tapping the notice opens the conversation). The dashboard, which
// follows the pushed lines, raises the sender's unread count itself.

#include <functional>
#include <memory>
#include <string>

#include "platform/image.h"
#include "records/friend_records.h"
#include "services/social/friend_repository.h"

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
