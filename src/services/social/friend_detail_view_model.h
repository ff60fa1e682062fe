#pragma once
// A friend's details: removing the friend, blocking and releasing chat. A reply is applied to
// the player that asked.

#include <memory>
#include <string>

#include "base/color.h"
#include "runtime/rx/lifetime.h"
#include "runtime/rx/subject.h"
#include "runtime/rx/unit.h"
#include "services/social/friend_repository.h"

class PlayerCardViewModel;

class FriendDetailViewModel {
 public:
  FriendDetailViewModel() = default;
  FriendDetailViewModel(const FriendDetailViewModel&) = delete;
  FriendDetailViewModel& operator=(const FriendDetailViewModel&) = delete;

  // Shows the current player's friend with this id; an id not loaded is logged and the
  // shown friend stays.
  void SetData(int id);
  const FriendPtr& Model() const { return mModel; }

  // After the server agreed the friend leaves the list (and the total drops).
  void RemoveFriend();
  void BlockFriend() { ModifyBlock(FriendBlockStatus::Block); }
  void ReleaseBlockFriend() { ModifyBlock(FriendBlockStatus::ReleaseBlock); }

  std::string PlayerName() const { return mModel ? mModel->Name : std::string(); }
  ::FriendStatus FriendStatus() const { return mModel ? mModel->Status : ::FriendStatus::Offline; }
  torv::Color StatusColor() const;
  FriendBlockStatus BlockStatus() const { return mModel ? mModel->BlockStatus : FriendBlockStatus::ReleaseBlock; }
  int FriendId() const { return mModel ? mModel->Id : 0; }
  // A card of the shown friend (null while none is shown); its first showing fetches it.
  std::unique_ptr<PlayerCardViewModel> GetCardViewModel() const;

  torv::rx::Subject<int> onChangeFriend;
  torv::rx::Subject<FriendBlockStatus> onChangeBlockStatus;
  torv::rx::Subject<torv::rx::Unit> onSuccessModifyBlock, onFailedModifyBlock;
  torv::rx::Subject<torv::rx::Unit> onSuccessRemoveFriend, onFailedRemoveFriend;

 private:
  void ModifyBlock(FriendBlockStatus status);

  FriendPtr mModel;
  torv::rx::Lifetime mLifetime;
};
