/*
 * Keeps the friend list screen in step with the current player. Fetch loads a page into that
 * player's own friend list, and the screen reads rows back from there by index, so this model
 * stores just the paging state. Pushed requests go to the player's pending list, whose count is
 * watched and passed on. A player switch restarts paging and moves that watch. The constructor
 * does not fetch; the first page has to be asked for.
 */
#include "services/social/friend_scene_model.h"

#include <utility>

#include "api/api_caller.h"
#include "api/push_streams.h"
#include "model/account/player.h"
#include "root/common_data_manager.h"

FriendSceneModel::FriendSceneModel() {
  if (APICaller* api = APICaller::Instance()) {
    mSubscriptions.Add(api->Pushes().OnFriendRequestedSent.Subscribe(mLifetime.Guard([this](const FriendPtr& requester) {
      // Stored before the signal, so a listener that reads the pending count finds the requester
      // already handled.
      if (auto player = CurrentSocialPlayer()) player->AddApprovalPendingFriends(requester);
      FriendRequestReceived.OnNext(torv::rx::Unit{});
    })));
  }
  if (auto user = CommonDataManager::SignedInUser()) {
    mSubscriptions.Add(user->onSwitchCurrentPlayer.Subscribe(mLifetime.Guard([this](const std::shared_ptr<Player>& p) {
      // Paging is reset before Fetch, which reads mPage: the new player's list starts at page 1
      // wherever the former one had got to.
      mPage = 1;
      mLoading = false;
      WatchPendingOf(p);
      Fetch();
      SwitchPlayer.OnNext(torv::rx::Unit{});
    })));
  }
  WatchPendingOf(CurrentSocialPlayer());
}

FriendSceneModel::~FriendSceneModel() {
  mPendingCount.Dispose();
  mSubscriptions.Dispose();
}

void FriendSceneModel::WatchPendingOf(const std::shared_ptr<Player>& player) {
  // Dropped even when player is null, so counts of the former player stop arriving.
  mPendingCount.Dispose();
  if (!player) return;
  mPendingCount = player->ApprovalPendingFriends->ObserveCountChanged().Subscribe(
      mLifetime.Guard([this](int count) { ApprovalPendingFriendCountChanged.OnNext(count); }));
}

void FriendSceneModel::Fetch() {
  auto player = CurrentSocialPlayer();
  if (!player) return;
  std::weak_ptr<Player> asked = player;
  mLoading = true;
  FriendRepository::FetchFriendList(mPage, mLifetime.Guard([this, asked](std::vector<FriendPtr> friends, bool hasNext) {
    mLoading = false;
    auto p = asked.lock();
    if (!p || p != CurrentSocialPlayer()) return;  // a page of a player no longer shown
    for (const auto& f : friends) {
      if (p->GetFriend(f->Id)) {
        p->ReplaceFriend(f);
      } else {
        p->AddFriend(f, false);
      }
      FriendDataLoaded.OnNext(torv::rx::Unit{});
    }
    HasNext = hasNext;
    // Advances after the page was applied, so mPage names the page to ask for next: once page 1 is
    // in, it is 2.
    ++mPage;
  }));
  // Captures no this and so needs no lifetime guard. The requests go to the player that asked,
  // even if another is current by then.
  FriendRepository::FetchRequestSentPlayers([asked](std::vector<FriendPtr> requesters) {
    auto p = asked.lock();
    if (!p) return;
    for (const auto& r : requesters) p->AddApprovalPendingFriends(r);
  });
}

bool FriendSceneModel::LoadNextPage() {
  if (mLoading) {
    Log::i("load previous page is still running.");
    return false;
  }
  if (!HasNext) return false;
  Fetch();
  return true;
}

int FriendSceneModel::FriendCount() const {
  auto player = CurrentSocialPlayer();
  return player ? player->CurrentlyCachedFriendCount() : 0;
}

int FriendSceneModel::FriendId(int index) const {
  auto f = CurrentFriendAt(index);
  return f ? f->Id : 0;
}

std::shared_ptr<FriendListItemViewModel> FriendSceneModel::CreateItemViewModel(int index) const {
  auto f = CurrentFriendAt(index);
  return f ? std::make_shared<FriendListItemViewModel>(f) : nullptr;
}

int FriendSceneModel::CurrentPlayerId() const {
  auto player = CurrentSocialPlayer();
  return player ? player->Id : 0;
}

int FriendSceneModel::ApprovalPendingFriendsCount() const {
  auto player = CurrentSocialPlayer();
  return player ? player->ApprovalPendingFriends->Count() : 0;
}
