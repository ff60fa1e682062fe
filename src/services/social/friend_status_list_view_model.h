#pragma once
// The strip of friend status icons, which takes in the players who accept this player's requests.

#include <functional>

#include "platform/image.h"
#include "runtime/rx/disposable.h"
#include "runtime/rx/lifetime.h"
#include "runtime/rx/subject.h"
#include "runtime/rx/unit.h"
#include "services/social/friend_repository.h"

class FriendStatusListViewModel {
 public:
  // Adds the players who accepted this player's requests while it lives.
  FriendStatusListViewModel();
  ~FriendStatusListViewModel();
  FriendStatusListViewModel(const FriendStatusListViewModel&) = delete;
  FriendStatusListViewModel& operator=(const FriendStatusListViewModel&) = delete;

  int DataCount() const;
  int FriendId(int index) const;
  FriendStatus Status(int index) const;
  void LoadIconIfNotLoaded(int index, std::function<void(torv::platform::ImagePtr)> callback);

  torv::rx::Subject<torv::rx::Unit> OnFriendRequestReplyed;

 private:
  torv::rx::Disposable mReplies;
  torv::rx::Lifetime mLifetime;
};
