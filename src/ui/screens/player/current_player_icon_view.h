#pragma once
// The current player's icon drawn inside another screen's state (the header's menu button):
// it follows the account's current player, and that player's icon, from switch to switch.
// Fields, under a prefix the host chooses (prefix "menu" gives "menuIcon"):
//   <prefix>Icon         image  the icon
//   <prefix>IconLoading  bool   no icon yet (or no current player): the spinner turns

#include <memory>
#include <string>

#include "model/account/player.h"
#include "runtime/rx/disposable.h"
#include "ui/view_state.h"

class User;

namespace torv::ui {

class CurrentPlayerIconView {
 public:
  CurrentPlayerIconView(ViewState& host, const std::string& prefix);
  ~CurrentPlayerIconView();
  CurrentPlayerIconView(const CurrentPlayerIconView&) = delete;
  CurrentPlayerIconView& operator=(const CurrentPlayerIconView&) = delete;

  // Follows this account from now on; null (a sign-out) shows the spinner again.
  void Follow(const std::shared_ptr<User>& user);
  void Release() { Follow(nullptr); }

  // The player whose icon is shown; null while there is none.
  std::shared_ptr<Player> Shown() const { return mShown.lock(); }

 private:
  void Show(const std::shared_ptr<Player>& player);

  Field<ImageHandle> mIcon;
  Field<bool> mLoading;
  std::weak_ptr<Player> mShown;
  rx::CompositeDisposable mUserBindings, mPlayerBindings;
};

}  // namespace torv::ui
