#pragma once
// The dialog that accepts or rejects one received friend request.

#include <functional>

#include "runtime/rx/lifetime.h"
#include "services/social/friend_repository.h"

class AcceptFriendRequestDialogViewModel {
 public:
  explicit AcceptFriendRequestDialogViewModel(int friendId);

  // The pending requester with the id; null when none is pending.
  FriendPtr PendingFriend() const;
  int PlayerId() const { return mFriendId; }
  void RemoveApprovalPendingFriend();
  // Into the friend list, raising the total.
  void AddFriend();

  // Answers the request; after the server agreed the requester leaves the pending list
  // (accepted: and joins the friends) and `onDone` runs (the dialog hides). A refusal
  // changes nothing and keeps the dialog (`onRefused` runs, so it can be answered again).
  void Accept(std::function<void()> onDone, std::function<void()> onRefused = {});
  void Reject(std::function<void()> onDone, std::function<void()> onRefused = {});

 private:
  int mFriendId;
  torv::rx::Lifetime mLifetime;
};
