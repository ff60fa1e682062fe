/*
 * Exposes the current player's friends by index as a strip of statuses and icons, storing no copy
 * of them. While it lives, a pushed reply to a friend request adds the replying player to the
 * list.
 */
#include "services/social/friend_status_list_view_model.h"

#include <utility>

#include "api/api_caller.h"
#include "api/push_streams.h"
#include "records/friend_records.h"
#include "model/account/player.h"
#include "model/social/friend_factory.h"
#include "services/social/friend_icon.h"

FriendStatusListViewModel::FriendStatusListViewModel() {
  if (APICaller* api = APICaller::Instance()) {
    mReplies = api->Pushes().OnFriendReply.Subscribe(mLifetime.Guard([this](const torv::records::FriendReplyPushResponse& r) {
      auto f = FriendFactory::FromReplyPush(r.data.data);
      // A push that yields no friend changes nothing and raises no signal.
      if (!f) return;
      auto player = CurrentSocialPlayer();
      if (!player) return;
      player->AddFriend(f, true);
      OnFriendRequestReplyed.OnNext(torv::rx::Unit{});
    }));
  }
}

FriendStatusListViewModel::~FriendStatusListViewModel() { mReplies.Dispose(); }

int FriendStatusListViewModel::DataCount() const {
  auto player = CurrentSocialPlayer();
  return player ? player->CurrentlyCachedFriendCount() : 0;
}

int FriendStatusListViewModel::FriendId(int index) const {
  auto f = CurrentFriendAt(index);
  return f ? f->Id : 0;
}

FriendStatus FriendStatusListViewModel::Status(int index) const {
  auto f = CurrentFriendAt(index);
  return f ? f->Status : FriendStatus::Offline;
}

void FriendStatusListViewModel::LoadIconIfNotLoaded(int index, std::function<void(torv::platform::ImagePtr)> callback) {
  // An index outside the list gives a null friend, for which the loader returns without running
  // the callback.
  LoadFriendIconIfNotLoaded(CurrentFriendAt(index), std::move(callback));
}
