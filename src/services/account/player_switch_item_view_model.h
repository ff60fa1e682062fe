#pragma once
// One player of the account's switch list: its icon as it arrives, whether it is the current
// player (following every switch), and its end when the player is deleted. A tap reports the
// player's id, unless the list is disabled or the player is current already.

#include <functional>
#include <memory>

#include "model/account/player.h"
#include "platform/image.h"
#include "runtime/rx/disposable.h"
#include "runtime/rx/reactive_property.h"
#include "runtime/rx/subject.h"
#include "runtime/rx/unit.h"

class User;

class PlayerSwitchItemViewModel {
 public:
  PlayerSwitchItemViewModel(std::shared_ptr<Player> player, const std::shared_ptr<User>& user);
  ~PlayerSwitchItemViewModel();
  PlayerSwitchItemViewModel(const PlayerSwitchItemViewModel&) = delete;
  PlayerSwitchItemViewModel& operator=(const PlayerSwitchItemViewModel&) = delete;

  std::shared_ptr<Player> Model;
  torv::rx::ReactiveProperty<ImagePtr> Icon;
  torv::rx::ReactiveProperty<bool> IsCurrent{false};
  torv::rx::Subject<torv::rx::Unit> OnDeleted;
  bool Enabled = true;

  // Calls `onClick` with the player's id when a tap should switch; false when it should not.
  bool Click(const std::function<void(int playerId)>& onClick) const;

 private:
  torv::rx::CompositeDisposable mSubscriptions;
};
