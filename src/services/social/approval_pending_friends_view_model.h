#pragma once
// The list of received friend requests, following pushed requests and player switches.

#include <memory>
#include <vector>

#include "runtime/rx/disposable.h"
#include "runtime/rx/lifetime.h"
#include "runtime/rx/subject.h"
#include "runtime/rx/unit.h"
#include "services/social/friend_list_item_view_model.h"

class ApprovalPendingFriendsViewModel {
 public:
  ApprovalPendingFriendsViewModel();
  ~ApprovalPendingFriendsViewModel();
  ApprovalPendingFriendsViewModel(const ApprovalPendingFriendsViewModel&) = delete;
  ApprovalPendingFriendsViewModel& operator=(const ApprovalPendingFriendsViewModel&) = delete;

  std::vector<FriendPtr> ApprovalPendingFriends() const;
  int FriendCount() const { return static_cast<int>(ApprovalPendingFriends().size()); }
  int FriendId(int index) const;
  std::shared_ptr<FriendListItemViewModel> CreateItemViewModel(int index) const;
  // An id not pending is logged and changes nothing.
  void Remove(int playerId);

  torv::rx::Subject<torv::rx::Unit> SwitchPlayer;
  // The id of each requester leaving the pending list.
  torv::rx::Subject<int> AcceptToBeFriend;
  torv::rx::Subject<torv::rx::Unit> ReceiveFriendRequest;

 private:
  void WatchPendingOf(const std::shared_ptr<Player>& player);

  torv::rx::CompositeDisposable mSubscriptions;
  torv::rx::Disposable mPendingRemovals;
  torv::rx::Lifetime mLifetime;
};
