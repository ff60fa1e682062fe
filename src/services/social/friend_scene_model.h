#pragma once
// The friend list screen: friends loaded page by page beside the requests waiting for an
// answer. A page is applied to the player that asked, even when another player has become
// current meanwhile.

#include <memory>

#include "runtime/rx/disposable.h"
#include "runtime/rx/lifetime.h"
#include "runtime/rx/subject.h"
#include "runtime/rx/unit.h"
#include "services/social/friend_list_item_view_model.h"

class FriendSceneModel {
 public:
  // Takes pushed requests into the pending list and follows player switches while it lives.
  FriendSceneModel();
  ~FriendSceneModel();
  FriendSceneModel(const FriendSceneModel&) = delete;
  FriendSceneModel& operator=(const FriendSceneModel&) = delete;

  // The next page of friends (friends already loaded are replaced in place, new ones
  // appended) and, alongside, the requests waiting for an answer.
  void Fetch();
  // Fetch when a further page exists and no page is loading; false when nothing was asked.
  bool LoadNextPage();
  bool IsLoading() const { return mLoading; }
  bool HasNext = false;
  int PageIndex() const { return mPage; }

  int FriendCount() const;
  int FriendId(int index) const;
  std::shared_ptr<FriendListItemViewModel> CreateItemViewModel(int index) const;
  int CurrentPlayerId() const;
  int ApprovalPendingFriendsCount() const;

  // One per friend of a page applied.
  torv::rx::Subject<torv::rx::Unit> FriendDataLoaded;
  torv::rx::Subject<int> ApprovalPendingFriendCountChanged;
  torv::rx::Subject<torv::rx::Unit> FriendRequestReceived;
  torv::rx::Subject<torv::rx::Unit> SwitchPlayer;

 private:
  void WatchPendingOf(const std::shared_ptr<Player>& player);

  int mPage = 1;
  bool mLoading = false;
  torv::rx::CompositeDisposable mSubscriptions;
  torv::rx::Disposable mPendingCount;
  torv::rx::Lifetime mLifetime;
};
