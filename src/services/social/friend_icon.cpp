/*
 * Serves a friend's icon from the friend itself when it is there, and otherwise starts one
 * download, with the friend's IsRequestingIcon flag holding back a second.
 */
#include "services/social/friend_icon.h"

#include <memory>
#include <utility>

#include "model/account/account_model_hooks.h"

void LoadFriendIconIfNotLoaded(const std::shared_ptr<Friend>& f, std::function<void(torv::platform::ImagePtr)> callback) {
  if (!f) return;
  if (auto icon = f->Icon.Value()) {
    if (callback) callback(icon);
    return;
  }
  IAccountModelServices* services = AccountModelHooks::Installed();
  if (f->IsRequestingIcon || !services) {
    if (callback) callback(nullptr);
    return;
  }
  f->IsRequestingIcon = true;
  std::weak_ptr<Friend> weak = f;
  services->FetchIcon(f->IconPath, [weak, callback = std::move(callback)](torv::platform::ImagePtr image) {
    auto shown = weak.lock();
    if (!shown) return;
    // Cleared whether or not an image came, so a failed download can be tried again by a later
    // call.
    shown->IsRequestingIcon = false;
    if (image) shown->SetIcon(image);
    if (callback) callback(image);
  });
}
