#include "services/account/player_switch_item_view_model.h"

#include <utility>

#include "model/account/user.h"

PlayerSwitchItemViewModel::PlayerSwitchItemViewModel(std::shared_ptr<Player> player, const std::shared_ptr<User>& user)
    : Model(std::move(player)) {
  Model->Icon.Subscribe([this](const ImagePtr& icon) { Icon.SetValue(icon); }).AddTo(mSubscriptions);
  if (user) {
    IsCurrent.SetValue(user->CurrentPlayerId() == Model->Id);
    const int id = Model->Id;
    user->onSwitchCurrentPlayer.Subscribe([this, id](const std::shared_ptr<Player>& now) {
      IsCurrent.SetValue(now && now->Id == id);
    }).AddTo(mSubscriptions);
  }
  Model->onDelete->Subscribe([this](const torv::rx::Unit&) { OnDeleted.OnNext({}); }).AddTo(mSubscriptions);
}

PlayerSwitchItemViewModel::~PlayerSwitchItemViewModel() { mSubscriptions.Dispose(); }

bool PlayerSwitchItemViewModel::Click(const std::function<void(int)>& onClick) const {
  if (!Enabled || IsCurrent.Value()) return false;
  if (onClick) onClick(Model->Id);
  return true;
}
