/*
 * Holds the friend shown on the detail screen and carries out removal and blocking. SetData picks
 * the friend, and removal and blocking do nothing until it has found one. Server replies apply to
 * the friend captured at the request, so the data is updated even if the view model is gone, while
 * the subjects fire only if it is still alive.
 */
#include "services/social/friend_detail_view_model.h"

#include <string>

#include "base/log.h"
#include "model/account/player.h"
#include "model/social/friend_factory.h"
#include "model/account/player_card.h"
#include "services/account/player_card_view_model.h"

void FriendDetailViewModel::SetData(int id) {
  if (mModel && mModel->Id == id) return;
  auto player = CurrentSocialPlayer();
  auto found = player ? player->GetFriend(id) : nullptr;
  // An unknown id keeps the friend shown before and announces nothing.
  if (!found) {
    Log::e("Friend is not found. id:" + std::to_string(id));
    return;
  }
  mModel = found;
  onChangeFriend.OnNext(id);
  onChangeBlockStatus.OnNext(found->BlockStatus);
}

std::unique_ptr<PlayerCardViewModel> FriendDetailViewModel::GetCardViewModel() const {
  if (!mModel) return nullptr;
  // Until the card arrives it shows what the friend list already knows, not "--" and 0.00.
  if (mModel->Card && !mModel->Card->IsLoadedOnce && mModel->Card->Rank == ::Rank::NONE) {
    mModel->Card->Rank = mModel->Rank;
    mModel->Card->Rating = mModel->Rating;
  }
  return std::make_unique<PlayerCardViewModel>(mModel);
}

torv::Color FriendDetailViewModel::StatusColor() const { return FriendStatusExtension::StatusColor(FriendStatus()); }

void FriendDetailViewModel::RemoveFriend() {
  if (!mModel) return;
  FriendPtr shown = mModel;
  // Remembers the player who asked, so a switch before the reply can't remove the friend from
  // another player's list; the weak pointer doesn't keep that player alive.
  std::weak_ptr<Player> asked = CurrentSocialPlayer();
  FriendRepository::Delete(
      shown,
      [life = mLifetime.Watch(), this, shown, asked] {
        if (auto p = asked.lock()) p->RemoveFriend(shown);
        if (life.Alive()) onSuccessRemoveFriend.OnNext(torv::rx::Unit{});
      },
      mLifetime.Guard([this] { onFailedRemoveFriend.OnNext(torv::rx::Unit{}); }));
}

void FriendDetailViewModel::ModifyBlock(FriendBlockStatus status) {
  if (!mModel) return;
  FriendPtr shown = mModel;
  FriendRepository::ModifyBlockStatus(
      shown, status,
      [life = mLifetime.Watch(), this, shown, status] {
        // Needs only the captured friend, so it runs before the check that guards the uses of
        // this.
        shown->BlockStatus = status;
        if (!life.Alive()) return;
        onChangeBlockStatus.OnNext(status);
        onSuccessModifyBlock.OnNext(torv::rx::Unit{});
      },
      mLifetime.Guard([this] { onFailedModifyBlock.OnNext(torv::rx::Unit{}); }));
}
