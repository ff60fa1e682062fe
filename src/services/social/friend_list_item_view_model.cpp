/*
 * Fills in the row's status colour and its icon state, leaving the download itself to the loader
 * shared by the friend screens.
 */
#include "services/social/friend_list_item_view_model.h"

#include "model/social/friend_factory.h"
#include "services/social/friend_icon.h"

torv::Color FriendListItemViewModel::StatusColor() const { return FriendStatusExtension::StatusColor(mFriend->Status); }

void FriendListItemViewModel::LoadIconIfNotLoaded() {
  if (mFriend->Icon.Value()) {
    IconLoaded = true;
    return;
  }
  // Leaves IconLoaded untouched; the loader would answer a second request with null and so set it
  // to false.
  if (mFriend->IsRequestingIcon) return;
  LoadFriendIconIfNotLoaded(mFriend, mLifetime.Guard([this](torv::platform::ImagePtr icon) { IconLoaded = icon != nullptr; }));
}
