/*
 * Keeps a host screen's icon and spinner fields on one account's current player, through two
 * layers of subscriptions. The outer layer, in mUserBindings, hears player switches and removals;
 * the inner one, in mPlayerBindings, hears icon changes of the player on show. Outer events reach
 * the fields through Show, which drops the inner layer before it binds the next player.
 */
#include "ui/screens/player/current_player_icon_view.h"

#include "model/account/user.h"
#include "ui/picture.h"
#include "ui/screens/player/player_card_view.h"

namespace torv::ui {

CurrentPlayerIconView::CurrentPlayerIconView(ViewState& host, const std::string& prefix) {
  mIcon = host.DeclareImage(prefix + "Icon");
  mLoading = host.DeclareBool(prefix + "IconLoading", true);
}

CurrentPlayerIconView::~CurrentPlayerIconView() {
  mPlayerBindings.Dispose();
  mUserBindings.Dispose();
}

void CurrentPlayerIconView::Follow(const std::shared_ptr<User>& user) {
  mUserBindings.Clear();
  Show(user ? user->CurrentPlayer() : nullptr);
  if (!user) return;
  // The user's own collection holds the handler, so a strong capture would keep the user alive
  // through itself.
  std::weak_ptr<User> weak = user;
  user->onSwitchCurrentPlayer.Subscribe([this](const std::shared_ptr<Player>& player) { Show(player); })
      .AddTo(mUserBindings);
  // A deleted player's icon must not stay on show: whoever is current now (if anyone) takes
  // its place.
  user->Players.ObserveRemove()
      .Subscribe([this, weak](const rx::CollectionRemoveEvent<std::shared_ptr<Player>>& removed) {
        if (removed.value != mShown.lock()) return;
        auto signedIn = weak.lock();
        Show(signedIn ? signedIn->CurrentPlayer() : nullptr);
      })
      .AddTo(mUserBindings);
}

void CurrentPlayerIconView::Show(const std::shared_ptr<Player>& player) {
  mPlayerBindings.Clear();
  mShown = player;
  if (!player) {
    mIcon.Set({});
    mLoading.Set(true);
    return;
  }
  player->Icon.Subscribe([this](const platform::ImagePtr& icon) {
    const bool present = icon && icon->IsValid();
    mIcon.Set(present ? PictureOf(icon) : ImageHandle{});
    mLoading.Set(!present);
  }).AddTo(mPlayerBindings);
}

}  // namespace torv::ui
