/*
 * Holds the friend whose icon is drawn, announces its icon and status colour when it is set, and
 * passes icon requests to the shared loader.
 */
#include "services/social/friend_player_icon_view_model.h"

#include <string>

#include "base/log.h"
#include "model/social/friend_factory.h"
#include "services/social/friend_icon.h"
#include "model/account/player.h"
#include "services/social/friend_repository.h"

void FriendPlayerIconViewModel::SetModel(int id) {
  auto player = CurrentSocialPlayer();
  auto found = player ? player->GetFriend(id) : nullptr;
  if (!found) {
    Log::e("Friend is not found. id:" + std::to_string(id));
    return;
  }
  // Stored before the signals, so a listener that reads Model() or Status() already gets the new
  // friend. The icon sent next is null if none has been downloaded.
  mModel = found;
  onChangeIcon.OnNext(mModel->Icon.Value());
  onChangeStatus.OnNext(FriendStatusExtension::StatusColor(mModel->Status));
}

void FriendPlayerIconViewModel::LoadIconIfNotLoaded(std::function<void(torv::platform::ImagePtr)> callback) {
  if (!mModel) return;
  LoadFriendIconIfNotLoaded(mModel, std::move(callback));
}
