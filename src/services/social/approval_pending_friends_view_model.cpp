/*
 * Shows the current player's pending requests and reports changes through three subjects. The list
 * isn't kept in the view model: the accessors read it from the current player at each call, so an
 * index is only good until that list changes. Pushed requests and player switches are followed for
 * the whole life of the object, while the removal watch moves from player to player.
 */
#include "services/social/approval_pending_friends_view_model.h"

#include <string>

#include "api/api_caller.h"
#include "api/push_streams.h"
#include "base/log.h"
#include "model/account/player.h"
#include "root/common_data_manager.h"

ApprovalPendingFriendsViewModel::ApprovalPendingFriendsViewModel() {
  // Without an APICaller or a signed-in user at construction, the matching events are not followed
  // later either.
  if (APICaller* api = APICaller::Instance()) {
    mSubscriptions.Add(api->Pushes().OnFriendRequestedSent.Subscribe(
        mLifetime.Guard([this](const FriendPtr&) { ReceiveFriendRequest.OnNext(torv::rx::Unit{}); })));
  }
  if (auto user = CommonDataManager::SignedInUser()) {
    mSubscriptions.Add(user->onSwitchCurrentPlayer.Subscribe(mLifetime.Guard([this](const std::shared_ptr<Player>& p) {
      // The watch moves first, so a removal made by a SwitchPlayer listener is already reported
      // for the new player.
      WatchPendingOf(p);
      SwitchPlayer.OnNext(torv::rx::Unit{});
    })));
  }
  WatchPendingOf(CurrentSocialPlayer());
}

ApprovalPendingFriendsViewModel::~ApprovalPendingFriendsViewModel() {
  mPendingRemovals.Dispose();
  mSubscriptions.Dispose();
}

void ApprovalPendingFriendsViewModel::WatchPendingOf(const std::shared_ptr<Player>& player) {
  // Ends the watch on the former player, whose removals would otherwise still be reported here.
  mPendingRemovals.Dispose();
  if (!player) return;
  mPendingRemovals = player->ApprovalPendingFriends->ObserveRemove().Subscribe(mLifetime.Guard(
      [this](const torv::rx::CollectionRemoveEvent<FriendPtr>& e) { AcceptToBeFriend.OnNext(e.value->Id); }));
}

std::vector<FriendPtr> ApprovalPendingFriendsViewModel::ApprovalPendingFriends() const {
  auto player = CurrentSocialPlayer();
  return player ? player->ApprovalPendingFriends->Items() : std::vector<FriendPtr>{};
}

int ApprovalPendingFriendsViewModel::FriendId(int index) const {
  const auto pending = ApprovalPendingFriends();
  if (index < 0 || index >= static_cast<int>(pending.size())) return 0;
  return pending[static_cast<std::size_t>(index)]->Id;
}

std::shared_ptr<FriendListItemViewModel> ApprovalPendingFriendsViewModel::CreateItemViewModel(int index) const {
  const auto pending = ApprovalPendingFriends();
  if (index < 0 || index >= static_cast<int>(pending.size())) return nullptr;
  return std::make_shared<FriendListItemViewModel>(pending[static_cast<std::size_t>(index)]);
}

void ApprovalPendingFriendsViewModel::Remove(int playerId) {
  auto player = CurrentSocialPlayer();
  if (player) {
    for (const auto& f : *player->ApprovalPendingFriends) {
      if (f->Id == playerId) {
        player->RemoveApprovalPendingFriends(f);
        // Leaves before the loop can go on over the list it has just changed.
        return;
      }
    }
  }
  Log::i("can not remove " + std::to_string(playerId) + ".");
}
